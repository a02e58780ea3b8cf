import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Rounded action of the player's error layer.
AppButton {
    id: button

    property string glyph
    property bool primary: false

    height: 40
    leftPadding: 16
    rightPadding: 18
    hoverEnabled: true

    background: Rectangle {
        radius: 20
        color: button.hovered || button.activeFocus ? "white" : button.primary ? AppTheme.accent : AppTheme.surface
        Behavior on color { ColorAnimation { duration: 140 } }
    }
    contentItem: Row {
        spacing: 6
        readonly property color tone: button.hovered || button.activeFocus ? "black" : "white"
        Icon { name: button.glyph; size: 19; color: parent.tone; anchors.verticalCenter: parent.verticalCenter }
        AppText { text: button.text; font: AppTheme.ug(14, 600, false); color: parent.tone; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
    }
}
