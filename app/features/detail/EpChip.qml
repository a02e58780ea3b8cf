import QtQuick
import QtQuick.Controls.Basic
import Velmo

// One episode: the current one in the brand gradient, locked ones with a lock.
AppButton {
    id: chip

    property int number
    property bool current: false
    property bool locked: false
    property bool playable: true
    property bool tv: false

    width: tv ? 64 : 50
    height: tv ? 46 : 38
    text: String(number)
    Accessible.description: locked ? "قۇلۇپلانغان" : ""
    HoverHandler { cursorShape: chip.playable ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        radius: 10
        color: chip.current ? AppTheme.accent : chip.activeFocus ? "white" : AppTheme.surface
        gradient: chip.current ? brand : null
        border.width: 1
        border.color: chip.current ? AppTheme.accent : chip.activeFocus ? "white" : AppTheme.line
        Behavior on color { ColorAnimation { duration: 140 } }
        AccentGradient { id: brand }
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 2
            LayoutMirroring.enabled: false
            readonly property color tone: chip.current ? "white" : chip.activeFocus ? "black"
                                        : chip.locked ? AppTheme.textMuted : AppTheme.textSecondary
            Icon { visible: chip.locked || !chip.playable; name: "lock"; size: 12; color: parent.tone; anchors.verticalCenter: parent.verticalCenter }
            Ltr { value: String(chip.number); font: AppTheme.ug(chip.tv ? 16 : 14, 600, false); color: parent.tone; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
        }
    }
}
