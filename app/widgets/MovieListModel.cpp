/*
 * Serves a flat list of films to views by role or by row. Its contents change through reset() and
 * append(), which wrap each change in the model's begin and end calls so that views stay in step.
 */
#include "widgets/MovieListModel.h"

namespace velmo {

MovieListModel::MovieListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MovieListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no rows below a valid parent.
    return parent.isValid() ? 0 : int(m_movies.size());
}

QVariant MovieListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MoviePtr &movie = m_movies.at(index.row());
    switch (role) {
    case MovieRole:
        return QVariant::fromValue(MovieValue(movie));
    case MovieIdRole:
        return movie->id;
    default:
        return {};
    }
}

QHash<int, QByteArray> MovieListModel::roleNames() const
{
    return { { MovieRole, QByteArrayLiteral("movie") },
        { MovieIdRole, QByteArrayLiteral("movieId") } };
}

MovieValue MovieListModel::get(int row) const
{
    // A row out of range gives a default MovieValue.
    return row >= 0 && row < m_movies.size() ? MovieValue(m_movies.at(row)) : MovieValue();
}

void MovieListModel::reset(QList<MoviePtr> movies)
{
    const qsizetype before = m_movies.size();
    beginResetModel();
    m_movies = std::move(movies);
    endResetModel();
    // Swapping 20 titles for 20 others sends no count signal.
    if (m_movies.size() != before)
        emit countChanged();
}

void MovieListModel::append(const QList<MoviePtr> &movies)
{
    if (movies.isEmpty())
        return;
    const int first = int(m_movies.size());
    // The last row is inclusive: 10 titles after 20 take rows 20 to 29. An empty page would make
    // this range invalid, hence the early return.
    beginInsertRows({}, first, first + int(movies.size()) - 1);
    m_movies.append(movies);
    endInsertRows();
    emit countChanged();
}

} // namespace velmo
