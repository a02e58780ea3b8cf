import QtQuick
import Velmo

// Soft shadow under a poster: black at rest, an accent glow while `lit`.
SoftShadow {
    property bool lit: false

    radius: 10
    blur: lit ? 22 : 14
    offsetY: lit ? 8 : 5
    color: lit ? AppTheme.accentGlow : AppTheme.shadow
    Behavior on color { ColorAnimation { duration: 170 } }
    Behavior on blur { NumberAnimation { duration: 170 } }
    Behavior on offsetY { NumberAnimation { duration: 170 } }
}
