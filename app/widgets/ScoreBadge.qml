import QtQuick
import Velmo

// Score badge: star and score in gold, outlined in gold.
Rectangle {
    id: badge

    property string text

    width: row.width + 10
    height: 20
    radius: 6
    color: AppTheme.badgeFill
    border.width: 1
    border.color: AppTheme.gold
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
        LayoutMirroring.enabled: false
        Icon { name: "star"; size: 12; color: AppTheme.gold; anchors.verticalCenter: parent.verticalCenter }
        Ltr { value: badge.text; font: AppTheme.ug(11, 700); color: AppTheme.gold; anchors.verticalCenter: parent.verticalCenter }
    }
}
