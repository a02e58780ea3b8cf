#include "main/AppMain.h"

#include "core/api/Api.h"
#include "core/config/ServiceConfig.h"
#include "core/images/VelmoImageProvider.h"
#include "core/store/Store.h"
#include "core/theme/AppTheme.h"
#include "core/util/AllocatorLimits.h"
#include "features/splash/SplashPictures.h"
#include "main/StartupGuard.h"
#include "main/StartupTrace.h"
#include "platform/device/AppPlatform.h"
#include "platform/focus/FocusNavigator.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>

#include <qcorosignal.h>

#include <clocale>
#include <stdexcept>
#include <vector>

namespace velmo {

namespace {

bool hasDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    const bool explicitPlatform = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    return explicitPlatform || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// Development setting VELMO_WINDOW_SIZE=WxH (for example 412x915): the window opens at that size,
// to try portrait and other shapes on a desktop. Anything malformed is ignored.
QSize windowSizeSetting(const QByteArray &value)
{
    const QList<QByteArray> parts = value.trimmed().toLower().split('x');
    if (parts.size() != 2)
        return {};
    bool wideOk = false;
    bool highOk = false;
    const int w = parts[0].toInt(&wideOk);
    const int h = parts[1].toInt(&highOk);
    if (!wideOk || !highOk || w < 200 || h < 200 || w > 16384 || h > 16384)
        return {};
    return QSize(w, h);
}

// The window's size unless VELMO_WINDOW_SIZE chooses another, and the least it can be made.
constexpr QSize kWindowSize(1280, 720);
constexpr QSize kMinimumSize(720, 480);

QCoro::Task<> requestPortraitOrientation()
{
    // Desktop window systems offer no orientation lock; phones and TVs get theirs from the
    // platform integration when the window is shown.
    co_return;
}

QUrl rootViewUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Velmo/main/VelmoApp.qml"));
}

using Components = std::vector<std::unique_ptr<QQmlComponent>>;

// Starts compiling the root view and the splash page on the engine's loader thread, for
// createRootWindow() to find them compiled while the components live.
Components startCompiling(QQmlEngine &engine)
{
    Components components;
    // The page is named only by its Loader, so the root view alone would not bring it in.
    for (const QUrl &url :
        { rootViewUrl(), QUrl(QStringLiteral("qrc:/qt/qml/Velmo/features/splash/SplashPage.qml")) })
        components.push_back(
            std::make_unique<QQmlComponent>(&engine, url, QQmlComponent::Asynchronous));
    return components;
}

// Completes when the components are compiled. Meanwhile this thread starts the accessibility
// bridge, which the first item to take its size would start anyway: its connection to the
// session bus is mostly waiting.
QCoro::Task<> compiled(const Components &components)
{
#if QT_CONFIG(accessibility)
    QAccessible::isActive();
#endif
    for (const auto &component : components) {
        while (component->isLoading())
            co_await qCoro(component.get(), &QQmlComponent::statusChanged);
    }
}

} // namespace

void prepareProcess()
{
    limitAllocatorRetention();
    keepHeapsDuringStartup();
    // The video item renders through OpenGL; the scene graph must use it too.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // The controls' style by its setting rather than by QQuickStyle, so that the controls'
    // libraries load with their first use, after the splash is on screen, not with this one.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QCoreApplication::setApplicationName(QStringLiteral("velmo88"));
    QCoreApplication::setOrganizationName(QString());
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMO_APP_ID));
}

void applyLocale(QQmlEngine &engine)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    engine.setUiLanguage(QStringLiteral("ug"));
}

