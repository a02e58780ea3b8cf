import QtQuick
import Velmo

// One rail entry: indicator bar, glyph and label in a rounded box. Focused, a white box with black
// content; selected (its screen shown), the raised surface with an outline; otherwise plain.
// Left (towards the content) enters the screen shown; every other key goes on.
AppButton {
    id: item

    property string glyph
    property string label
    property bool selected: false
    // Holds the rail's key rule: Left enters the content.
    required property TvShellController shell

    readonly property bool focused: keyFocus
    readonly property bool highlighted: selected || focused
    readonly property color tone: focused ? AppTheme.black : selected ? AppTheme.white : AppTheme.textMuted

    text: label
    implicitHeight: 52
    padding: 0
    Accessible.role: Accessible.PageTab
    Accessible.selected: selected
    Keys.onPressed: event => event.accepted = item.shell.railKey(event.key, event.isAutoRepeat)

    background: Rectangle {
        radius: 12
        color: item.focused ? AppTheme.white : item.selected ? AppTheme.raised : AppTheme.alpha(AppTheme.raised, 0)
        border.width: 1
        border.color: item.focused ? AppTheme.white : item.selected ? AppTheme.line : AppTheme.alpha(AppTheme.line, 0)
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }
    // From the start edge: indicator, glyph, label.
    contentItem: Row {
        leftPadding: 8
        rightPadding: 10
        spacing: 12

        AccentFill {
            width: 4
            height: 22
            radius: 2
            anchors.verticalCenter: parent.verticalCenter
            opacity: item.highlighted ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
        Icon {
            width: 24
            anchors.verticalCenter: parent.verticalCenter
            name: item.glyph
            size: 24
            color: item.tone
            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
        AppText {
            width: item.availableWidth - 8 - 10 - 4 - 24 - 2 * 12
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignLeft
            text: item.label
            font: AppTheme.ug(17, item.focused ? 700 : 500)
            color: item.tone
            elide: Text.ElideRight
            Accessible.ignored: true
            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }
}
