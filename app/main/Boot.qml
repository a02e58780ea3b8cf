import QtQuick
import Velmo

// Start-up view: the splash until it reports completion, then the shell of the device kind for
// good. The shell is built behind the splash once the splash is on screen and the store has
// loaded, so it is ready when the splash ends; the swap happens in place, nothing is pushed, so
// there is no way back to the splash.
Item {
    id: boot

    property bool done: false
    readonly property bool shellReady: shell.status === Loader.Ready

    BootController {
        id: startup
        window: boot.Window.window
    }

    Loader {
        id: splash
        anchors.fill: parent
        active: !(boot.done && boot.shellReady)
        source: "../features/splash/SplashPage.qml"
    }
    Connections {
        target: splash.item
        ignoreUnknownSignals: true
        function onDone() { boot.done = true }
    }

    Loader {
        id: shell
        anchors.fill: parent
        active: startup.drawn && startup.storeReady
        asynchronous: true
        visible: boot.done
        onLoaded: startup.shellBuilt()
        source: AppPlatform.isDesktop ? "../shells/desktop_shell/DesktopShell.qml"
              : AppPlatform.isTv ? "../shells/tv_shell/TvShell.qml"
              : "../shells/mobile_shell/MobileShell.qml"
    }
}
