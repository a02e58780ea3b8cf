import QtQuick
import Velmo

// Soft shadow under a poster: black at rest, an accent glow while `lit`. At rest it is a picture
// of the same shadow (tools/shadow/make_card_shadow.py, made for these values): the shader would
// otherwise shade every pixel of every card's shadow in every frame of a scroll. The shader takes
// over while the card is lit or on its way back, and is only made for a card that has been lit:
// most never are.
Item {
    id: glow

    property bool lit: false
    readonly property real restBlur: 14
    readonly property real restOffsetY: 5
    readonly property real restSpread: Math.ceil(restBlur * 1.5)
    property bool everLit: false
    property bool shaderShown: false

    onLitChanged: if (lit) everLit = true

    BorderImage {
        x: -glow.restSpread
        y: glow.restOffsetY - glow.restSpread
        width: glow.width + 2 * glow.restSpread
        height: glow.height + 2 * glow.restSpread
        visible: !glow.shaderShown
        source: "qrc:/assets/shadows/card_rest.png"
        border { left: 64; top: 64; right: 64; bottom: 64 }
    }
    Loader {
        active: glow.everLit
        // Loader makes its item in a context of its own, which a bound component refuses (Qt 6.4).
        // qmllint disable unqualified
        sourceComponent: SoftShadow {
            // Starts at rest, so the first activation animates like every later one.
            property bool lit: false
            Component.onCompleted: lit = Qt.binding(() => glow.lit)
            visible: lit || blur !== glow.restBlur || offsetY !== glow.restOffsetY
            onVisibleChanged: glow.shaderShown = visible
            width: glow.width
            height: glow.height
            radius: 10
            blur: lit ? 22 : glow.restBlur
            offsetY: lit ? 8 : glow.restOffsetY
            color: lit ? AppTheme.accentGlow : AppTheme.shadow
            Behavior on color { ColorAnimation { duration: 170 } }
            Behavior on blur { NumberAnimation { duration: 170 } }
            Behavior on offsetY { NumberAnimation { duration: 170 } }
        }
    }
}
