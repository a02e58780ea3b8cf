import QtQuick
import Velmo

// One episode of the touch player's strip: the playing one in the accent gradient; focused, white
// with a black number. Fill, edge, colour and weight change over 140 ms.
AppButton {
    id: button

    property int number
    property bool selected: false
    property bool tv: false
    readonly property bool lit: keyFocus

    implicitWidth: tv ? 56 : 44
    focusPolicy: Qt.TabFocus
    implicitHeight: tv ? 44 : 36
    text: String(number)

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 9
            color: button.lit ? AppTheme.white : AppTheme.faintFill
            Behavior on color { ColorAnimation { duration: 140 } }
        }
        AccentFill {
            anchors.fill: parent
            radius: 9
            opacity: button.selected && !button.lit ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 140 } }
        }
        Rectangle {
            anchors.fill: parent
            radius: 9
            color: "transparent"
            border.width: 1
            border.color: button.selected ? AppTheme.accent : AppTheme.faintLine
            Behavior on border.color { ColorAnimation { duration: 140 } }
        }
    }
    contentItem: Item {
        Ltr {
            anchors.centerIn: parent
            value: String(button.number)
            font: AppTheme.ug(button.tv ? 16 : 14, button.selected || button.lit ? 700 : 500)
            color: button.lit ? AppTheme.black : AppTheme.white
            Accessible.ignored: true
            Behavior on color { ColorAnimation { duration: 140 } }
        }
    }
}
