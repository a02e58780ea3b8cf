#include "main/AppMain.h"

#include "core/config/ServiceConfig.h"
#include "core/images/VelmoImageProvider.h"
#include "core/logging/Logging.h"
#include "core/store/Store.h"
#include "core/theme/AppTheme.h"
#include "platform/device/AppPlatform.h"
#include "platform/focus/FocusNavigator.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <clocale>
#include <stdexcept>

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

QCoro::Task<> requestPortraitOrientation()
{
    // Desktop window systems offer no orientation lock; phones and TVs get theirs from the
    // platform integration when the window is shown.
    co_return;
}

} // namespace

void prepareProcess()
{
    // The video item renders through OpenGL; the scene graph must use it too.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QCoreApplication::setApplicationName(QStringLiteral("velmo88"));
    QCoreApplication::setOrganizationName(QString());
}

void applyLocale(QQmlEngine &engine)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    engine.setUiLanguage(QStringLiteral("ug"));
}

QCoro::Task<> main(QQmlApplicationEngine &engine)
{
    co_await Store::instance().init();
    co_await AppPlatform::resolve();
    if (!AppPlatform::isDesktop())
        co_await requestPortraitOrientation();

    QGuiApplication::setPalette(ThemeData::build(AppPlatform::isTv()).palette);
    applyLocale(engine);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    installImageProvider(engine);
    // Set before the window first shows, so the first frame already has the chosen shape; the
    // window's minimum size gives way to a smaller chosen size.
    if (const QSize size = windowSizeSetting(qgetenv("VELMO_WINDOW_SIZE")); size.isValid()) {
        engine.setInitialProperties({ { QStringLiteral("width"), size.width() },
            { QStringLiteral("height"), size.height() },
            { QStringLiteral("minimumWidth"), qMin(size.width(), 720) },
            { QStringLiteral("minimumHeight"), qMin(size.height(), 480) } });
    }
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/main/VelmoApp.qml")));
    if (engine.rootObjects().isEmpty())
        throw std::runtime_error("the root view could not be loaded");
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        FocusNavigator::attach(window);
}

int runApplication(int argc, char **argv)
{
    if (!hasDisplay()) {
        qCCritical(lcScreens,
            "velmo88: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
            "Run it under a virtual display, for example:  xvfb-run -a -s '-screen 0 "
            "1280x720x24' %s",
            argc > 0 ? argv[0] : "velmo88");
        return 1;
    }
    prepareProcess();
    QGuiApplication app(argc, argv);
    // libmpv parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");

    QQmlApplicationEngine engine;
    auto start = [&]() -> QCoro::Task<> {
        try {
            co_await velmo::main(engine);
        } catch (const std::exception &e) {
            qCCritical(lcScreens, "velmo88: start-up failed: %s", e.what());
            QCoreApplication::exit(1);
        }
    };
    auto task = start();
    return app.exec();
}

} // namespace velmo
