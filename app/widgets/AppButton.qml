import QtQuick
import QtQuick.Controls.Basic

// Base of every button: a screen reader reads its text and can press it; the pointer turns into
// the clicking hand over it; Enter and a remote's select key press it when it holds the focus
// (Space already does). Only Tab, the arrows or a remote give it focus: a click or a tap leaves
// no focused look behind.
AbstractButton {
    id: button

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
