// Start-up order and idle drawing, on the offscreen platform: the shell is built behind the splash
// only once the store has loaded (so a first action never meets an empty store), one shimmer
// clock serves every placeholder and stops when none shows, and an idle home screen draws nothing.
#include "AppTestSupport.h"
#include "core/images/VelmoImageProvider.h"
#include "features/home/HomeController.h"
#include "features/splash/SplashPictures.h"
#include "main/AppMain.h"
#include "platform/device/AppPlatform.h"
#include "widgets/ShimmerClock.h"

#include <QDateTime>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

using namespace velmo;
using namespace velmo::test;
using namespace stubs;
using namespace Qt::StringLiterals;

namespace {

// `top` (drawn later) hides whatever part of `under` is inside the window.
bool covers(const QQuickItem *top, const QQuickItem *under)
{
    const QRectF window(QPointF(0, 0), top->window()->size());
    const QRectF shown = under->mapRectToScene(under->boundingRect()).intersected(window);
    return top->opacity() == 1.0 && top->mapRectToScene(top->boundingRect()).contains(shown);
}

std::shared_ptr<const Movie> movie(const QString &id)
{
    auto m = std::make_shared<Movie>();
    m->id = id;
    m->name = u"name "_s + id;
    return m;
}

// Runs a step the moment a notify signal fires, as an early click would.
class OnSignal : public QObject {
    Q_OBJECT

public:
    OnSignal(QObject *sender, const char *property, std::function<void()> step)
        : m_step(std::move(step))
    {
        const QMetaObject *meta = sender->metaObject();
        const QMetaProperty p = meta->property(meta->indexOfProperty(property));
        connect(sender, p.notifySignal(), this,
            metaObject()->method(metaObject()->indexOfSlot("fire()")));
    }

public slots:
    void fire() { m_step(); }

private:
    std::function<void()> m_step;
};

struct FrameCount {
    explicit FrameCount(QQuickWindow &window)
    {
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] { ++frames; });
    }
    int frames = 0;
};

// Stands in for the splash's pictures and notes the size each request asks for.
class SplashRequests : public QQuickImageProvider {
public:
    SplashRequests()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString &, QSize *size, const QSize &requested) override
    {
        QImage image(requested.isValid() ? requested : QSize(16, 16), QImage::Format_RGB32);
        image.fill(Qt::black);
        *size = image.size();
        const QMutexLocker lock(&m_mutex);
        m_asked.append(requested);
        return image;
    }
    QList<QSize> asked() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_asked;
    }

private:
    mutable QMutex m_mutex;
    QList<QSize> m_asked;
};

} // namespace

class TestStartupIdle : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view(const QString &source)
    {
        auto v = std::make_unique<QQuickView>();
        v->engine()->addImportPath(u"qrc:/qt/qml"_s);
        installImageProvider(*v->engine());
        SplashPictures::install(*v->engine());
        v->setResizeMode(QQuickView::SizeRootObjectToView);
        v->resize(1280, 720);
        v->setSource(QUrl(source));
        if (!v->errors().isEmpty())
            qWarning() << v->errors();
        v->show();
        return v;
    }

