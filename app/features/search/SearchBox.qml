pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo

// The search field in its rounded box: a search icon, the one-line field with its hint, and a
// clear button while there is text. While the field has the focus the box wears an accent edge, a
// soft accent glow and an accent icon. Only the viewer's own edits are reported as edits; text set
// from outside (a recent search, clearing) just shows.
Item {
    id: box

    // What the field should show; kept in step with the field both ways.
    property string text
    property bool tv: false
    readonly property bool focused: field.activeFocus
    signal edited(string text)
    signal submitted()
    signal cleared()

    implicitHeight: tv ? 54 : 46
    Behavior on implicitHeight { NumberAnimation { duration: 180 } }

    onTextChanged: if (field.text !== text) field.text = text

    SoftShadow {
        anchors.fill: parent
        radius: 14
        blur: 16
        color: AppTheme.accentSoft
        opacity: box.focused ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: AppTheme.surface
        border.width: box.focused ? 1.5 : 1
        border.color: box.focused ? AppTheme.accent : AppTheme.line
        Behavior on border.color { ColorAnimation { duration: 180 } }
    }

    Icon {
        id: glass
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: box.tv ? 24 : 21
        color: box.focused ? AppTheme.accent : AppTheme.textMuted
        Behavior on color { ColorAnimation { duration: 180 } }
    }

    TextField {
        id: field

        anchors.left: glass.right
        anchors.leftMargin: 8
        anchors.right: clearButton.visible ? clearButton.left : parent.right
        anchors.rightMargin: clearButton.visible ? 6 : 14
        anchors.verticalCenter: parent.verticalCenter
        background: null
        padding: 0
        font: AppTheme.ug(box.tv ? 17 : 15)
        color: AppTheme.text
        selectionColor: AppTheme.accentSoft
        selectedTextColor: AppTheme.white
        placeholderText: "فىلىم ئىسمىنى كىرگۈزۈڭ"
        placeholderTextColor: AppTheme.textMuted
        // A right-to-left field: the mirrored layout puts text and hint at the right (start) edge
        // whatever script is typed.
        horizontalAlignment: TextInput.AlignLeft
        verticalAlignment: TextInput.AlignVCenter
        inputMethodHints: Qt.ImhNoPredictiveText
        EnterKey.type: Qt.EnterKeySearch
        selectByMouse: true
        Accessible.role: Accessible.EditableText
        Accessible.name: "ئىزدەش"
        Accessible.description: placeholderText
        cursorDelegate: Rectangle {
            id: caret
            width: 2
            color: AppTheme.accent
            visible: field.cursorVisible
            SequentialAnimation on opacity {
                running: caret.visible
                loops: Animation.Infinite
                NumberAnimation { to: 1; duration: 0 }
                PauseAnimation { duration: 530 }
                NumberAnimation { to: 0; duration: 0 }
                PauseAnimation { duration: 530 }
            }
        }

        onTextEdited: box.edited(text)
        onAccepted: box.submitted()
    }

    CircleButton {
        id: clearButton
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: box.text !== ""
        diameter: box.tv ? 34 : 28
        iconSize: box.tv ? 18 : 16
        glyph: "close"
        label: "تازىلاش"
        onClicked: {
            box.cleared()
            field.forceActiveFocus()
        }
    }
}
