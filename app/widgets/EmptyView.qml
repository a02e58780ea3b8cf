import QtQuick
import Velmo

// Nothing to list: an icon above a message, both muted.
Item {
    property string message
    property string icon: "inbox"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        spacing: 10
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: parent.parent.icon; size: 44; color: AppTheme.textMuted }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: parent.parent.message
            color: AppTheme.textMuted
        }
    }
}
