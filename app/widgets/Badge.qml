import QtQuick
import Velmo

// Episode-count badge: glyph and number on translucent black.
Rectangle {
    id: badge

    property string icon: "video_library"
    property string text

    width: row.width + 10
    height: 20
    radius: 6
    color: AppTheme.badgeFill
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        LayoutMirroring.enabled: false
        Icon { name: badge.icon; size: 12; color: AppTheme.white; anchors.verticalCenter: parent.verticalCenter }
        Ltr { value: badge.text; font: AppTheme.ug(11, 700); color: AppTheme.white; anchors.verticalCenter: parent.verticalCenter }
    }
}
