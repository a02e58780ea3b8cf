import QtQuick
import QtQuick.Controls.Basic
import Velmo

// An episode in the player's strip; the playing one in the brand gradient.
AppButton {
    id: button

    property int number
    property bool selected: false

    width: 44
    height: 32
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    text: String(number)

    background: Rectangle {
        radius: 8
        color: button.selected ? AppTheme.accent : button.hovered ? "white" : "#1FFFFFFF"
        gradient: button.selected ? brand : null
        border.width: 1
        border.color: button.selected ? AppTheme.accent : "#26FFFFFF"
        Behavior on color { ColorAnimation { duration: 140 } }
        AccentGradient { id: brand }
    }
    contentItem: Ltr {
        value: button.text
        horizontalAlignment: Text.AlignHCenter
        font: AppTheme.ug(13, button.selected || button.hovered ? 700 : 500, false)
        color: button.hovered && !button.selected ? "black" : "white"
        Accessible.ignored: true
    }
}
