import QtQuick
import Velmo

// The accent gradient of buttons, badges and marks: from the top-left to the bottom-right corner,
// on a rounded box with smooth edges. Placed under a control's content, filling it.
ShaderEffect {
    property real radius: 0
    property color colorStart: AppTheme.accentStart
    property color colorEnd: AppTheme.accentEnd

    readonly property size itemSize: Qt.size(width, height)
    readonly property rect box: Qt.rect(0, 0, width, height)
    readonly property real blur: 1
    readonly property real outside: 0

    fragmentShader: "qrc:/velmo/widgets/shaders/roundedbox.frag.qsb"
}
