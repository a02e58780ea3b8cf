import QtQuick
import Velmo

// The round icon button, in three looks:
// - Overlay: over video; a faint white fill and ring, white with a black icon under the mouse; it
//   takes no keyboard focus.
// - Glass: over a picture; translucent black with a faint ring, the icon in the accent colour while
//   `active`; focused, white with a black icon.
// - Arrow: a slide's previous/next control; like Glass, and the change to the focused look is
//   immediate.
AppButton {
    id: button

    enum Look { Overlay, Glass, Arrow }

    property int look: CircleButton.Glass
    property string glyph
    property string label
    property real iconSize: 19
    property bool active: false
    property real diameter: look === CircleButton.Overlay ? 38 : 36
    readonly property bool overlay: look === CircleButton.Overlay
    readonly property bool lit: overlay ? hovered : keyFocus

    implicitWidth: diameter
    implicitHeight: diameter
    hoverEnabled: overlay
    focusPolicy: overlay ? Qt.NoFocus : Qt.TabFocus
    text: label

    background: Rectangle {
        radius: width / 2
        color: button.lit ? AppTheme.white : button.overlay ? AppTheme.faintFill : AppTheme.glass
        border.width: 1
        border.color: AppTheme.faintLine
        Behavior on color {
            enabled: button.look !== CircleButton.Arrow
            ColorAnimation { duration: 140 }
        }
    }
    contentItem: Icon {
        name: button.glyph
        size: button.iconSize
        color: button.lit ? AppTheme.black : button.active ? AppTheme.accent : AppTheme.white
    }
}
