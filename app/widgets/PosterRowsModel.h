#pragma once

#include "widgets/MovieListModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <qqmlintegration.h>

namespace velmo {

// A list of titles cut into rows of `columns`, one row per delegate of a list view. A grid made of
// such rows keeps a few rows of cards and fills them anew as it scrolls, where a grid view of
// cells would make a card for every title that goes by. A next page fills the last row up and adds
// rows after it; the rows already there stay.
class PosterRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::MovieListModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)

public:
    // The index of a row's first title; its titles, always `columns` of them, the ones past the
    // last title empty; and how many of them are titles.
    enum Role { FirstRole = Qt::UserRole + 1, MoviesRole, FilledRole };

    explicit PosterRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    MovieListModel *source() const { return m_source; }
    void setSource(MovieListModel *source);
    int columns() const { return m_columns; }
    void setColumns(int columns);

signals:
    void sourceChanged();
    void columnsChanged();

private:
    int titleCount() const;
    int rowsFor(int titles) const;
    void titlesInserted(int first, int last);
    void titlesChanged(int first, int last);
    void rebuild();

    QPointer<MovieListModel> m_source;
    int m_columns = 1;
    int m_rows = 0;
};

} // namespace velmo
