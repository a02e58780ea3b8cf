import QtQuick
import QtQuick.Shapes

// Placeholder with a bright band that travels left to right every 1400 ms, in every text
// direction (the band's geometry is never mirrored).
Item {
    id: box

    property real radius: 0
    property real t: 0

    implicitWidth: parent ? parent.width : 0
    implicitHeight: parent ? parent.height : 0
    LayoutMirroring.enabled: false

    NumberAnimation on t {
        from: 0
        to: 1
        duration: 1400
        loops: Animation.Infinite
        running: box.visible && box.width > 0
    }

    Shape {
        anchors.fill: parent

        ShapePath {
            id: outline

            readonly property real w: box.width
            readonly property real h: box.height
            readonly property real r: Math.max(0, Math.min(box.radius, w / 2, h / 2))

            strokeWidth: -1
            strokeColor: "transparent"
            // Axis from (2.6t - 1, -0.5) to (2.6t - 0.2, 0.6) in box coordinates -1..1.
            fillGradient: LinearGradient {
                x1: (2.6 * box.t) * box.width / 2
                y1: 0.25 * box.height
                x2: (2.6 * box.t + 0.8) * box.width / 2
                y2: 0.8 * box.height
                GradientStop { position: 0.15; color: "#17171F" }
                GradientStop { position: 0.5; color: "#23232F" }
                GradientStop { position: 0.85; color: "#17171F" }
            }

            startX: r; startY: 0
            PathLine { x: box.width - outline.r; y: 0 }
            PathArc { x: box.width; y: outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: box.width; y: box.height - outline.r }
            PathArc { x: box.width - outline.r; y: box.height; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.r; y: box.height }
            PathArc { x: 0; y: box.height - outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: 0; y: outline.r }
            PathArc { x: outline.r; y: 0; radiusX: outline.r; radiusY: outline.r }
        }
    }
}
