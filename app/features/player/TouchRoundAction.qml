import QtQuick
import Velmo

// A rounded pill with an icon and a label, for the touch player's error layer: the accent colour
// when primary, the surface colour otherwise; focused, white with black content.
AppButton {
    id: button

    property string glyph
    property bool primary: false
    readonly property color tone: keyFocus ? AppTheme.black : AppTheme.white

    implicitHeight: 44
    focusPolicy: Qt.TabFocus
    leftPadding: 18
    rightPadding: 18
    implicitWidth: implicitContentWidth + leftPadding + rightPadding

    background: Rectangle {
        radius: height / 2
        color: button.keyFocus ? AppTheme.white : button.primary ? AppTheme.accent : AppTheme.surface
        Behavior on color { ColorAnimation { duration: 140 } }
    }
    contentItem: Row {
        spacing: 8
        Icon { name: button.glyph; size: 20; color: button.tone; anchors.verticalCenter: parent.verticalCenter }
        AppText {
            text: button.text
            font: AppTheme.ug(14, 600)
            color: button.tone
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
    }
}
