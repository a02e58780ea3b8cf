// Theme values, device kind and service settings: small rules where a slip would spread to every
// screen.
#include "core/config/ServiceConfig.h"
#include "core/theme/AppTheme.h"
#include "core/theme/AppTransitions.h"
#include "core/util/AllocatorLimits.h"
#include "main/AppMain.h"
#include "platform/device/AppPlatform.h"
#include "widgets/TimeText.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRawFont>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

using namespace velmo;

// Pins exact results of the theme, time text, device kind and service origin rules, mostly by
// feeding rows from a _data slot through one call. Other tests work on process-wide state, namely
// the default locale, the resolved device kind and the heap settings, so they set their starting
// point themselves and the order of their steps matters.
class TestFoundation : public QObject {
    Q_OBJECT

private slots:
    void textScale_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<qreal>("bodyMedium");
        QTest::addColumn<qreal>("bodyLarge");
        QTest::addColumn<qreal>("displayLarge");
        QTest::newRow("desktop") << false << 14.0 << 15.5 << 46.0;
        // Each TV size is the desktop one times 1.16: 14 gives 16.24, 15.5 gives 17.98 and 46
        // gives 53.36.
        QTest::newRow("tv") << true << 16.24 << 17.98 << 53.36;
    }
    // Sizes are checked as stored and again as the font's points, at 0.75 point per unit: a body
    // size of 14 must become 10.5 points.
    void textScale()
    {
        QFETCH(bool, tv);
        QFETCH(qreal, bodyMedium);
        QFETCH(qreal, bodyLarge);
        QFETCH(qreal, displayLarge);
        const ThemeData t = ThemeData::build(tv);
        QCOMPARE(t.bodyMedium.size(), bodyMedium);
        QCOMPARE(t.bodyLarge.size(), bodyLarge);
        QCOMPARE(t.displayLarge.size(), displayLarge);
        // The snack bar text is the one size the TV scale leaves alone.
        QCOMPARE(t.snackBar.size(), 13.5);
        QCOMPARE(t.textScale, tv ? 1.16 : 1.0);
        // Sizes survive into the font that views draw with.
        QCOMPARE(t.bodyMedium.font().pointSizeF(), t.bodyMedium.size() * 0.75);
    }

    void stylesKeepWeightsAndColours()
    {
        const ThemeData t = ThemeData::build(false);
        QCOMPARE(t.displayLarge.weight(), 800);
        QCOMPARE(t.displayLarge.letterSpacing(), -0.5);
        QCOMPARE(t.titleMedium.weight(), 600);
        QCOMPARE(t.bodySmall.color(), QColor::fromRgba(Palette::textSecondary));
        QCOMPARE(t.labelSmall.color(), QColor::fromRgba(Palette::textMuted));
        // A style may carry no colour at all, which hasColor() tells apart from a colour that was
        // set.
        QVERIFY(!t.titleLarge.hasColor());
        QCOMPARE(t.palette.color(QPalette::Window), QColor::fromRgba(0xFF07070B));
        QCOMPARE(t.palette.color(QPalette::Highlight), QColor::fromRgba(0xFFE8352A));
    }

    void fontStackReachesAUyghurFace()
    {
        const QFont f = AppFont::ug(14);
        // The first family is only what was asked for; QFontInfo below tells which one was
        // matched.
        QCOMPARE(f.families().first(), QStringLiteral("UKIJ"));
        // fontconfig has no plain "UKIJ"; the stack must land on a real face that has the
        // Uyghur letters rather than on a Latin default.
        const QString resolved = QFontInfo(f).family();
        QVERIFY2(resolved.startsWith(QLatin1String("UKIJ"))
                || resolved.contains(QLatin1String("Arabic")),
            qPrintable(resolved));
        // A family name does not prove that the letters are there. QRawFont stands for a single
        // physical face, so supportsCharacter answers without help from fallback fonts.
        const QRawFont raw = QRawFont::fromFont(f);
        for (char32_t c : { U'\u06C7', U'\u06D0', U'\u06C8', U'\u0626', U'\u06BE' })
            QVERIFY2(raw.supportsCharacter(c), qPrintable(QString::number(c, 16)));
    }

    void timeText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QStringLiteral("00:00");
        QTest::newRow("seven") << 7.0 << QStringLiteral("00:07");
        QTest::newRow("fraction dropped") << 6.99 << QStringLiteral("00:06");
        QTest::newRow("minutes") << 247.0 << QStringLiteral("04:07");
        // Rounding to the nearest second would give 3600 and switch to the hour form; dropping the
        // fraction keeps 3599, which is 59 minutes and 59 seconds.
        QTest::newRow("just below an hour") << 3599.9 << QStringLiteral("59:59");
        QTest::newRow("one hour") << 3600.0 << QStringLiteral("1:00:00");
        // 3729 is 3600 + 2 * 60 + 9: the hour stands bare while minutes and seconds keep two
        // digits.
        QTest::newRow("hours unpadded") << 3729.0 << QStringLiteral("1:02:09");
        QTest::newRow("many hours") << 36005.0 << QStringLiteral("10:00:05");
        QTest::newRow("negative") << -3.0 << QStringLiteral("00:00");
        // Neither NaN nor infinity can be converted to an integer with a defined result in C++, so
        // both have to end as zero time.
        QTest::newRow("not a number") << std::nan("") << QStringLiteral("00:00");
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity()
                                  << QStringLiteral("00:00");
    }
    // The free function and TimeText::of, which QML calls, must agree on every row.
    void timeText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(velmo::timeText(seconds), text);
        QCOMPARE(TimeText::of(seconds), text);
    }

    // The interface asks for Uyghur, but no translation exists: what a view shows must not
    // change with the system's language, here one that writes numbers in other digits.
    void localeAsksForUyghurAndChangesNothingShown()
    {
        // A default-constructed QLocale takes the current default, kept here to be put back.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Must come after the foreign default is set, to prove that it overrides it, and before
        // create(), which evaluates the bindings that read the locale.
        applyLocale(engine);
        QQmlComponent component(&engine);
        component.setData(R"(import QtQuick
import Velmo
Item {
    property string asked: Qt.uiLanguage
    property string number: Number(1234.5).toLocaleString(Qt.locale(), "f", 1)
    property string integer: Number(25000).toLocaleString(Qt.locale(), "f", 0)
    property string time: TimeText.of(3729.4)
})",
            QUrl(QStringLiteral("qrc:/test/Locale.qml")));
        // create() hands ownership to the caller and returns null on an error. Declared after the
        // engine, the item is destroyed before it.
        const std::unique_ptr<QObject> item(component.create());
        // Put back before the checks: a failing check returns at once and would leave the Egyptian
        // locale to later tests.
        QLocale::setDefault(before);
        QVERIFY2(item, qPrintable(component.errorString()));
        QCOMPARE(item->property("asked").toString(), QStringLiteral("ug"));
        QCOMPARE(item->property("number").toString(), QStringLiteral("1,234.5"));
        QCOMPARE(item->property("integer").toString(), QStringLiteral("25,000"));
        QCOMPARE(item->property("time").toString(), QStringLiteral("1:02:09"));
    }

    void ltrIsolates()
    {
        // U+2066 and U+2069 open and close a left-to-right isolate, so right-to-left text around
        // it cannot swap the two times.
        QCOMPARE(AppTheme::isolateLtr(QStringLiteral("12:05 / 45:10")),
            QStringLiteral("\u206612:05 / 45:10\u2069"));
    }

    // With true, the forward run is 40 ms shorter and starts at full scale, so nothing grows.
    void transitions()
    {
        QCOMPARE(AppTransitions::forwardDurationFor(false), 280);
        QCOMPARE(AppTransitions::forwardDurationFor(true), 240);
        QCOMPARE(AppTransitions::reverseDurationMs, 200);
        QCOMPARE(AppTransitions::startScaleFor(false), 0.985);
        QCOMPARE(AppTransitions::startScaleFor(true), 1.0);
    }

    void deviceKind_data()
    {
        QTest::addColumn<QByteArray>("override");
        QTest::addColumn<int>("kind");
        QTest::newRow("none") << QByteArray() << int(DeviceKind::Desktop);
        QTest::newRow("tv") << QByteArray("tv") << int(DeviceKind::Tv);
        // Spaces around the word and its letter case must not matter.
        QTest::newRow("mobile") << QByteArray(" Mobile ") << int(DeviceKind::Mobile);
        // An unknown word counts the same as no override.
        QTest::newRow("unknown") << QByteArray("watch") << int(DeviceKind::Desktop);
    }
    void deviceKind()
    {
        QFETCH(QByteArray, override);
        QFETCH(int, kind);
        QCOMPARE(int(AppPlatform::detect(override)), kind);
    }

    void kindBeforeAndAfterResolve()
    {
        // The kind is shared by the whole process, so the test first returns to the unresolved
        // state, in which Mobile is reported.
        AppPlatform::resetForTest();
        QCOMPARE(int(AppPlatform::kind()), int(DeviceKind::Mobile));
        QVERIFY(!AppPlatform::isDesktop());
        // A value set in the environment of the test run would otherwise decide what resolve()
        // finds.
        qunsetenv("VELMO_DEVICE_KIND");
        AppPlatform::resolve();
        QCOMPARE(int(AppPlatform::kind()), int(DeviceKind::Desktop));
        QVERIFY(AppPlatform::isDesktop());
        QVERIFY(!AppPlatform::isTv());
        QCOMPARE(toString(DeviceKind::Tv), QStringLiteral("DeviceKind.tv"));
    }

    // The scheme and host decide together: https is accepted for remote hosts and with a port,
    // plain http only for this machine.
    void originRule_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("ok");
        QTest::newRow("https") << "https://velmo88.example" << true;
        QTest::newRow("https port") << "https://a.example:8443" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http localhost") << "http://localhost:9" << true;
        QTest::newRow("http remote") << "http://velmo88.example" << false;
        // A private network address is still another machine, so plain http is refused.
        QTest::newRow("http private") << "http://192.168.1.2" << false;
        // A loopback host does not make up for a scheme other than http or https.
        QTest::newRow("ftp") << "ftp://127.0.0.1" << false;
        QTest::newRow("garbage") << "not a url" << false;
    }
    void originRule()
    {
        QFETCH(QString, origin);
        QFETCH(bool, ok);
        QCOMPARE(ServiceConfig::isAcceptableOrigin(origin), ok);
    }

    // Start-up's larger heap steps must end: afterwards the heap gives back what is freed at its
    // top, as it did before them.
    void heapsKeepFreedTopOnlyDuringStartup()
    {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
        // Blocks below the mapping threshold, made and freed on this thread: from the main heap's
        // top and back to it.
        const auto freedTop = [] {
            std::vector<void *> blocks;
            for (int i = 0; i < 16; ++i)
                blocks.push_back(std::malloc(64 * 1024));
            // Freed newest first, so each block borders the free top of the heap and merges into
            // it.
            for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
                std::free(*block);
            // keepcost is the size of the free top that could be given back to the system.
            return mallinfo2().keepcost;
        };
        velmo::limitAllocatorRetention();
        velmo::keepHeapsDuringStartup();
        // The 16 blocks of 64 KiB make 1 MiB, so during start-up the whole run must stay in the
        // heap after it is freed.
        QCOMPARE_GE(freedTop(), size_t(1024 * 1024));
        velmo::settleAfterStartup();
        // The same run again must now leave at most half of that, which shows that freed memory
        // goes back once start-up is settled.
        QCOMPARE_LE(freedTop(), size_t(512 * 1024));
#else
        QSKIP("the heap steps are those of glibc's allocator, which a sanitizer replaces");
#endif
    }
};

QTEST_MAIN(TestFoundation)
#include "test_foundation.moc"
