import QtQuick
import Velmo

// One tab of the phone's bottom bar: an icon on a small holder (the accent gradient when selected)
// over its label. The whole cell takes the tap; it never takes the keyboard focus.
AppButton {
    id: tab

    property string glyph
    property string label
    property bool selected: false

    text: label
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected

    background: Item {}
    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: 3

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 38
                height: 26
                Rectangle {
                    anchors.centerIn: parent
                    width: tab.selected ? 38 : 30
                    height: 26
                    radius: 9
                    color: "transparent"
                    Behavior on width { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                    AccentFill {
                        anchors.fill: parent
                        radius: 9
                        opacity: tab.selected ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                    }
                    Icon {
                        anchors.centerIn: parent
                        name: tab.glyph
                        size: tab.selected ? 18 : 20
                        color: tab.selected ? AppTheme.white : AppTheme.textMuted
                    }
                }
            }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tab.label
                font: AppTheme.ug(10.5, tab.selected ? 600 : 400)
                color: tab.selected ? AppTheme.white : AppTheme.textMuted
                Accessible.ignored: true
            }
        }
    }
}
