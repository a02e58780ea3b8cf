import QtQuick
import Velmo

// A round icon button of the touch player: lit by the remote's focus, not by a pointer.
AppButton {
    id: button

    property string glyph
    property string label
    property real iconSize: 24
    property bool tv: false

    implicitWidth: tv ? 46 : 38
    // Taps leave no focus look behind; Tab and the remote still reach it.
    focusPolicy: Qt.TabFocus
    implicitHeight: implicitWidth
    text: label

    background: Rectangle {
        radius: width / 2
        color: button.keyFocus ? AppTheme.white : AppTheme.faintFill
        border.width: 1
        border.color: AppTheme.faintLine
        Behavior on color { ColorAnimation { duration: 140 } }
    }
    contentItem: Icon {
        name: button.glyph
        size: button.iconSize
        color: button.keyFocus ? AppTheme.black : AppTheme.white
    }
}
