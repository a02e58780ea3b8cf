/*
 * Serves a flat list of episodes to the view and marks the one whose number equals m_current. The
 * mark is computed in data() and not stored per episode, so moving it needs only change signals
 * for the rows it leaves and enters.
 */
#include "features/detail/EpisodeListModel.h"

namespace velmo {

int EpisodeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_episodes.size());
}

QVariant EpisodeListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Episode &e = m_episodes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NumberRole:
        return e.no;
    case CurrentRole:
        return e.no == m_current;
    case LockedRole:
        // The exact opposite of PlayableRole; a change to one condition must be made in both.
        return e.vip || !e.ready;
    case PlayableRole:
        return e.ready && !e.vip;
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    return { { NumberRole, "number" }, { CurrentRole, "current" }, { LockedRole, "locked" },
        { PlayableRole, "playable" } };
}

void EpisodeListModel::setEpisodes(const QList<Episode> &episodes, int current)
{
    const int before = count();
    beginResetModel();
    m_episodes = episodes;
    m_current = current;
    endResetModel();
    // Sent after the reset, so listeners read the new size.
    if (count() != before)
        emit countChanged();
}

void EpisodeListModel::setCurrent(int current)
{
    if (current == m_current)
        return;
    // Looked up before m_current is overwritten. Either row may be -1, as with current 0 when no
    // episode has that number.
    const int oldRow = rowOf(m_current);
    m_current = current;
    for (const int row : { oldRow, rowOf(current) }) {
        if (row >= 0)
            emit dataChanged(index(row), index(row), { CurrentRole });
    }
}

int EpisodeListModel::rowOf(int number) const
{
    for (qsizetype i = 0; i < m_episodes.size(); ++i) {
        if (m_episodes.at(i).no == number)
            return int(i);
    }
    return -1;
}

} // namespace velmo
