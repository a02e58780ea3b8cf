import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Base of every button: a screen reader reads its text and can press it; the pointer turns into
// the clicking hand over it; Enter and a remote's select key press it when it holds the focus
// (Space already does). Only Tab, the arrows or a remote give it focus: a click or a tap leaves
// no focused look behind.
AbstractButton {
    id: button

    // The focused look: held focus while the viewer drives with keys. Focus that moved on by
    // itself (a page closed, a list reloaded) after a tap shows nothing until a key is pressed.
    // The input kind is read first, so that it is followed from the first button on.
    readonly property bool keyFocus: FocusNavigator.keyDriven && activeFocus

    function pressByKey(event) {
        if (!event.isAutoRepeat && button.enabled)
            button.clicked()
    }

    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: event => pressByKey(event)
    Keys.onEnterPressed: event => pressByKey(event)
    Keys.onSelectPressed: event => pressByKey(event)
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

    HoverHandler { cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
