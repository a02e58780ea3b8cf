import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Scroll bar of the theme: 5 wide, rounded, white at 24 %.
ScrollBar {
    id: bar
    width: 9
    Accessible.name: "سىيرىغۇچ"
    padding: 2
    contentItem: Rectangle {
        implicitWidth: 5
        radius: 4
        color: AppTheme.track
        opacity: bar.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
