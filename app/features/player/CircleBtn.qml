import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Round overlay button: faint white, white with a black icon under the mouse. Takes no focus.
AppButton {
    id: button

    property string glyph
    property string label
    property real iconSize: 20

    width: 38
    height: 38
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: 19
        color: button.hovered ? "white" : "#26FFFFFF"
        border.width: 1
        border.color: "#33FFFFFF"
    }
    contentItem: Icon { name: button.glyph; size: button.iconSize; color: button.hovered ? "black" : "white" }
}
