import QtQuick
import QtQuick.Controls.Basic
import Velmo

// "تېخىمۇ كۆپ" with a chevron towards the reading end.
AppButton {
    id: button

    text: "تېخىمۇ كۆپ"
    padding: 4
    leftPadding: 10
    rightPadding: 6


    background: FocusLook {
        focused: button.activeFocus
        radius: 8
        idleBorder: "#4D83839A"
        duration: 140
    }
    contentItem: Row {
        spacing: 2
        AppText {
            text: button.text
            Accessible.ignored: true
            font: AppTheme.ug(12.5)
            color: button.activeFocus ? "black" : AppTheme.textMuted
            anchors.verticalCenter: parent.verticalCenter
        }
        Icon {
            name: "chevron_left"
            size: 18
            color: button.activeFocus ? "black" : AppTheme.textMuted
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
