import QtQuick
import QtQuick.Controls.Basic
import Velmo

// A text tab with a gradient underline; never takes the keyboard focus.
AppButton {
    id: tab

    property string label
    property bool selected: false

    text: label
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    padding: 8
    leftPadding: 12
    rightPadding: 12
    height: 62
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected

    background: Item {}
    contentItem: Item {
        implicitWidth: title.implicitWidth
        implicitHeight: title.implicitHeight + 10
        AppText {
            id: title
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -3
            text: tab.label
            font: AppTheme.ug(14.5, tab.selected ? 700 : 400)
            color: tab.selected ? "white" : tab.hovered ? "#B3FFFFFF" : AppTheme.textMuted
            Behavior on color { ColorAnimation { duration: 150 } }
            Accessible.ignored: true
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: title.bottom
            anchors.topMargin: 4
            height: 3
            radius: 1.5
            width: tab.selected ? 22 : tab.hovered ? 12 : 0
            Behavior on width { NumberAnimation { duration: 160 } }
            gradient: AccentGradient {}
        }
    }
}
