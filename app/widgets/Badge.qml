import QtQuick
import Velmo

// Episode-count badge: glyph and number on translucent black.
Rectangle {
    property string icon: "video_library"
    property string text

    width: row.width + 10
    height: 20
    radius: 6
    color: "#A6000000"
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        LayoutMirroring.enabled: false
        Icon { name: parent.parent.icon; size: 12; color: "white"; anchors.verticalCenter: parent.verticalCenter }
        Ltr { value: parent.parent.text; font: AppTheme.ug(11, 700, false); color: "white"; anchors.verticalCenter: parent.verticalCenter }
    }
}
