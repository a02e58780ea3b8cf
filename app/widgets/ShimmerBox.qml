import QtQuick
import Velmo

// Placeholder with a bright band that travels left to right every 1400 ms, in every text
// direction: the band is drawn in the box's own coordinates, which mirroring never touches, while
// the box itself is placed like the content it stands for (mirrored in the right-to-left layout).
// One small shader draws box and band, so a step of the clock changes one value per placeholder
// and nothing is rebuilt.
ShaderEffect {
    id: box

    property real radius: 0
    // Every placeholder follows the one shared clock, so the frames drawn do not grow with their
    // number; a placeholder that is not on screen leaves the clock.
    readonly property bool animating: visible && width > 0
    readonly property real phase: animating ? ShimmerClock.phase : 0
    readonly property size itemSize: Qt.size(width, height)
    readonly property color base: AppTheme.shimmerBase
    readonly property color band: AppTheme.shimmerBand

    implicitWidth: parent ? parent.width : 0
    implicitHeight: parent ? parent.height : 0
    vertexShader: "qrc:/velmo/widgets/shaders/shimmer.vert.qsb"
    fragmentShader: "qrc:/velmo/widgets/shaders/shimmer.frag.qsb"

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

    // The software renderer draws no shaders: there the band runs across a plain gradient.
    Loader {
        anchors.fill: parent
        active: box.GraphicsInfo.api === GraphicsInfo.Software
        // Loader makes its item in a context of its own, which a bound component refuses (Qt 6.4).
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            radius: box.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 1.3 * box.phase + 0.06; color: box.base }
                GradientStop { position: 1.3 * box.phase + 0.2; color: box.band }
                GradientStop { position: 1.3 * box.phase + 0.34; color: box.base }
            }
        }
    }
}
