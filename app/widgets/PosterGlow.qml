import QtQuick
import Velmo

// Soft shadow under a poster: black at rest, an accent glow while `lit`. At rest it is two faint
// rounded rings that batch with the other cards' shapes; the blurred shadow, which software
// rendering pays for pixel by pixel, shows only while a card is lit or fading back.
Item {
    id: glow

    property bool lit: false
    readonly property real restBlur: 14
    readonly property real restOffset: 5

    Rectangle {
        visible: !soft.visible
        x: -3
        y: glow.restOffset - 3
        width: glow.width + 6
        height: glow.height + 6
        radius: 13
        color: "transparent"
        border.width: 3
        border.color: AppTheme.alpha(AppTheme.shadow, 0.2)
    }
    Rectangle {
        visible: !soft.visible
        x: -7
        y: glow.restOffset - 7
        width: glow.width + 14
        height: glow.height + 14
        radius: 17
        color: "transparent"
        border.width: 4
        border.color: AppTheme.alpha(AppTheme.shadow, 0.08)
    }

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
