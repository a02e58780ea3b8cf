import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Secondary action on the surface colour: the favourite toggle.
AppButton {
    id: button

    property string glyph

    height: 42
    leftPadding: 14
    rightPadding: 16

    background: FocusLook {
        focused: button.activeFocus
        radius: 10
        idleFill: AppTheme.surface
        idleBorder: AppTheme.line
    }
    contentItem: Row {
        spacing: 6
        readonly property color tone: button.activeFocus ? "black" : AppTheme.textSecondary
        Icon { name: button.glyph; size: 20; color: parent.tone; anchors.verticalCenter: parent.verticalCenter }
        AppText { text: button.text; font: AppTheme.ug(13.5, 600); color: parent.tone; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
    }
}
