// Paging rules of the banner carousel: what the timer and the controls ask the pager to do.
#include "widgets/HeroCarouselController.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmo;

// The cases play the pager's part themselves: they read the controller's requests from animateTo,
// whose second argument is 620 for a timer step and 420 for a jump, and answer with pageShown.
class TestHeroCarousel : public QObject {
    Q_OBJECT

    static void setUp(HeroCarouselController &c, int count)
    {
        c.setCount(count);
        c.setAttached(true);
        c.restartTimer();
    }

private slots:
    void timerRunsOnlyWithTwoOrMoreBanners_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("active");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("two") << 2 << true;
    }
    void timerRunsOnlyWithTwoOrMoreBanners()
    {
        QFETCH(int, count);
        QFETCH(bool, active);
        HeroCarouselController c;
        setUp(c, count);
        QCOMPARE(c.timerActive(), active);
        QCOMPARE(c.interval(), 8000);
    }

    void ticksStepForwardAndWrapInOneAnimation()
    {
        HeroCarouselController c;
        setUp(c, 3);
        QSignalSpy spy(&c, &HeroCarouselController::animateTo);
        c.tick();
        QCOMPARE(spy.takeFirst(), (QVariantList { 1, 620 }));
        // The first tick asked for page 0 + 1 = 1 but did not move index. Reporting pages 1 and 2
        // by hand puts the controller on the last of three, so the next tick has to wrap.
        c.pageShown(1);
        c.pageShown(2);
        c.tick();
        // From the last page straight back to the first.
        QCOMPARE(spy.takeFirst(), (QVariantList { 0, 620 }));
        QCOMPARE(c.index(), 2);
    }

    void dotsAndArrowsJumpAndRestartTheTimer()
    {
        HeroCarouselController c;
        setUp(c, 4);
        QSignalSpy spy(&c, &HeroCarouselController::animateTo);
        QTest::qWait(300);
        // Proves the timer had run down before the jump, to about 7700 of 8000 ms; otherwise the
        // check after go(3) would pass without a restart.
        QVERIFY(c.remainingMs() < 7800);
        c.go(3);
        QCOMPARE(spy.takeFirst(), (QVariantList { 3, 420 }));
        QVERIFY2(c.remainingMs() > 7900, "a dot or arrow restarts the full 8 s");
    }

    void swipesDoNotRestartTheTimer()
    {
        HeroCarouselController c;
        setUp(c, 4);
        QTest::qWait(300);
        c.pageShown(2);
        QCOMPARE(c.index(), 2);
        QVERIFY(c.remainingMs() < 7800);
    }

    void theCarouselStartsAfterTheCountChangesFromZero()
    {
        // Shown before the feed arrived (slow first answer, or error view then retry).
        HeroCarouselController c;
        // Short enough for a timeout to fire within QTRY_VERIFY's default wait; the usual 8000 ms
        // is longer than that.
        c.setInterval(40);
        c.setAttached(true);
        c.restartTimer();
        QVERIFY(!c.timerActive());
        QSignalSpy spy(&c, &HeroCarouselController::animateTo);

        c.setCount(3);
        QVERIFY(c.timerActive());
        // More ticks may follow at 40 ms, so the count is a lower bound and only the first request
        // is compared.
        QTRY_VERIFY(spy.count() >= 1);
        QCOMPARE(spy.first(), (QVariantList { 1, 620 }));

        // Down to one banner: nothing to advance to; back up to two: it runs again.
        c.setCount(1);
        QVERIFY(!c.timerActive());
        c.setCount(2);
        QVERIFY(c.timerActive());
        QCOMPARE(c.index(), 0);
    }

    void nothingHappensBeforeThePagerIsAttached()
    {
        HeroCarouselController c;
        c.setCount(3);
        c.restartTimer();
        QSignalSpy spy(&c, &HeroCarouselController::animateTo);
        // Page 1 exists among three banners, so silence here can only come from the missing
        // attachment.
        c.go(1);
        c.tick();
        QCOMPARE(spy.count(), 0);
        c.setAttached(true);
        c.go(5); // out of range
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHeroCarousel)
#include "test_hero_carousel.moc"
