import QtQuick
import Velmo

// One-line bar with the first announcement; opens the list of all of them.
AppButton {
    id: bar

    height: 40
    hoverEnabled: true
    padding: 8

    background: Rectangle {
        radius: 12
        color: bar.keyFocus ? AppTheme.white : bar.hovered ? AppTheme.hoverFill : AppTheme.surface
        border.width: 1
        border.color: bar.hovered || bar.keyFocus ? AppTheme.goldLine : AppTheme.line
        Behavior on color { ColorAnimation { duration: 160 } }
        Behavior on border.color { ColorAnimation { duration: 160 } }
    }
    contentItem: Item {
        Rectangle {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 24; height: 24; radius: 6
            color: AppTheme.goldFaint
            Icon { anchors.centerIn: parent; name: "campaign"; size: 16; color: AppTheme.gold }
        }
        AppText {
            anchors.left: parent.left
            anchors.leftMargin: 34
            anchors.right: parent.right
            anchors.rightMargin: 26
            anchors.verticalCenter: parent.verticalCenter
            text: AppTheme.rtl(bar.text)
            font: AppTheme.ug(13)
            color: bar.keyFocus ? AppTheme.black : AppTheme.textSecondary
            Accessible.ignored: true
        }
        Icon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_left"; size: 20
            color: bar.keyFocus ? AppTheme.black : AppTheme.textMuted
        }
    }
}
