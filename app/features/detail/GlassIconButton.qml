import QtQuick
import QtQuick.Controls.Basic
import Velmo

// A round translucent icon button over the backdrop.
AppButton {
    id: button

    property string glyph
    property string label
    property bool active: false

    width: 36
    height: 36
    text: label
    Accessible.name: label

    background: Rectangle {
        radius: 18
        color: button.activeFocus ? "white" : "#80000000"
        border.width: 1
        border.color: "#33FFFFFF"
    }
    contentItem: Icon {
        name: button.glyph
        size: 19
        color: button.activeFocus ? "black" : button.active ? AppTheme.accent : "white"
    }
}
