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

    // Made the first time the card lights up, and kept: most cards never do, and each shadow is
    // a shader effect with state of its own.
    property bool wanted: false
    onLitChanged: if (lit) wanted = true

    Loader {
        anchors.fill: parent
        active: glow.wanted
        // Loader makes its item in a context of its own, which a bound component refuses (Qt 6.4).
        // qmllint disable unqualified
        sourceComponent: SoftShadow {
            // Made at rest, then lit, so the first glow grows as every later one does.
            property bool made: false
            Component.onCompleted: made = true
            readonly property bool on: glow.lit && made

            visible: on || blur > glow.restBlur + 0.01
            radius: 10
            blur: on ? 22 : glow.restBlur
            offsetY: on ? 8 : glow.restOffset
            color: on ? AppTheme.accentGlow : AppTheme.shadow
            Behavior on color { ColorAnimation { duration: 170 } }
            Behavior on blur { NumberAnimation { duration: 170 } }
            Behavior on offsetY { NumberAnimation { duration: 170 } }
        }
    }
}
