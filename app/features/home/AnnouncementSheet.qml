pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Bottom sheet listing every announcement: title in bold, content muted beneath.
Drawer {
    id: sheet

    property var announcements: []

    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 24, (parent ? parent.height : 600) * 0.8)
    dim: true

    background: Rectangle {
        color: AppTheme.raised
        radius: 18
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 18; color: parent.color }
    }

    Column {
        id: content

        // Sheets live in the overlay, outside the page tree: mirror here as well.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        width: sheet.width
        topPadding: 10
        bottomPadding: 16
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40; height: 4; radius: 2
            color: AppTheme.handle
        }
        Repeater {
            model: sheet.announcements
            Column {
                id: entry
                required property announcementValue modelData
                x: 20
                width: content.width - 40
                spacing: 4
                AppText { width: parent.width; text: AppTheme.rtl(entry.modelData.title); textStyle: AppTheme.titleMedium; font.weight: Font.Bold; wrapMode: Text.Wrap }
                AppText { width: parent.width; text: AppTheme.rtl(entry.modelData.content); textStyle: AppTheme.bodyMedium; color: AppTheme.textMuted; wrapMode: Text.Wrap; lineHeight: 1.7 }
            }
        }
    }
}
