import QtQuick
import Velmo

// One episode, in two looks:
// - Chip (the detail screen): the current episode in the accent gradient; locked or unplayable
//   ones with a lock; focused, white with black text.
// - Strip (the player's strip): the playing episode in the accent gradient; under the mouse a
//   white fill (when not selected) and a black, bold number; it takes no keyboard focus.
// Fill, edge, text colour and weight change over 140 ms.
AppButton {
    id: button

    enum Look { Chip, Strip }

    property int look: EpisodeButton.Chip
    property int number
    property bool current: false
    property bool locked: false
    property bool playable: true
    property bool tv: false
    readonly property bool strip: look === EpisodeButton.Strip
    readonly property bool lit: strip ? hovered : keyFocus
    // In the strip the number under the mouse is black, on the gradient too; a chip keeps the
    // current episode's number white.
    readonly property color tone: strip ? (lit ? AppTheme.black : AppTheme.white)
                                : current ? AppTheme.white
                                : lit ? AppTheme.black
                                : locked ? AppTheme.textMuted : AppTheme.textSecondary

    implicitWidth: strip ? 44 : tv ? 64 : 50
    implicitHeight: strip ? 32 : tv ? 46 : 38
    hoverEnabled: strip
    focusPolicy: strip ? Qt.NoFocus : Qt.TabFocus
    text: String(number)
    Accessible.description: locked || !playable ? "قۇلۇپلانغان" : ""
    HoverHandler { cursorShape: button.playable ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: button.strip ? 8 : 10
            color: button.lit ? AppTheme.white : button.strip ? AppTheme.hoverFill : AppTheme.surface
            Behavior on color { ColorAnimation { duration: 140 } }
        }
        AccentFill {
            anchors.fill: parent
            radius: button.strip ? 8 : 10
            opacity: button.current ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 140 } }
        }
        Rectangle {
            anchors.fill: parent
            radius: button.strip ? 8 : 10
            color: "transparent"
            border.width: 1
            border.color: button.current ? AppTheme.accent
                        : button.lit ? AppTheme.white
                        : button.strip ? AppTheme.faintFill : AppTheme.line
            Behavior on border.color { ColorAnimation { duration: 140 } }
        }
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 2
            LayoutMirroring.enabled: false
            Icon {
                visible: !button.strip && (button.locked || !button.playable)
                name: "lock"
                size: 12
                color: button.tone
                anchors.verticalCenter: parent.verticalCenter
                Behavior on color { ColorAnimation { duration: 140 } }
            }
            Ltr {
                value: String(button.number)
                font: AppTheme.ug(button.strip ? 13 : button.tv ? 16 : 14,
                                  button.strip ? (button.current || button.lit ? 700 : 500) : 600)
                color: button.tone
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
                Behavior on color { ColorAnimation { duration: 140 } }
                Behavior on font.weight { NumberAnimation { duration: 140 } }
            }
        }
    }
}
