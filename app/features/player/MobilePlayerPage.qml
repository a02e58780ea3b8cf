import QtQuick
import Velmo

// The touch and remote-control player of phones and TV sets: video, loading and error layers, the
// overlay, the finished notice and toasts. Gestures and keys go to the controller, which holds
// every rule.
FocusScope {
    id: page

    property string movieId
    property string title
    property int ep: 1
    property int total: 1
    property bool tv: false

    focus: true
    Keys.onPressed: event => event.accepted = ctl.handleKey(event.key, event.isAutoRepeat)

    Component.onCompleted: {
        ctl.setInputs(movieId, title, ep, total, tv)
        ctl.begin()
        forceActiveFocus()
    }

    MobilePlayerController {
        id: ctl
        onCloseRequested: Navigator.pop()
    }

    Rectangle { anchors.fill: parent; color: AppTheme.black }

    VideoSurface {
        anchors.fill: parent
        player: ctl.player
    }

    // Touch over the whole screen: a tap shows or hides the controls, a double tap seeks on the
    // outer thirds and pauses or plays in the middle, holding a finger down plays at double speed.
    MouseArea {
        id: touch

        property bool held: false

        objectName: "touchArea"
        anchors.fill: parent
        onClicked: singleTap.restart()
        onDoubleClicked: mouse => {
            singleTap.stop()
            ctl.doubleTapped(mouse.x, width)
        }
        onPressAndHold: {
            held = true
            ctl.setSpeed(true)
        }
        onReleased: {
            if (held) {
                held = false
                ctl.setSpeed(false)
            }
        }
        onCanceled: {
            if (held) {
                held = false
                ctl.setSpeed(false)
            }
        }
        Timer {
            id: singleTap
            interval: AppPlatform.doubleClickInterval
            onTriggered: ctl.tapped()
        }
    }

    // Loading veil.
    Rectangle {
        anchors.fill: parent
        visible: ctl.loading
        color: AppTheme.alpha(AppTheme.black, 0.35)
        Spinner {
            anchors.centerIn: parent
            width: page.tv ? 52 : 44; height: width
            color: AppTheme.accent
            strokeWidth: 3
        }
    }

    // Error layer.
    Rectangle {
        anchors.fill: parent
        visible: ctl.errorText !== ""
        color: AppTheme.scrim
        MouseArea { anchors.fill: parent }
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
                TouchRoundAction { glyph: "arrow_forward"; text: "قايتىش"; onClicked: Navigator.pop() }
                TouchRoundAction { glyph: "refresh"; text: "قايتا سىناش"; primary: true; onClicked: ctl.retry() }
            }
        }
    }

    Spinner {
        anchors.centerIn: parent
        width: 30; height: 30
        visible: ctl.buffering && !ctl.loading
        color: AppTheme.textFaint
        strokeWidth: 2
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 120
        visible: ctl.finished
        width: finishedText.width + 28; height: 36; radius: 10
        color: AppTheme.notice
        AppText { id: finishedText; anchors.centerIn: parent; text: "ئاخىرقى قىسىم تاماملاندى"; color: AppTheme.white }
    }

    MobileControls {
        anchors.fill: parent
        controller: ctl
        tv: page.tv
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
