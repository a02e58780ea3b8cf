import QtQuick
import Velmo

// A rounded chip with one label: a filter value, or a recent search. Chosen, it wears the accent
// gradient with white text and an accent edge; focused, white with black text; otherwise the
// surface colour with a thin edge and secondary text. A chosen chip that takes the focus keeps its
// gradient and gains a white ring, so the keyboard's place is never hidden.
AppButton {
    id: chip

    property string label
    property bool selected: false
    // One value among others that can be chosen (a filter value), rather than a plain action.
    property bool choosable: false
    property bool tv: false
    readonly property bool focused: keyFocus
    readonly property color tone: selected ? AppTheme.white : focused ? AppTheme.black : AppTheme.textSecondary
    property bool complete: false
    Component.onCompleted: complete = true

    text: label
    Accessible.checkable: choosable
    Accessible.checked: choosable && selected
    implicitHeight: tv ? 40 : 32
    leftPadding: tv ? 18 : 14
    rightPadding: tv ? 18 : 14
    hoverEnabled: true

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: chip.focused && !chip.selected ? AppTheme.white
                 : chip.hovered && !chip.selected ? AppTheme.raised : AppTheme.surface
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        // Made while chosen or fading: a filter panel holds many chips and few are chosen, and the
        // fill is a shader effect with state of its own.
        Loader {
            anchors.fill: parent
            // Kept while it is drawn, fading out included; the fill says when it is not.
            property bool drawn: false
            active: chip.selected || drawn
            // Loader makes its item in a context of its own, which a bound component refuses (Qt 6.4).
            // qmllint disable unqualified
            sourceComponent: AccentFill {
                radius: height / 2
                // A chip made chosen shows its fill at once; one chosen later fades it in.
                property bool made: !chip.complete
                Component.onCompleted: made = true
                opacity: made && chip.selected ? 1 : 0
                visible: opacity > 0
                onVisibleChanged: parent.drawn = visible
                Behavior on opacity { NumberAnimation { duration: 150 } }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: chip.selected && chip.focused ? 2 : 1
            border.color: chip.focused ? AppTheme.white : chip.selected ? AppTheme.accent : AppTheme.line
            Behavior on border.color { ColorAnimation { duration: 150 } }
        }
    }
    contentItem: AppText {
        text: AppTheme.rtl(chip.label)
        font: AppTheme.ug(chip.tv ? 15 : 13, chip.selected ? 600 : 400)
        color: chip.tone
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideNone
        Behavior on color { ColorAnimation { duration: 150 } }
        Accessible.ignored: true
    }
}
