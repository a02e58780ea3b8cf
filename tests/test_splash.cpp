// The splash screen's controller against a service stub on 127.0.0.1: how long it stays, that it
// reports once, that a closed splash never reports, and its pictures.
#include "AppTestSupport.h"
#include "core/theme/AppTheme.h"
#include "features/splash/SplashController.h"
#include "features/splash/SplashPictures.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace velmo;
using namespace velmo::test;
using namespace stubs;
using namespace Qt::StringLiterals;

// Runs the splash controller against a local service and checks when it reports, how often, and
// that a destroyed one stays silent; the other tests check the pictures the splash shows. The
// timing tests create a rig first, then a controller that sends the home request by itself, and
// let the event loop run while signals are recorded. The picture tests need no service: they call
// SplashPictures directly and compare sizes, file names and pixels. Because the controller must be
// destroyed before the client it uses, it is declared after the rig.
class TestSplash : public QObject {
    Q_OBJECT

private slots:
    // Once for the whole run, before any rig is made, so that no snapshot from an earlier run is
    // in the store.
    void initTestCase() { QVERIFY(openEmptyStore()); }

    void splashTiming_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("quick answer: held to the minimum") << u"quick"_s;
        QTest::newRow("hanging service: ends at the limit") << u"hanging"_s;
        QTest::newRow("answer after the limit: ends once") << u"late"_s;
    }
    void splashTiming()
    {
        QFETCH(QString, service);
        // Selects the server: the rig's stub for the quick row, the slow server for the others.
        // Without a fallback, as in the hanging row, the request is expected to remain open.
        const bool quick = service == u"quick"_s;
        // All three values are below the 500 ms of the late feed, which is what makes it late.
        const SplashController::Timings timings { 90, 130, 400 };
        RawServer slow;
        if (service == u"late"_s) {
            // The whole feed arrives about 500 ms after the request.
            const QByteArray body = feed(12, 340);
            slow.fallback = RawServer::trickle({ body.left(10), body.mid(10) }, 250);
        }
        ApiRig rig(quick ? QString() : slow.origin(), ApiSettings {});
        rig.service.answer(u"/api/home"_s, feed(12, 340));

        QElapsedTimer clock;
        // Runs from before the controller exists, so the measured time cannot come out shorter
        // than the controller's own.
        clock.start();
        SplashController c(timings, nullptr);
        QVERIFY(!c.loading());
        QStringList events;
        qint64 doneAt = -1;
        bool pendingAtDone = false;
        connect(&c, &SplashController::loadingChanged, this,
            [&] { events << (c.loading() ? u"loading"_s : u"not loading"_s); });
        connect(&c, &SplashController::done, this, [&] {
            events << u"done"_s;
            doneAt = clock.elapsed();
            // Looked up at the moment of the report, since the late answer ends the request
            // shortly afterwards. It shows whether the answer or the limit let the splash go.
            pendingAtDone = rig.api.isInflight(u"home"_s);
        });

        QVERIFY(QTest::qWaitFor([&] { return doneAt >= 0; }, kWaitMs));
        QCOMPARE(pendingAtDone, !quick);
        if (quick) {
            QCOMPARE(rig.service.count(u"/api/home"_s), 1);
            QVERIFY2(doneAt >= timings.minimumMs, QByteArray::number(doneAt));
        } else {
            QCOMPARE(slow.requests.size(), 1);
            // The limit timer is coarse: allow it to fire a little early.
            QVERIFY2(doneAt >= timings.limitMs * 9 / 10, QByteArray::number(doneAt));
        }
        if (service == u"late"_s) {
            // The request went on after the limit and still filled the cache.
            QVERIFY(
                QTest::qWaitFor([&] { return rig.api.cachedKeys().contains(u"home"_s); }, kWaitMs));
        }
        // Nothing more: neither the limit nor the answer reports a second time.
        QTest::qWait(timings.limitMs + 100);
        QCOMPARE(events, (QStringList { u"loading"_s, u"done"_s }));
    }

    void minimumCountsFromTheAppStart()
    {
        // A splash made late in a slow start is not held the whole minimum again.
        SplashController::Timings timings;
        timings.minimumMs = 3000;
        timings.startedMsAgo = 2950;
        ApiRig rig;
        rig.service.answer(u"/api/home"_s, feed(3, 30));
        SplashController c(timings, nullptr);
        QSignalSpy done(&c, &SplashController::done);
        QVERIFY(done.wait(1500));
    }

    void picturesCoverTheWindow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("landscape, same shape")
            << u"splash_h.jpg"_s << QSize(1280, 720) << QSize(1280, 720);
        QTest::newRow("portrait, cropped at the sides")
            << u"splash_v.jpg"_s << QSize(412, 915) << QSize(412, 915);
        // Scaled to the window's width the 1920 by 1080 picture is 1280 by 720, and 320 rows are
        // cut away to leave 400.
        QTest::newRow("wider than the picture, cropped at the top and bottom")
            << u"splash_h.jpg"_s << QSize(1280, 400) << QSize(1280, 400);
        // A larger window gets the picture in its own size and not a stretched one.
        QTest::newRow("never enlarged")
            << u"splash_h.jpg"_s << QSize(2560, 1440) << QSize(1920, 1080);
        QTest::newRow("no size: as it is") << u"loading_v.jpg"_s << QSize() << QSize(1080, 1920);
        // A null image measures 0 by 0, while a default QSize is -1 by -1. The last two rows
        // therefore also prove that the provider sets the reported size when it has no picture to
        // give.
        QTest::newRow("unknown file") << u"other.jpg"_s << QSize(1280, 720) << QSize(0, 0);
        QTest::newRow("outside the pictures")
            << u"../brand/splash_h.jpg"_s << QSize(1280, 720) << QSize(0, 0);
    }
    void picturesCoverTheWindow()
    {
        QFETCH(QString, file);
        QFETCH(QSize, window);
        QFETCH(QSize, expected);
        // One provider decodes on request, the other has been prepared for this file and window.
        // The prepared one is asked twice, so the picture must still be available after it has
        // been handed out once.
        SplashPictures fresh;
        SplashPictures prepared;
        prepared.prepare(file, window);
        for (SplashPictures *provider : { &fresh, &prepared, &prepared }) {
            QSize size;
            const QImage image = provider->requestImage(file, &size, window);
            QCOMPARE(image.size(), expected);
            QCOMPARE(size, expected);
        }
    }

    // The page's shades come painted into the picture: 40 % black at the top edge, 85 % page
    // colour at the bottom edge, nothing in the middle.
    void picturesComeWithTheirShades()
    {
        // Decoded without a size the picture comes without shades and serves as the reference. The
        // second decode asks for exactly the same size, so nothing is scaled and pixels can be
        // compared one to one.
        const QImage plain = SplashPictures::decode(u"splash_h.jpg"_s, {});
        QCOMPARE(plain.size(), QSize(1920, 1080));
        const QImage shaded = SplashPictures::decode(u"splash_h.jpg"_s, plain.size());
        QCOMPARE(shaded.size(), plain.size());
        const QColor page = QColor::fromRgba(Palette::background);
        // Returns an empty string when the row matches, or a message for the first pixel that does
        // not. The caller compares with QString(), so a failure prints the place and the values.
        // Checking each 37th column gives 52 samples of the 1920.
        const auto expectRow = [&](int y, const auto &expected) {
            for (int x = 0; x < plain.width(); x += 37) {
                const QColor was = plain.pixelColor(x, y);
                const QColor is = shaded.pixelColor(x, y);
                const int want[] = { expected(was.red(), page.red()),
                    expected(was.green(), page.green()), expected(was.blue(), page.blue()) };
                const int got[] = { is.red(), is.green(), is.blue() };
                for (int c = 0; c < 3; ++c) {
                    // Two levels of tolerance absorb the rounding of the blending.
                    if (std::abs(got[c] - want[c]) > 2)
                        return QString(u"row %1, x %2: %3 instead of %4"_s)
                            .arg(y)
                            .arg(x)
                            .arg(got[c])
                            .arg(want[c]);
                }
            }
            return QString();
        };
        // At the top 40 % black leaves 60 % of each channel: 200 becomes 120. In the last row 15 %
        // of the picture remains under 85 % of the page colour: 100 over 20 gives 15 + 17 = 32.
        // The middle row must be unchanged.
        QCOMPARE(expectRow(0, [](int was, int) { return qRound(was * 0.6); }), QString());
        QCOMPARE(expectRow(540, [](int was, int) { return was; }), QString());
        QCOMPARE(
            expectRow(1079, [](int was, int page) { return qRound(was * 0.15 + page * 0.85); }),
            QString());
    }

    // A page that a smaller copy covers without enlarging it is read from that copy, which must
    // stay the same picture: a brand picture rendered again without its copy fails here.
    void smallerCopyServesPagesItCovers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("source");
        // The copy serves when neither side of the page exceeds it. For 1000 by 700 the larger
        // factor is 700 / 720, about 0.97, so it shrinks. For 1280 by 800 it is 800 / 720, about
        // 1.11, so the copy would have to grow and the full picture is read.
        QTest::newRow("its own size")
            << u"splash_h.jpg"_s << QSize(1280, 720) << u"splash_h_1280x720.jpg"_s;
        QTest::newRow("smaller, other shape")
            << u"splash_h.jpg"_s << QSize(1000, 700) << u"splash_h_1280x720.jpg"_s;
        QTest::newRow("a little wider")
            << u"splash_h.jpg"_s << QSize(1366, 768) << u"splash_h.jpg"_s;
        QTest::newRow("as wide, taller shape")
            << u"splash_h.jpg"_s << QSize(1280, 800) << u"splash_h.jpg"_s;
        QTest::newRow("no size") << u"splash_h.jpg"_s << QSize() << u"splash_h.jpg"_s;
        QTest::newRow("no copy") << u"splash_v.jpg"_s << QSize(412, 915) << u"splash_v.jpg"_s;
    }
    void smallerCopyServesPagesItCovers()
    {
        QFETCH(QString, file);
        QFETCH(QSize, window);
        QFETCH(QString, source);
        QCOMPARE(SplashPictures::sourceFile(file, window), source);
    }
    void smallerCopyIsTheSamePicture()
    {
        const QImage copy(u":/assets/brand/splash_h_1280x720.jpg"_s);
        // Both pictures are 16:9, so ignoring the aspect ratio distorts nothing. A copy that
        // failed to load would be a null image and fail the size check that follows.
        const QImage full
            = QImage(u":/assets/brand/splash_h.jpg"_s)
                  .scaled(copy.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(copy.size(), QSize(1280, 720));
        // Resampling and compression move a level or two; another picture or a moved mark moves
        // the mark's edges by far more. The page is mostly dark, so edges are what is counted.
        int far = 0;
        int samples = 0;
        // Checking each third row and column gives 240 * 427 = 102480 samples.
        for (int y = 0; y < copy.height(); y += 3) {
            for (int x = 0; x < copy.width(); x += 3) {
                const QColor a = copy.pixelColor(x, y);
                const QColor b = full.pixelColor(x, y);
                // Takes the channel that differs most, so a change in a single colour is not
                // averaged away.
                const int most = std::max({ std::abs(a.red() - b.red()),
                    std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
                far += most > 40 ? 1 : 0;
                ++samples;
            }
        }
        // Fewer than one sample in a thousand may be off by more than 40 levels: with 102480
        // samples, 102 pass and 103 fail.
        QVERIFY2(
            far * 1000 < samples, qPrintable(u"%1 of %2 samples differ"_s.arg(far).arg(samples)));
    }

    void splashDeletedBeforeDoneNeverReports_data()
    {
        QTest::addColumn<bool>("afterAnswer");
        QTest::newRow("at once") << false;
        QTest::newRow("after the answer, inside the minimum") << true;
    }
    void splashDeletedBeforeDoneNeverReports()
    {
        QFETCH(bool, afterAnswer);
        const SplashController::Timings timings { 30, 600, 900 };
        ApiRig rig;
        rig.service.answer(u"/api/home"_s, feed(12, 340));

        int reports = 0;
        // The sanitizer build reports any touch of the freed screen.
        auto c = std::make_unique<SplashController>(timings, nullptr);
        connect(c.get(), &SplashController::done, this, [&] { ++reports; });
        connect(c.get(), &SplashController::loadingChanged, this, [&] { ++reports; });
        if (afterAnswer) {
            // Waits until the feed is cached and loading() is true, so that just the long minimum
            // keeps the controller from reporting.
            QVERIFY(QTest::qWaitFor(
                [&] { return c->loading() && rig.api.cachedKeys().contains(u"home"_s); }, kWaitMs));
            // Forgets the loadingChanged() seen while waiting; what counts is what comes after the
            // deletion.
            reports = 0;
        }
        // Destroys the controller while its time is still running, in the first row before the
        // event loop has run at all.
        c.reset();

        // Past the limit a surviving timer would have fired and shown up in the count.
        QTest::qWait(timings.limitMs + 100);
        QCOMPARE(reports, 0);
        QCOMPARE(rig.service.count(u"/api/home"_s), 1);
    }

    void splashLandscape_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("landscape");
        // Exactly 1.3 counts as not landscape, whatever the size; the ratio has to be greater, as
        // 1301 / 1000 is.
        QTest::newRow("exactly 1.3") << 1300.0 << 1000.0 << false;
        QTest::newRow("exactly 1.3, other size") << 1040.0 << 800.0 << false;
        QTest::newRow("just above 1.3") << 1301.0 << 1000.0 << true;
        QTest::newRow("16:9") << 1920.0 << 1080.0 << true;
        QTest::newRow("portrait") << 1080.0 << 1920.0 << false;
    }
    void splashLandscape()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(bool, landscape);
        QCOMPARE(SplashController::isLandscape(width, height), landscape);
    }
};

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
