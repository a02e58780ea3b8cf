import QtQuick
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
    // The label, raised a little, with the underline just under its text.
    contentItem: AppText {
        bottomPadding: 6
        horizontalAlignment: Text.AlignHCenter
        text: tab.label
        font: AppTheme.ug(14.5, tab.selected ? 700 : 400)
        color: tab.selected ? AppTheme.white : tab.hovered ? AppTheme.textDim : AppTheme.textMuted
        Behavior on color { ColorAnimation { duration: 150 } }
        Accessible.ignored: true

        AccentFill {
            anchors.horizontalCenter: parent.horizontalCenter
            y: (parent.height - parent.bottomPadding + parent.contentHeight) / 2 + 4
            height: 3
            radius: 1.5
            width: tab.selected ? 22 : tab.hovered ? 12 : 0
            visible: width > 0
            Behavior on width { NumberAnimation { duration: 160 } }
        }
    }
}
