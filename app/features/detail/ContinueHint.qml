import QtQuick
import Velmo

// "Continue episode N from mm:ss", opening the player there.
AppButton {
    id: hint

    property int episode
    property string time

    height: 34
    leftPadding: 10
    rightPadding: 12
    text: episode + "-قىسىمدىن داۋاملاشتۇرۇش " + time

    background: FocusLook { focused: hint.keyFocus; radius: 9; idleFill: AppTheme.veil; idleBorder: AppTheme.goldFaint }
    contentItem: Row {
        spacing: 6
        Icon { name: "history"; size: 17; color: hint.keyFocus ? AppTheme.black : AppTheme.gold; anchors.verticalCenter: parent.verticalCenter }
        AppText {
            text: AppTheme.isolateLtr(String(hint.episode)) + "-قىسىمدىن داۋاملاشتۇرۇش"
            font: AppTheme.ug(12.5)
            color: hint.keyFocus ? AppTheme.black : AppTheme.textSecondary
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        Ltr {
            value: hint.time
            font: AppTheme.ug(12.5, 700)
            color: hint.keyFocus ? AppTheme.black : AppTheme.gold
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
    }
}
