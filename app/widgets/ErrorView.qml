import QtQuick
import Velmo

// A load failed: the message and a retry control. Knows nothing about what failed.
Item {
    id: view

    property string message: "يۈكلىنىش مەغلۇپ بولدى"
    signal retry()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64; height: 64; radius: 32
            color: AppTheme.surface
            Icon { anchors.centerIn: parent; name: "wifi_off"; size: 30; color: AppTheme.textMuted }
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: view.message
            textStyle: AppTheme.bodyMedium
            color: AppTheme.textSecondary
        }
        AppButton {
            id: retryButton

            anchors.horizontalCenter: parent.horizontalCenter
            text: "قايتا سىناش"
            padding: 10
            leftPadding: 18
            rightPadding: 18
            onClicked: view.retry()

            background: FocusLook {
                focused: retryButton.keyFocus
                radius: 10
                idleFill: AppTheme.accentSoft
                idleBorder: AppTheme.accent
            }
            contentItem: Row {
                spacing: 8
                Icon {
                    name: "refresh"; size: 18
                    color: retryButton.keyFocus ? AppTheme.black : AppTheme.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppText {
                    text: retryButton.text
                    Accessible.ignored: true
                    textStyle: AppTheme.titleMedium
                    color: retryButton.keyFocus ? AppTheme.black : AppTheme.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
