import QtQuick
import QtQuick.Controls.Basic

// Base of every button: a screen reader reads its text and can press it; the pointer turns into
// the clicking hand over it.
AbstractButton {
    id: button

    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

    HoverHandler { cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
