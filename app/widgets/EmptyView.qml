import QtQuick
import Velmo

// Nothing to list: an icon above a message, both muted.
Item {
    id: view

    property string message
    property string icon: "inbox"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        spacing: 10
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: view.icon; size: 44; color: AppTheme.textMuted }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: view.message
            color: AppTheme.textMuted
        }
    }
}
