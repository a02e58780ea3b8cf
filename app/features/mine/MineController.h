#pragma once

#include "widgets/MovieListModel.h"

#include <QObject>
#include <qcorotask.h>
#include <qqmlintegration.h>

namespace velmo {

// State of the mine screen: the favourites and the watch history as the store holds them, read
// when the store has opened and again whenever the view comes back from a detail page, plus the
// header's platform and version and the service's address.
class MineController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY layoutChanged)
    Q_PROPERTY(qreal posterWidth READ posterWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight NOTIFY layoutChanged)
    Q_PROPERTY(qreal sideMargin READ sideMargin NOTIFY layoutChanged)
    Q_PROPERTY(qreal cardGap READ cardGap NOTIFY layoutChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(velmo::MovieListModel *favorites READ favorites CONSTANT)
    Q_PROPERTY(velmo::MovieListModel *history READ history CONSTANT)
    Q_PROPERTY(QString platformLabel READ platformLabel CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(QString domain READ domain CONSTANT)
    Q_PROPERTY(QString origin READ origin CONSTANT)

public:
    static constexpr const char *kVersion = "1.0.4";

    explicit MineController(QObject *parent = nullptr);

    bool tv() const { return m_tv; }
    void setTv(bool tv);
    qreal posterWidth() const { return m_tv ? 168 : 108; }
    qreal rowHeight() const { return 1.46 * posterWidth() + 48; }
    qreal sideMargin() const { return m_tv ? 34 : 14; }
    qreal cardGap() const { return m_tv ? 16 : 10; }

    bool ready() const { return m_ready; }
    MovieListModel *favorites() const { return m_favorites; }
    MovieListModel *history() const { return m_history; }

    // The one platform label of the application (AppPlatform::name()).
    QString platformLabel() const;
    QString version() const { return QString::fromLatin1(kVersion); }
    // The platform label, " · v" and the version: "Linux · v1.0.4".
    QString versionLine() const;
    QString domain() const;
    QString origin() const;

    // Reads both lists from the store again; the view calls it when a detail page it opened has
    // closed, since favourites and history may have changed there.
    Q_INVOKABLE void reload();
    // Opens the store (normally open already) and shows its lists.
    QCoro::Task<> start();

signals:
    void layoutChanged();
    void readyChanged();

private:
    MovieListModel *m_favorites;
    MovieListModel *m_history;
    bool m_tv = false;
    bool m_ready = false;
};

} // namespace velmo
