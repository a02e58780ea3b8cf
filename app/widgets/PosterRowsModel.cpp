/*
 * Presents a flat list of titles as a list model of fixed-width rows. Only the row count is kept;
 * data() reads the titles from the source on each call. The source's signals keep that count
 * current: an append at the end becomes a change of the last row plus new rows, while other
 * structural changes reset the model.
 */
#include "widgets/PosterRowsModel.h"

#include <algorithm>

namespace velmo {

PosterRowsModel::PosterRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int PosterRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant PosterRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // With 20 titles in 6 columns, row 3 has first = 18 and filled = 2, so its movies are two
    // titles and four empty values. The lower bound of 0 covers a source that shrank before the
    // rows were rebuilt.
    const int first = index.row() * m_columns;
    const int filled = std::clamp(titleCount() - first, 0, m_columns);
    switch (role) {
    case FirstRole:
        return first;
    case FilledRole:
        return filled;
    case MoviesRole: {
        QVariantList movies;
        movies.reserve(m_columns);
        for (int c = 0; c < m_columns; ++c)
            movies << QVariant::fromValue(c < filled ? m_source->get(first + c) : MovieValue());
        return movies;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PosterRowsModel::roleNames() const
{
    return { { FirstRole, QByteArrayLiteral("first") }, { MoviesRole, QByteArrayLiteral("movies") },
        { FilledRole, QByteArrayLiteral("filled") } };
}

void PosterRowsModel::setSource(MovieListModel *source)
{
    if (m_source == source)
        return;
    // This drops the lambda connections too, since this object is their context; otherwise the old
    // source would go on changing these rows.
    if (m_source)
        m_source->disconnect(this);
    m_source = source;
    if (source) {
        connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { titlesInserted(first, last); });
        connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                titlesChanged(from.row(), to.row());
            });
        // The titles' model only appends or starts anew; anything else starts the rows anew too.
        connect(source, &QAbstractItemModel::modelReset, this, &PosterRowsModel::rebuild);
        connect(source, &QAbstractItemModel::layoutChanged, this, &PosterRowsModel::rebuild);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &PosterRowsModel::rebuild);
        connect(source, &QAbstractItemModel::rowsMoved, this, &PosterRowsModel::rebuild);
        // The QPointer is already null when destroyed is emitted, so the rebuild counts no titles.
        connect(source, &QObject::destroyed, this, &PosterRowsModel::rebuild);
    }
    rebuild();
    emit sourceChanged();
}

void PosterRowsModel::setColumns(int columns)
{
    // Row arithmetic divides by the column count, so it must stay at least 1.
    columns = std::max(1, columns);
    if (m_columns == columns)
        return;
    m_columns = columns;
    rebuild();
    emit columnsChanged();
}

int PosterRowsModel::titleCount() const
{
    return m_source ? m_source->count() : 0;
}

int PosterRowsModel::rowsFor(int titles) const
{
    // Rounds up: 20 titles in 6 columns give 25 / 6 = 4 rows, and no titles give 5 / 6 = 0.
    return (titles + m_columns - 1) / m_columns;
}

// m_rows still holds the count from before the insertion. Going from 20 to 30 titles in 6 columns,
// first is 20, so row 3 is reported as changed and row 4 is inserted.
void PosterRowsModel::titlesInserted(int first, int last)
{
    // Inserted other than at the end: the rows after it all shift.
    if (last + 1 != titleCount()) {
        rebuild();
        return;
    }
    // The short last row gains titles.
    if (first % m_columns != 0 && m_rows > 0)
        emit dataChanged(index(m_rows - 1), index(m_rows - 1));
    const int rows = rowsFor(titleCount());
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
}

void PosterRowsModel::titlesChanged(int first, int last)
{
    if (m_rows == 0 || first < 0)
        return;
    const int from = std::min(first / m_columns, m_rows - 1);
    const int to = std::min(std::max(first, last) / m_columns, m_rows - 1);
    emit dataChanged(index(from), index(to));
}

void PosterRowsModel::rebuild()
{
    beginResetModel();
    m_rows = rowsFor(titleCount());
    endResetModel();
}

} // namespace velmo
