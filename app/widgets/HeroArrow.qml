import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Previous/next control of a slide.
AppButton {
    id: arrow

    property string glyph
    property string label

    width: 36
    height: 36
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: width / 2
        color: arrow.activeFocus ? "white" : "#73000000"
        border.width: 1
        border.color: "#40FFFFFF"
    }
    contentItem: Icon { name: arrow.glyph; size: 22; color: arrow.activeFocus ? "black" : "white" }
}
