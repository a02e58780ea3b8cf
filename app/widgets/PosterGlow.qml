import QtQuick
import Velmo

// An accent glow under a poster while `lit`, fading back to a soft black shadow. At rest nothing
// is drawn: on the near-black pages a resting shadow moved no pixel by more than a level or two,
// and every card paid for its shapes in each frame a scroll draws.
Item {
    id: glow

    property bool lit: false
    readonly property real restBlur: 14
    readonly property real restOffset: 5

    SoftShadow {
        id: soft

        anchors.fill: parent
        visible: glow.lit || blur > glow.restBlur + 0.01
        radius: 10
        blur: glow.lit ? 22 : glow.restBlur
        offsetY: glow.lit ? 8 : glow.restOffset
        color: glow.lit ? AppTheme.accentGlow : AppTheme.shadow
        Behavior on color { ColorAnimation { duration: 170 } }
        Behavior on blur { NumberAnimation { duration: 170 } }
        Behavior on offsetY { NumberAnimation { duration: 170 } }
    }
}
