#pragma once

// What the screen, view and player tests share: a service client of their own behind
// Api::instance(), the process store opened empty, and a window to hold views built from QML.

#include "ServiceStubs.h"
#include "core/api/Api.h"
#include "core/images/VelmoImageProvider.h"
#include "core/store/Store.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace velmo::test {

constexpr int kWaitMs = 10000;

// Timeouts a test never meets unless it means to, and a retry that does not keep it waiting.
inline ApiSettings quickSettings()
{
    using namespace std::chrono_literals;
    ApiSettings settings;
    settings.timeouts = HttpTimeouts { 5000ms, 5000ms, 5000ms };
    settings.retryDelay = 10ms;
    return settings;
}

// The process store, emptied and opened. A test binary keeps its home between runs, so every run
// starts from a fresh file.
inline bool openEmptyStore()
{
    const QString path = Store::instance().databasePath();
    for (const char *suffix : { "", "-wal", "-shm", "-journal" })
        QFile::remove(path + QLatin1String(suffix));
    return stubs::run(stubs::asValue(Store::instance().init())).ok() && Store::instance().isOpen();
}

// A client of its own on a service stub (or on another origin), reached through Api::instance()
// for as long as the rig lives; on the real store, and on the given clock if there is one.
class ApiRig {
public:
    explicit ApiRig(const QString &origin = {}, const ApiSettings &settings = quickSettings(),
        Api::Clock clock = {})
        : api(origin.isEmpty() ? service.origin() : origin, &Store::instance(), settings,
            std::move(clock))
    {
        Api::setInstanceForTest(&api);
    }
    ~ApiRig()
    {
        // Requests still under way end while the client is alive.
        api.cancelAll();
        QTest::qWait(20);
        Api::setInstanceForTest(nullptr);
    }
    ApiRig(const ApiRig &) = delete;
    ApiRig &operator=(const ApiRig &) = delete;

    stubs::ServiceStub service;
    Api api;
};

// Store keys are per title, so a case that stores anything plays a title no other case touched.
inline QString freshId()
{
    static int serial = 1000;
    return QString::number(++serial);
}

// A home feed answer with one banner, the given rows and sections, and the catalogue counts.
inline QByteArray feed(int movies, int episodes,
    const QByteArray &rows = R"([{"name":"r","items":[{"id":1}]}])",
    const QByteArray &sections = "[]")
{
    return R"({"banners":[{"velmoId":"1","title":"b"}],"rows":)" + rows + R"(,"sections":)"
        + sections + R"(,"announcements":[],"stats":{"movies":)" + QByteArray::number(movies)
        + R"(,"episodes":)" + QByteArray::number(episodes) + "}}";
}

// A window, not yet shown, holding views in the mirrored layout the application uses, on an
// engine that knows the application's module and its picture provider. The views it adopts are
// deleted by clear() and with it.
class ViewWindow {
public:
    ViewWindow()
    {
        // The offscreen platform has no OpenGL; the window renders in software.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        installImageProvider(*engine);
        window = std::make_unique<QQuickWindow>();
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nItem { LayoutMirroring.enabled: true; "
                          "LayoutMirroring.childrenInherit: true; anchors.fill: parent }",
            QUrl(QStringLiteral("qrc:/test/Holder.qml")));
        holder.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!holder)
            qWarning() << component.errors();
        else
            holder->setParentItem(window->contentItem());
    }
    ~ViewWindow()
    {
        clear();
        holder.reset();
        window.reset();
        engine.reset();
    }
    ViewWindow(const ViewWindow &) = delete;
    ViewWindow &operator=(const ViewWindow &) = delete;

    bool ok() const { return holder != nullptr; }

    // Creates `component` (with initial properties) and places it in the holder; null, with the
    // errors printed, when it cannot be made or is not an item.
    QQuickItem *adopt(QQmlComponent &component, const QVariantMap &props = {})
    {
        if (component.isError())
            qWarning() << component.errors();
        QObject *made = component.createWithInitialProperties(props);
        auto *item = qobject_cast<QQuickItem *>(made);
        if (!item) {
            qWarning() << component.errors();
            delete made;
            return nullptr;
        }
        item->setParentItem(holder.get());
        m_made << item;
        return item;
    }

    void clear()
    {
        qDeleteAll(m_made);
        m_made.clear();
    }

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> holder;

private:
    QList<QObject *> m_made;
};

// QML types carry their file name in the class name of their meta object.
inline bool isQmlType(const QObject *o, const char *name)
{
    return QByteArray(o->metaObject()->className()).startsWith(QByteArray(name) + "_QMLTYPE_");
}

inline QList<QQuickItem *> findAll(QQuickItem *root, const std::function<bool(QQuickItem *)> &match)
{
    QList<QQuickItem *> out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (match(child))
                out << child;
            walk(child);
        }
    };
    walk(root);
    return out;
}

inline QList<QQuickItem *> ofType(QQuickItem *root, const char *name)
{
    return findAll(root, [name](QQuickItem *i) { return isQmlType(i, name); });
}

// Positioners and list views lay out on polish; do it now, innermost first, instead of waiting
// for a frame.
inline void polishTree(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems())
        polishTree(child);
    item->ensurePolished();
}

} // namespace velmo::test
