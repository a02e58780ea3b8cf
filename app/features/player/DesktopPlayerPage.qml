import QtQuick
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

    focus: true
    Keys.onPressed: event => event.accepted = ctl.handleKey(event.key, event.isAutoRepeat)

    Component.onCompleted: {
        ctl.setInputs(movieId, title, ep, total)
        ctl.begin()
        forceActiveFocus()
    }

    DesktopPlayerController {
        id: ctl
        window: page.Window.window
        onCloseRequested: Navigator.pop()
    }

    // Media keys and the desktop's media controls, while this screen is open.
    MprisService { controller: ctl }

    Rectangle { anchors.fill: parent; color: AppTheme.black }

    VideoSurface {
        anchors.fill: parent
        player: ctl.player
    }

    // Pointer input over the whole screen; a double click toggles playback instead of the controls.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: ctl.showControls ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: ctl.pointerMoved()
        onClicked: singleClick.restart()
        onDoubleClicked: {
            singleClick.stop()
            ctl.togglePlay()
        }
        onWheel: wheel => ctl.wheel(wheel.angleDelta.y)
        Timer {
            id: singleClick
            interval: AppPlatform.doubleClickInterval
            onTriggered: ctl.clicked()
        }
    }

    Spinner {
        anchors.centerIn: parent
        width: 44; height: 44
        visible: ctl.loading
        color: AppTheme.accent
        strokeWidth: 3
    }

    Spinner {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: ctl.count > 1 ? 150 : 100
        width: 22; height: 22
        visible: ctl.buffering && !ctl.loading
        color: AppTheme.textFaint
        strokeWidth: 2
    }

    // Error layer, below the overlay so back, seek bar and strip stay usable. It keeps clicks from
    // the video below, but the pointer still brings the controls back.
    Rectangle {
        anchors.fill: parent
        visible: ctl.errorText !== ""
        color: AppTheme.scrim
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onPositionChanged: ctl.pointerMoved()
        }
        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 520)
            spacing: 14
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 46; color: AppTheme.accent }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: ctl.errorText
                textStyle: AppTheme.bodyLarge
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                ActionButton { look: ActionButton.Pill; glyph: "arrow_forward"; text: "قايتىش"; onClicked: Navigator.pop() }
                ActionButton { look: ActionButton.Pill; primary: true; glyph: "refresh"; text: "قايتا سىناش"; onClicked: ctl.retry() }
            }
        }
    }

    DeskControls {
        anchors.fill: parent
        controller: ctl
        title: page.title
        opacity: ctl.showControls ? 1 : 0
        enabled: ctl.showControls
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    // Toast.
    Rectangle {
        anchors.centerIn: parent
        width: toastText.width + 32
        height: 44
        radius: 12
        color: AppTheme.notice
        opacity: ctl.toast !== "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        Ltr {
            id: toastText
            anchors.centerIn: parent
            value: ctl.toast
            font: AppTheme.ug(18, 700)
            color: AppTheme.white
        }
    }
}
