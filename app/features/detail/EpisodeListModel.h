#pragma once

#include "core/models/Episode.h"

#include <QAbstractListModel>
#include <QList>
#include <qqmlintegration.h>

namespace velmo {

// The episode buttons of the detail screen: number, whether it is the one to play, locked, and
// playable. A new title resets the list; a new episode to play changes only the two rows involved.
class EpisodeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the detail screen's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NumberRole = Qt::UserRole + 1, CurrentRole, LockedRole, PlayableRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_episodes.size()); }
    void setEpisodes(const QList<Episode> &episodes, int current);
    void setCurrent(int current);
    int current() const { return m_current; }

signals:
    void countChanged();

private:
    int rowOf(int number) const;

    QList<Episode> m_episodes;
    int m_current = 0;
};

} // namespace velmo
