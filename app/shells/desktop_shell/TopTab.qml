import QtQuick
import Velmo

// A text tab with a gradient underline. Keyboard users reach it too: focused, it shows a white box
// with black text.
AppButton {
    id: tab

    property string label
    property bool selected: false
    readonly property bool focused: keyFocus

    text: label
    hoverEnabled: true
    padding: 8
    leftPadding: 12
    rightPadding: 12
    height: 62
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 14
            anchors.bottomMargin: 14
            radius: 8
            color: tab.focused ? AppTheme.white : AppTheme.alpha(AppTheme.white, 0)
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }
    // The label, raised a little, with the underline just under its text.
    contentItem: AppText {
        bottomPadding: 6
        horizontalAlignment: Text.AlignHCenter
        text: tab.label
        font: AppTheme.ug(14.5, tab.selected ? 700 : 400)
        color: tab.focused ? AppTheme.black : tab.selected ? AppTheme.white : tab.hovered ? AppTheme.textDim : AppTheme.textMuted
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
