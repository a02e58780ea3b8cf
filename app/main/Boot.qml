pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// Start-up view: the splash until it reports completion, then the shell of the device kind for
// good. The swap happens in place; nothing is pushed, so there is no way back to the splash.
Item {
    id: boot

    property bool done: false

    Loader {
        anchors.fill: parent
        sourceComponent: boot.done ? shell : splash
    }

    Component {
        id: splash
        SplashPage {
            onDone: boot.done = true
        }
    }

    Component {
        id: shell
        Loader {
            source: AppPlatform.isDesktop ? "../shells/desktop_shell/DesktopShell.qml"
                  : AppPlatform.isTv ? "../shells/tv_shell/TvShell.qml"
                  : "../shells/mobile_shell/MobileShell.qml"
        }
    }
}
