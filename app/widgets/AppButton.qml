import QtQuick
import QtQuick.Controls.Basic

// Base of every button: a screen reader reads its text and can press it; the pointer turns into
// the clicking hand over it. Only Tab, the arrows or a remote give it focus: a click or a tap
// leaves no focused look behind.
AbstractButton {
    id: button

    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

    HoverHandler { cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