private slots:
    void initTestCase()
    {
        // The offscreen platform has no OpenGL; the window renders in software.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        run(asValue(AppPlatform::resolve()));
    }

    // Must run first: it is the only case that sees the process store before its load.
    void firstActionInTheShellFindsTheStoreLoaded()
    {
        const QString path = Store::instance().databasePath();
        for (const char *suffix : { "", "-wal", "-shm", "-journal" })
            QFile::remove(path + QLatin1String(suffix));
        {
            Store earlier(path);
            run(asValue(earlier.init()));
            run(asValue(earlier.toggleFavorite(*movie(u"kept"_s))));
            earlier.waitForWrites();
        }
        QVERIFY(!Store::instance().isOpen());
        ApiRig rig;
        rig.service.answer(u"/api/home"_s, feed(3, 30));

        auto v = view(u"qrc:/qt/qml/Velmo/main/Boot.qml"_s);
        QVERIFY(v->rootObject());
        QQuickItem *boot = v->rootObject();
        const auto found = [&](const QString &name) {
            auto *item = boot->findChild<QQuickItem *>(name);
            return item && item->isVisible() ? item : nullptr;
        };
        bool openAtShell = false;
        // The shell stays under the splash, closed to input, until the splash is over.
        bool hiddenAtShell = false;
        OnSignal early(boot, "shellReady", [&] {
            openAtShell = Store::instance().isOpen();
            Store::instance().toggleFavorite(*movie(u"early"_s));
            const QQuickItem *splash = found(u"splash"_s);
            const QQuickItem *feed = found(u"homeFeed"_s);
            hiddenAtShell = boot->property("done").toBool()
                || (splash && (!feed || (!feed->isEnabled() && covers(splash, feed))));
        });
        QVERIFY(QTest::qWaitFor([&] { return boot->property("shellReady").toBool(); }, kWaitMs));
        QVERIFY(openAtShell);
        QVERIFY(hiddenAtShell);
        QStringList ids;
        for (const auto &m : Store::instance().favorites())
            ids.append(m->id);
        ids.sort();
        QCOMPARE(ids, QStringList({ u"early"_s, u"kept"_s }));
        // Once the splash is over it is gone, and the feed shows in its place.
        QVERIFY(QTest::qWaitFor([&] { return !found(u"splash"_s); }, kWaitMs));
        QVERIFY(boot->property("done").toBool());
        QVERIFY(found(u"homeFeed"_s));
        QVERIFY(found(u"homeFeed"_s)->isEnabled());
        v.reset();
        QTest::qWait(20);
    }

    void shimmerFollowsOneClock()
    {
        // Frames drawn over the same time for one placeholder and for sixty.
        QList<int> framesFor;
        for (const int boxes : { 1, 60 }) {
            QQuickView v;
            v.engine()->addImportPath(u"qrc:/qt/qml"_s);
            v.resize(800, 600);
            QQmlComponent component(v.engine());
            component.setData("import QtQuick\nimport Velmo\n"
                              "Flow { property int boxes; property bool shown: true\n"
                              "  Repeater { model: parent.boxes\n"
                              "    ShimmerBox { width: 40; height: 40; visible: parent.shown } } }",
                QUrl(u"qrc:/test/Shimmer.qml"_s));
            std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(
                component.createWithInitialProperties({ { u"boxes"_s, boxes } })));
            QVERIFY2(root, qPrintable(component.errorString()));
            root->setParentItem(v.contentItem());
            v.show();
            QVERIFY(QTest::qWaitForWindowExposed(&v));
            auto *clock = v.engine()->singletonInstance<ShimmerClock *>(
                qmlTypeId("Velmo", 1, 0, "ShimmerClock"));
            QVERIFY(clock);
            QCOMPARE(clock->users(), boxes);
            QVERIFY(clock->ticking());

            QTest::qWait(100);
            FrameCount count(v);
            QTest::qWait(600);
            framesFor.append(count.frames);
            // A frame or two per tick of the clock at most.
            const int ticks = 600 / ShimmerClock::kTickMs;
            QVERIFY2(count.frames > 0 && count.frames <= 2 * ticks + 2,
                qPrintable(QString::number(count.frames)));

            // Hidden placeholders leave the clock, and nothing is drawn any more.
            root->setProperty("shown", false);
            QCOMPARE(clock->users(), 0);
            QVERIFY(!clock->ticking());
            QTest::qWait(50);
            count.frames = 0;
            QTest::qWait(400);
            QCOMPARE(count.frames, 0);
        }
        // The cost follows the clock, not the number of placeholders.
        QVERIFY2(framesFor[1] <= framesFor[0] + framesFor[0] / 4 + 2,
            qPrintable(u"%1 then %2"_s.arg(framesFor[0]).arg(framesFor[1])));
    }

    void idleHomeScreenDrawsNothing()
    {
        QVERIFY(Store::instance().isOpen() || run(asValue(Store::instance().init())).ok());
        ApiRig rig;
        rig.service.answer(u"/api/home"_s,
            feed(12, 340, R"([{"name":"r","items":[{"id":1},{"id":2},{"id":3}]}])"));
        auto v = view(u"qrc:/qt/qml/Velmo/features/home/HomePage.qml"_s);
        QVERIFY(v->rootObject());
        QVERIFY(QTest::qWaitFor(
            [&] {
                auto *feedView = v->rootObject()->findChild<QQuickItem *>(u"homeFeed"_s);
                return feedView && feedView->isVisible()
                    && !v->rootObject()->findChild<HomeController *>()->refreshing();
            },
            kWaitMs));
        // Pictures fail (the stub has none) and their fades end.
        QTest::qWait(800);
        FrameCount count(*v);
        // Far shorter than the carousel's step: only a step may draw on an idle home screen.
        QTest::qWait(1500);
        QCOMPARE(count.frames, 0);
    }

    void postersLoadAsTheirRowsComeNear()
    {
        QVERIFY(Store::instance().isOpen() || run(asValue(Store::instance().init())).ok());
        ApiRig rig;
        // Twelve rows, far taller together than the window; every poster has its own address.
        const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch());
        QStringList rows;
        for (int r = 0; r < 12; ++r) {
            QStringList items;
            for (int i = 0; i < 3; ++i)
                items.append(u"{\"id\":%1,\"img\":\"%2/p/%3/%4-%5.jpg\"}"_s.arg(r * 10 + i)
                                 .arg(rig.service.origin(), tag)
                                 .arg(r)
                                 .arg(i));
            rows.append(u"{\"name\":\"r%1\",\"items\":[%2]}"_s.arg(r).arg(items.join(u',')));
        }
        rig.service.answer(u"/api/home"_s, feed(36, 36, (u'[' + rows.join(u',') + u']').toUtf8()));
        const auto rowsAsked = [&] {
            QSet<int> asked;
            for (const SeenRequest &request : std::as_const(rig.service.seen)) {
                if (request.path.startsWith(u"/p/"_s + tag))
                    asked.insert(request.path.section(u'/', 3).section(u'-', 0, 0).toInt());
            }
            return asked;
        };

        auto v = view(u"qrc:/qt/qml/Velmo/features/home/HomePage.qml"_s);
        QVERIFY(v->rootObject());
        auto *feedView = v->rootObject()->findChild<QQuickItem *>(u"homeFeed"_s);
        QVERIFY(feedView);
        QVERIFY(QTest::qWaitFor([&] { return rowsAsked().contains(0); }, kWaitMs));
        QTest::qWait(300);
        QVERIFY2(!rowsAsked().contains(11), qPrintable(QString::number(rowsAsked().size())));
        QVERIFY(rowsAsked().size() < 12);

        // Scrolled to the end, the last rows ask for theirs; the first keep what they have.
        const qreal end = feedView->property("contentHeight").toReal() - feedView->height();
        QVERIFY(end > 0);
        feedView->setProperty("contentY", end);
        QVERIFY(QTest::qWaitFor([&] { return rowsAsked().contains(11); }, kWaitMs));
    }

    // The picture is decoded once, at the window's size, while the root view is made: showing
    // the window must not ask for it again (a second decode would delay the first frame).
    void splashPictureIsDecodedOnceBeforeTheWindowShows()
    {
        QVERIFY(Store::instance().isOpen() || run(asValue(Store::instance().init())).ok());
        ApiRig rig;
        rig.service.answer(u"/api/home"_s, feed(3, 30));
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        installImageProvider(engine);
        auto *pictures = new SplashRequests;
        engine.addImageProvider(u"splash"_s, pictures);
        const QSize size(1000, 640);
        auto window = createRootWindow(
            engine, { { u"width"_s, size.width() }, { u"height"_s, size.height() } });
        QCOMPARE(pictures->asked(), QList<QSize>({ size }));
        FrameCount count(*window);
        window->show();
        QVERIFY(QTest::qWaitFor([&] { return count.frames > 0; }, kWaitMs));
        QCOMPARE(pictures->asked(), QList<QSize>({ size }));
        // The view goes before its window, and a frame follows: only a frame frees the textures of
        // pictures that went (Qt 6.4), and a window that is destroyed draws none.
        qDeleteAll(window->contentItem()->childItems());
        const int drawn = count.frames;
        window->update();
        QVERIFY(QTest::qWaitFor([&] { return count.frames > drawn; }, kWaitMs));
        window.reset();
        QTest::qWait(20);
    }
};

QTEST_MAIN(TestStartupIdle)
#include "test_startup_idle.moc"
