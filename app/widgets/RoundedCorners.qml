pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// Rounds the corners of what lies beneath it by painting the background colour around a rounded
// box of its own size. Cheaper than clipping through a layer; needs a plain background. Only the
// four corner squares are drawn: software rendering pays for the shader pixel by pixel, and the
// rest of the box would only be painted transparent.
Item {
    id: corners

    property real cornerRadius: 0
    property color color: AppTheme.background

    Repeater {
        model: 4

        ShaderEffect {
            id: piece

            required property int index

            width: Math.min(corners.width, corners.cornerRadius + 2)
            height: Math.min(corners.height, corners.cornerRadius + 2)
            x: piece.index % 2 === 1 ? corners.width - piece.width : 0
            y: piece.index >= 2 ? corners.height - piece.height : 0

            readonly property size itemSize: Qt.size(piece.width, piece.height)
            // The whole box in this corner's coordinates, one pixel past the item, so its
            // straight edges stay untouched.
            readonly property rect box: Qt.rect(-1 - piece.x, -1 - piece.y, corners.width + 2, corners.height + 2)
            readonly property real radius: corners.cornerRadius + 1
            readonly property real blur: 1
            readonly property color colorStart: corners.color
            readonly property color colorEnd: corners.color
            readonly property real outside: 1

            fragmentShader: "qrc:/velmo/widgets/shaders/roundedbox.frag.qsb"
        }
    }
}
