import QtQuick
import Velmo

// The one-time notice that nothing the viewer does will be kept on this device.
Rectangle {
    id: bar

    property StoreNotice notice: StoreNotice {}

    visible: opacity > 0
    opacity: notice.shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
    // The window's, not the parent's: the loader that holds the bar takes the bar's size.
    width: Math.min(Window.width > 0 ? Window.width - 32 : 560, 560)
    height: row.implicitHeight + 24
    radius: 12
    color: AppTheme.raised
    border.color: AppTheme.line
    Accessible.role: Accessible.AlertMessage
    Accessible.name: notice.text

    Row {
        id: row

        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Icon {
            id: mark

            anchors.verticalCenter: parent.verticalCenter
            name: "warning"
            size: 20
            color: AppTheme.gold
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - mark.width - close.width - 2 * parent.spacing
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            text: bar.notice.text
            textStyle: AppTheme.bodyMedium
        }
        AppButton {
            id: close

            anchors.verticalCenter: parent.verticalCenter
            text: "ياپ"
            padding: 6
            onClicked: bar.notice.dismiss()
            background: FocusLook {
                focused: close.keyFocus
                radius: 8
            }
            contentItem: Icon {
                name: "close"
                size: 18
                color: close.keyFocus ? AppTheme.black : AppTheme.textSecondary
            }
        }
    }
}
