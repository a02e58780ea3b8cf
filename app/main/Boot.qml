import QtQuick
import Velmo

// Start-up view: the splash until it reports completion, then the shell of the device kind for
// good. Only the splash is made before the first frame. The navigator and the shell are built
// behind it once it is on screen and the store has loaded, so they are ready when the splash
// ends; the swap happens in place, nothing is pushed, so there is no way back to the splash.
Item {
    id: boot

    property bool done: false
    property bool shellReady: false

    BootController {
        id: startup
        window: boot.Window.window
    }

    Loader {
        id: frame
        anchors.fill: parent
        focus: true
        active: startup.drawn && startup.storeReady
        asynchronous: true
        source: "AppFrame.qml"
    }
    Binding {
        target: frame.item
        property: "shown"
        value: boot.done
        when: frame.status === Loader.Ready
    }
    Connections {
        target: frame.item
        ignoreUnknownSignals: true
        function onShellLoaded() {
            startup.shellBuilt()
            boot.shellReady = true
        }
    }

    Loader {
        id: splash
        anchors.fill: parent
        active: !(boot.done && boot.shellReady)
        source: "../features/splash/SplashPage.qml"
        onActiveChanged: if (!active) startup.splashClosed()
    }
    Connections {
        target: splash.item
        ignoreUnknownSignals: true
        function onDone() { boot.done = true }
    }

    // Over everything, the splash included. By its file, so that its controls are compiled only
    // after the splash's first frame; the loader takes the bar's size.
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 96
        active: startup.drawn
        asynchronous: true
        source: "StoreNoticeBar.qml"
    }
}
