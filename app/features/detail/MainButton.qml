import QtQuick
import QtQuick.Controls.Basic
import Velmo

// The play button: brand gradient when it can play, a muted outline when it cannot.
AppButton {
    id: button

    property bool autofocus: false

    height: 42
    leftPadding: 16
    rightPadding: 18
    Component.onCompleted: if (autofocus) forceActiveFocus()
    HoverHandler { cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        radius: 10
        color: !button.enabled ? "transparent" : button.activeFocus ? "white" : AppTheme.accent
        gradient: button.enabled && !button.activeFocus ? brand : null
        border.width: button.enabled ? 0 : 1
        border.color: AppTheme.line
        Behavior on color { ColorAnimation { duration: 150 } }
        AccentGradient { id: brand }
    }
    contentItem: Row {
        spacing: 6
        readonly property color tone: !button.enabled ? AppTheme.textMuted : button.activeFocus ? "black" : "white"
        Icon { name: "play_arrow"; size: 22; color: parent.tone; anchors.verticalCenter: parent.verticalCenter }
        AppText { text: button.text; font: AppTheme.ug(14.5, 700, false); color: parent.tone; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
    }
}
