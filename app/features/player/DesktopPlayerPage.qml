import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Velmo

// The desktop player: video, loading and error layers, the overlay and toasts. Mouse, wheel and
// keyboard go to the controller, which holds every rule.
FocusScope {
    id: page

    property string movieId
    property string title
    property int ep: 1
    property int total: 1
    // Full-screen state of the window when the player opened, restored when it closes.
    property int visibilityBefore: Window.Windowed

    function toggleFullScreen() {
        const w = page.Window.window
        if (!w)
            return
        w.visibility = w.visibility === Window.FullScreen ? Window.Windowed : Window.FullScreen
    }

    focus: true
    Keys.onPressed: event => event.accepted = player.handleKey(event.key, event.isAutoRepeat)

    Component.onCompleted: {
        if (page.Window.window)
            visibilityBefore = page.Window.window.visibility
        player.setInputs(movieId, title, ep, total)
        player.begin()
        forceActiveFocus()
    }
    Component.onDestruction: {
        const w = page.Window.window
        if (w && w.visibility !== visibilityBefore)
            w.visibility = visibilityBefore
    }

    DesktopPlayerController {
        id: player
        fullScreen: page.Window.window ? page.Window.window.visibility === Window.FullScreen : false
        onCloseRequested: Navigator.pop()
        onFullScreenToggleRequested: page.toggleFullScreen()
    }

    Rectangle { anchors.fill: parent; color: "black" }

    VideoSurface {
        anchors.fill: parent
        player: player.player
    }

    // Pointer input over the whole screen; a double click toggles playback instead of the controls.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: player.showControls ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: player.pointerMoved()
        onClicked: singleClick.restart()
        onDoubleClicked: {
            singleClick.stop()
            player.togglePlay()
        }
        onWheel: wheel => player.wheel(wheel.angleDelta.y)
        Timer {
            id: singleClick
            interval: Qt.styleHints.mouseDoubleClickInterval
            onTriggered: player.clicked()
        }
    }

    Spinner {
        anchors.centerIn: parent
        width: 44; height: 44
        visible: player.loading
        color: AppTheme.accent
        strokeWidth: 3
    }

    Spinner {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: player.count > 1 ? 150 : 100
        width: 22; height: 22
        visible: player.buffering && !player.loading
        color: "#99FFFFFF"
        strokeWidth: 2
    }

    DeskControls {
        anchors.fill: parent
        controller: player
        title: page.title
        opacity: player.showControls ? 1 : 0
        enabled: player.showControls
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    // Error layer.
    Rectangle {
        anchors.fill: parent
        visible: player.errorText !== ""
        color: "#CC000000"
        MouseArea { anchors.fill: parent; hoverEnabled: true }
        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 520)
            spacing: 14
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 46; color: AppTheme.accent }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: player.errorText
                textStyle: AppTheme.bodyLarge
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                PillAction { icon: "arrow_forward"; text: "قايتىش"; onClicked: Navigator.pop() }
                PillAction { icon: "refresh"; text: "قايتا سىناش"; primary: true; onClicked: player.retry() }
            }
        }
    }

    // Toast.
    Rectangle {
        anchors.centerIn: parent
        width: toastText.width + 32
        height: 44
        radius: 12
        color: "#CC15151C"
        opacity: player.toast !== "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        Ltr {
            id: toastText
            anchors.centerIn: parent
            value: player.toast
            font: AppTheme.ug(18, 700, false)
            color: "white"
        }
    }
}