QCoro::Task<std::unique_ptr<QQuickWindow>> main(QQmlApplicationEngine &engine)
{
    const QSize chosenSize = windowSizeSetting(qgetenv("VELMO_WINDOW_SIZE"));
    const QSize windowSize = chosenSize.isValid() ? chosenSize : kWindowSize;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    routeEngineWarnings(engine);
    // The root view compiles from here on while this thread sets up the rest.
    startupTrace::mark("root view loading");
    const Components compiling = startCompiling(engine);
    // The splash's picture decodes on a worker while the root view loads.
    const QScreen *screen = QGuiApplication::primaryScreen();
    SplashPictures::install(engine, screen ? windowSize * screen->devicePixelRatio() : windowSize);
    // Only what the splash needs comes before its first frame: the store loads on its own thread
    // meanwhile, and the shell waits for it (see Boot.qml).
    Store::instance().init();
    // Requests still waiting when the event loop ends (the splash's warm-up, a pause before a
    // retry) end with it instead of staying suspended for good.
    QObject::connect(
        qApp, &QCoreApplication::aboutToQuit, qApp, [] { Api::instance().cancelAll(); });
    co_await AppPlatform::resolve();
    if (!AppPlatform::isDesktop())
        co_await requestPortraitOrientation();

    QGuiApplication::setPalette(ThemeData::build(AppPlatform::isTv()).palette);
    applyLocale(engine);
    installImageProvider(engine);
    // Set before the window first shows, so the first frame already has the chosen shape; the
    // window's minimum size gives way to a smaller chosen size.
    const QSize minimumSize = kMinimumSize.boundedTo(windowSize);
    const QVariantMap initialProperties { { QStringLiteral("width"), windowSize.width() },
        { QStringLiteral("height"), windowSize.height() },
        { QStringLiteral("minimumWidth"), minimumSize.width() },
        { QStringLiteral("minimumHeight"), minimumSize.height() } };
    co_await compiled(compiling);
    auto window = createRootWindow(engine, initialProperties);
    startupTrace::mark("root view loaded");
    FocusNavigator::attach(window.get());
    startupTrace::watch(window.get());
    co_return window;
}

std::unique_ptr<QQuickWindow> createRootWindow(
    QQmlEngine &engine, const QVariantMap &initialProperties)
{
    // A component of our own rather than QQmlApplicationEngine::load(), whose failure prints
    // several lines of its own: a start that fails says why in one.
    QQmlComponent component(&engine, rootViewUrl());
    if (component.isError())
        throw std::runtime_error(component.errors().constFirst().toString().toStdString());
    std::unique_ptr<QObject> root(component.createWithInitialProperties(initialProperties));
    if (!root) {
        const QList<QQmlError> errors = component.errors();
        throw std::runtime_error(errors.isEmpty()
                ? std::string("the root view could not be created")
                : errors.constFirst().toString().toStdString());
    }
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window)
        throw std::runtime_error("the root view is not a window");
    root.release();
    return std::unique_ptr<QQuickWindow>(window);
}

int runApplication(int argc, char **argv, VelmoWindowReady windowReady)
{
    if (!hasDisplay()) {
        StartupGuard::printFailure(
            QStringLiteral("no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                           "unset); under a virtual display: xvfb-run -a %1")
                .arg(QString::fromLocal8Bit(argc > 0 ? argv[0] : "velmo88")));
        return 1;
    }
    startupTrace::enableFromEnvironment();
    startupTrace::mark("main");
    prepareProcess();
    // Arguments are accepted and ignored: given to Qt, some would act as its own options
    // (-platform, -reverse, -style). Qt keeps a reference to the count.
    char program[] = "velmo88";
    char *qtArgv[] = { argc > 0 && argv[0] ? argv[0] : program, nullptr };
    int qtArgc = 1;
    StartupGuard guard;
    QGuiApplication app(qtArgc, qtArgv);
    guard.release();
    startupTrace::mark("application object");
    // libmpv parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");

    QQmlApplicationEngine engine;
    // Declared after the engine, so the window goes before it.
    std::unique_ptr<QQuickWindow> window;
    auto start = [&]() -> QCoro::Task<> {
        try {
            window = co_await velmo::main(engine);
        } catch (const std::exception &e) {
            StartupGuard::printFailure(QStringLiteral("the interface could not be loaded: ")
                + QString::fromUtf8(e.what()));
            // Queued: the start may finish before the event loop runs.
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            co_return;
        }
        if (windowReady)
            windowReady(window.get());
        else
            window->show();
        startupTrace::mark("window shown");
    };
    auto task = start();
    return app.exec();
}

} // namespace velmo

extern "C" Q_DECL_EXPORT int velmo_app_run(int argc, char **argv, VelmoWindowReady windowReady)
{
    return velmo::runApplication(argc, argv, windowReady);
}
