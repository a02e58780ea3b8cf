#pragma once

#include "core/models/Movie.h"
#include "widgets/RecordValues.h"

#include <QAbstractListModel>
#include <QList>
#include <qqmlintegration.h>

namespace velmo {

// The titles of a poster grid or row. A next page is inserted after the rows already there, so
// the cards on screen keep their delegates and pictures; only a new listing resets the model.
class MovieListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens hand out their lists of titles")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { MovieRole = Qt::UserRole + 1, MovieIdRole };

    explicit MovieListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_movies.size()); }
    const QList<MoviePtr> &movies() const { return m_movies; }
    Q_INVOKABLE velmo::MovieValue get(int row) const;

    // A new listing in place of the old one.
    void reset(QList<MoviePtr> movies);
    // The next page after the titles already shown.
    void append(const QList<MoviePtr> &movies);

signals:
    void countChanged();

private:
    QList<MoviePtr> m_movies;
};

} // namespace velmo
