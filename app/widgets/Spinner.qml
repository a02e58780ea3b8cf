import QtQuick
import QtQuick.Shapes
import Velmo

// A small circular progress spinner.
Item {
    id: spinner

    property color color: AppTheme.accent
    property real strokeWidth: 2.5
    property bool running: visible

    implicitWidth: 22
    implicitHeight: 22
    Accessible.role: Accessible.Animation
    Accessible.name: "يۈكلىنىۋاتىدۇ"

    Shape {
        anchors.fill: parent
        RotationAnimation on rotation {
            from: 0; to: 360; duration: 900
            loops: Animation.Infinite
            // A spinner out of sight must not keep the window drawing.
            running: spinner.running && spinner.visible
        }
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: spinner.width / 2 - spinner.strokeWidth
                radiusY: spinner.height / 2 - spinner.strokeWidth
                startAngle: 0
                sweepAngle: 270
            }
        }
    }
}
