// The velmo88 program and its window: a start that cannot go on ends with exit code 1 and one line
// on stderr (never an abort), and the window opens where, how large and with what title it must,
// in the page colour, shown with its first frame.

#include "HostWindow.h"
#include "core/config/ServiceConfig.h"
#include "main/AppMain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

// Which programs a case runs: the built one, a copy without its library, or a copy whose Qt
// finds no QML modules.
enum class Layout { Built, WithoutLibrary, WithoutQmlModules };

} // namespace

Q_DECLARE_METATYPE(Layout)

class TestHost : public QObject {
    Q_OBJECT

private slots:
    void startThatCannotGoOnExitsWithOneLine_data();
    void startThatCannotGoOnExitsWithOneLine();
    void windowOpensInPlaceWithTitleAndPageColour();

private:
    QTemporaryDir m_scratch;
};

void TestHost::startThatCannotGoOnExitsWithOneLine_data()
{
    QTest::addColumn<Layout>("layout");
    // NAME=VALUE sets, NAME alone removes; ARGS=... are more arguments for the program
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("reason");

    QTest::newRow("platform plugin that does not exist")
        << Layout::Built << QStringList { u"QT_QPA_PLATFORM=nonexistent"_s }
        << u"cannot open a window: Could not find the Qt platform plugin \"nonexistent\""_s;
    // Arguments are ignored: Qt's own -platform option among them does not count.
    QTest::newRow("arguments ignored, Qt's options too")
        << Layout::Built
        << QStringList { u"QT_QPA_PLATFORM=nonexistent"_s, u"ARGS=-platform offscreen"_s }
        << u"cannot open a window: Could not find the Qt platform plugin \"nonexistent\""_s;
    QTest::newRow("no display at all")
        << Layout::Built << QStringList { u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s }
        << u"no display to open the window on"_s;
    QTest::newRow("display that does not answer")
        << Layout::Built
        << QStringList { u"QT_QPA_PLATFORM"_s, u"WAYLAND_DISPLAY"_s, u"DISPLAY=:28761"_s }
        << u"cannot open a window: could not connect to display :28761"_s;
    QTest::newRow("application library missing")
        << Layout::WithoutLibrary << QStringList { u"QT_QPA_PLATFORM=offscreen"_s }
        << u"cannot load the application library"_s;
    QTest::newRow("QML modules missing")
        << Layout::WithoutQmlModules << QStringList { u"QT_QPA_PLATFORM=offscreen"_s }
        << u"the interface could not be loaded: "_s;
}

void TestHost::startThatCannotGoOnExitsWithOneLine()
{
    QFETCH(Layout, layout);
    QFETCH(QStringList, environment);
    QFETCH(QString, reason);
    QVERIFY(m_scratch.isValid());

    QString program = QStringLiteral(VELMO_PROGRAM_PATH);
    if (layout != Layout::Built) {
        // A copy of the program in a folder of its own, where it looks for its library.
        const QString dir = m_scratch.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir + u"/app"_s));
        program = dir + u"/velmo88"_s;
        QFile::remove(program);
        QVERIFY(QFile::copy(QStringLiteral(VELMO_PROGRAM_PATH), program));
        if (layout == Layout::WithoutQmlModules) {
            QFile::link(QStringLiteral(VELMO_APP_LIBRARY_PATH),
                dir + u"/app/"_s + QFileInfo(QStringLiteral(VELMO_APP_LIBRARY_PATH)).fileName());
            // qt.conf beside a program replaces Qt's paths: plugins where they are, QML
            // modules nowhere.
            QFile conf(dir + u"/qt.conf"_s);
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write("[Paths]\nPrefix=/\nPlugins="
                + QLibraryInfo::path(QLibraryInfo::PluginsPath).toUtf8()
                + "\nQmlImports=/nonexistent\n");
        }
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString runtime = m_scratch.filePath(u"run"_s);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    // Nothing is fetched: the service is a closed port.
    env.insert(u"VELMO_SERVICE_ORIGIN"_s, u"http://127.0.0.1:9"_s);
    QStringList arguments { u"--an-argument"_s, u"ئۇيغۇرچە"_s };
    for (const QString &entry : std::as_const(environment)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            env.remove(entry);
        else if (entry.startsWith(u"ARGS="_s))
            arguments += entry.mid(equals + 1).split(u' ');
        else
            env.insert(entry.left(equals), entry.mid(equals + 1));
    }

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    QCOMPARE(process.exitCode(), 1);
    const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 1, qPrintable(u"stderr:\n"_s + err));
    QVERIFY2(lines.first().startsWith(u"velmo88: "_s + reason), qPrintable(lines.first()));
}

void TestHost::windowOpensInPlaceWithTitleAndPageColour()
{
    qputenv("VELMO_SERVICE_ORIGIN", "http://127.0.0.1:9");
    QQmlApplicationEngine engine;
    std::unique_ptr<QQuickWindow> window;
    // The lambda outlives its coroutine, which refers to its captures.
    auto starter = [&]() -> QCoro::Task<> { window = co_await velmo::main(engine); };
    auto start = starter();
    QVERIFY(QTest::qWaitFor([&] { return start.isReady(); }, 20000));
    QVERIFY(window);
    QVERIFY(!window->isVisible()); // the host shows it

    velmo::host::HostWindow::adopt(window.get());
    auto *host = window->findChild<velmo::host::HostWindow *>();
    QVERIFY(host);
    QSignalSpy firstFrame(host, &velmo::host::HostWindow::firstFrame);

    QCOMPARE(window->title(), velmo::ServiceConfig::domain());
    QCOMPARE(window->title(), QStringLiteral(VELMO_EXPECTED_TITLE));
    // The window's outer corner at (10, 10), its content 1280x720.
    QCOMPARE(window->framePosition(), QPoint(10, 10));
    QCOMPARE(window->size(), QSize(1280, 720));
    QCOMPARE(window->color(), QColor(0x07, 0x07, 0x0B));
    QVERIFY(window->isVisible());
    QVERIFY(firstFrame.wait(20000));
    QVERIFY(host->firstFrameShown());
    QCOMPARE(window->opacity(), 1.0);
    QCOMPARE(window->framePosition(), QPoint(10, 10));
    QCOMPARE(window->size(), QSize(1280, 720));

    // Closing the window is the ordinary end of the event loop, with exit code 0.
    QTimer::singleShot(0, window.get(), &QWindow::close);
    QCOMPARE(QGuiApplication::exec(), 0);
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(TestHost)
#include "test_host.moc"
