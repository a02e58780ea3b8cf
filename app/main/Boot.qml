import QtQuick
import Velmo

// Start-up view: the splash until it reports completion, then the shell of the device kind for
// good. The swap happens in place; nothing is pushed, so there is no way back to the splash.
Item {
    id: boot

    property bool done: false

    Loader {
        id: splash
        anchors.fill: parent
        active: !boot.done
        source: "../features/splash/SplashPage.qml"
    }
    Connections {
        target: splash.item
        ignoreUnknownSignals: true
        function onDone() { boot.done = true }
    }

    Loader {
        anchors.fill: parent
        active: boot.done
        source: AppPlatform.isDesktop ? "../shells/desktop_shell/DesktopShell.qml"
              : AppPlatform.isTv ? "../shells/tv_shell/TvShell.qml"
              : "../shells/mobile_shell/MobileShell.qml"
    }
}
