import QtQuick

// A glyph of the icon font by its name (play_arrow, favorite, chevron_left, ...). Decorative:
// controls carry their own accessible names.
Text {
    property string name
    property real size: 20

    text: name
    font.family: "Material Icons"
    font.pixelSize: Math.round(size)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
