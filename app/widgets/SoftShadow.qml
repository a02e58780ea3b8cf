import QtQuick
import Velmo

// A soft shadow or glow under a rounded box: laid over the box it belongs to (same size), drawn
// below it, spilling past its edges by the blur.
Item {
    id: shadow

    property real radius: 0
    property real blur: 16
    property color color: AppTheme.shadow
    property real offsetX: 0
    property real offsetY: 0

    ShaderEffect {
        readonly property real spread: Math.ceil(shadow.blur * 1.5)
        readonly property size itemSize: Qt.size(width, height)
        readonly property rect box: Qt.rect(spread, spread, shadow.width, shadow.height)
        readonly property real radius: shadow.radius
        readonly property real blur: shadow.blur
        readonly property color colorStart: shadow.color
        readonly property color colorEnd: shadow.color
        readonly property real outside: 0

        x: shadow.offsetX - spread
        y: shadow.offsetY - spread
        width: shadow.width + 2 * spread
        height: shadow.height + 2 * spread
        fragmentShader: "qrc:/velmo/widgets/shaders/roundedbox.frag.qsb"
    }
}
