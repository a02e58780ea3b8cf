import QtQuick
import Velmo

// The icon-and-label button, in three looks:
// - Main: the accent gradient with white content and a soft red glow; focused, white with black
//   content; disabled, an outline with muted content that ignores taps. With `glowWhenFocused`
//   the glow belongs to the focused look instead (a slide's play control).
// - Ghost: the surface colour with a thin edge and secondary-text content; focused, white.
// - Pill: a round-ended pill, the accent colour when `primary` and the surface colour otherwise,
//   white content; under the mouse or focused, white with black content.
AppButton {
    id: button

    enum Look { Main, Ghost, Pill }

    property int look: ActionButton.Main
    property string glyph
    property bool primary: false
    property bool glowWhenFocused: false
    property bool autofocus: false
    property int duration: look === ActionButton.Pill ? 140 : 150
    readonly property bool pill: look === ActionButton.Pill
    readonly property bool lit: enabled && (keyFocus || (pill && hovered))
    readonly property bool gradientShown: look === ActionButton.Main && enabled && !lit
    readonly property real radius: pill ? height / 2 : 10
    readonly property color tone: lit ? AppTheme.black
                                : !enabled ? AppTheme.textMuted
                                : look === ActionButton.Ghost ? AppTheme.textSecondary
                                : AppTheme.white

    implicitHeight: pill ? 40 : 42
    leftPadding: pill ? 16 : 14
    rightPadding: pill ? 18 : 16
    hoverEnabled: true
    Component.onCompleted: if (autofocus) forceActiveFocus()

    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: button.radius
            blur: 18
            offsetY: 4
            color: AppTheme.accentGlow
            visible: opacity > 0
            opacity: button.look === ActionButton.Main && button.enabled
                     && (button.glowWhenFocused ? button.lit : !button.lit) ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: button.duration } }
        }
        Rectangle {
            anchors.fill: parent
            radius: button.radius
            color: button.lit ? AppTheme.white
                 : !button.enabled ? "transparent"
                 : button.look === ActionButton.Ghost ? AppTheme.surface
                 : button.pill && button.primary ? AppTheme.accent
                 : button.pill ? AppTheme.surface : AppTheme.accent
            border.width: button.look === ActionButton.Ghost || !button.enabled ? 1 : 0
            border.color: button.lit ? AppTheme.white : AppTheme.line
            Behavior on color { ColorAnimation { duration: button.duration } }
        }
        AccentFill {
            anchors.fill: parent
            radius: button.radius
            opacity: button.gradientShown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: button.duration } }
        }
    }
    contentItem: Row {
        spacing: 6
        Icon {
            name: button.glyph
            size: button.look === ActionButton.Main ? 22 : button.pill ? 19 : 20
            color: button.tone
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            text: button.text
            font: button.look === ActionButton.Main ? AppTheme.ug(14.5, 700)
                : button.pill ? AppTheme.ug(14, 600) : AppTheme.ug(13.5, 600)
            color: button.tone
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
    }
}
