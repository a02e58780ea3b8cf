import QtQuick
import Velmo

// Rounds the corners of what lies beneath it by painting the background colour around a rounded
// box of its own size. Cheaper than clipping through a layer; needs a plain background.
ShaderEffect {
    property real cornerRadius: 0
    property color color: AppTheme.background

    readonly property size itemSize: Qt.size(width, height)
    // One pixel past the item, so its straight edges stay untouched.
    readonly property rect box: Qt.rect(-1, -1, width + 2, height + 2)
    readonly property real radius: cornerRadius + 1
    readonly property real blur: 1
    readonly property color colorStart: color
    readonly property color colorEnd: color
    readonly property real outside: 1

    fragmentShader: "qrc:/velmo/widgets/shaders/roundedbox.frag.qsb"
}
