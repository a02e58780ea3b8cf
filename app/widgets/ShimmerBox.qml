import QtQuick
import QtQuick.Shapes
import Velmo

// Placeholder with a bright band that travels left to right every 1400 ms, in every text
// direction: the band is drawn in the box's own coordinates, which mirroring never touches, while
// the box itself is placed like the content it stands for (mirrored in the right-to-left layout).
Item {
    id: box

    property real radius: 0
    // Every placeholder follows the one shared clock, so the frames drawn do not grow with their
    // number; a placeholder that is not on screen leaves the clock.
    readonly property bool animating: visible && width > 0
    readonly property real t: animating ? ShimmerClock.phase : 0

    implicitWidth: parent ? parent.width : 0
    implicitHeight: parent ? parent.height : 0

    property bool joined: false
    function follow() {
        if (joined === animating)
            return
        joined = animating
        if (joined)
            ShimmerClock.join()
        else
            ShimmerClock.leave()
    }
    onAnimatingChanged: follow()
    Component.onCompleted: follow()
    Component.onDestruction: if (joined) ShimmerClock.leave()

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
                GradientStop { position: 0.15; color: AppTheme.shimmerBase }
                GradientStop { position: 0.5; color: AppTheme.shimmerBand }
                GradientStop { position: 0.85; color: AppTheme.shimmerBase }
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
