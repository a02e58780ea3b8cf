import QtQuick
import QtQuick.Controls.Basic
import Velmo

// One-line bar with the first announcement; opens the list of all of them.
AppButton {
    id: bar

    height: 40
    hoverEnabled: true
    padding: 8

    background: Rectangle {
        radius: 12
        color: bar.activeFocus ? "white" : bar.hovered ? "#1FFFFFFF" : AppTheme.surface
        border.width: 1
        border.color: bar.hovered || bar.activeFocus ? "#66F3C24C" : AppTheme.line
        Behavior on color { ColorAnimation { duration: 160 } }
        Behavior on border.color { ColorAnimation { duration: 160 } }
    }
    contentItem: Item {
        Rectangle {
            id: badge
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 24; height: 24; radius: 6
            color: "#26F3C24C"
            Icon { anchors.centerIn: parent; name: "campaign"; size: 16; color: AppTheme.gold }
        }
        AppText {
            anchors.left: badge.right
            anchors.leftMargin: 10
            anchors.right: chevron.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: AppTheme.rtl(bar.text)
            font: AppTheme.ug(13)
            color: bar.activeFocus ? "black" : AppTheme.textSecondary
            Accessible.ignored: true
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_left"; size: 20
            color: bar.activeFocus ? "black" : AppTheme.textMuted
        }
    }
}
