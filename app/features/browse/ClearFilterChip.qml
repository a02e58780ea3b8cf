import QtQuick
import Velmo

// Removes the chosen filter: "all" with a small close mark, on the card colour with a thin edge;
// focused, white with black content.
AppButton {
    id: chip

    text: "ھەممىسى"
    Accessible.name: "سۈزگۈچنى تازىلاش"
    implicitHeight: 30
    leftPadding: 12
    rightPadding: 10
    hoverEnabled: true

    background: FocusLook {
        focused: chip.keyFocus
        radius: 8
        idleFill: chip.hovered ? AppTheme.raised : AppTheme.surface
    }
    contentItem: Row {
        spacing: 4
        AppText {
            text: chip.text
            font: AppTheme.ug(12.5)
            color: chip.keyFocus ? AppTheme.black : AppTheme.textSecondary
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        Icon {
            name: "close"
            size: 15
            color: chip.keyFocus ? AppTheme.black : AppTheme.textMuted
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
