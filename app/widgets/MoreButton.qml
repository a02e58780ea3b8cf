import QtQuick
import Velmo

// "تېخىمۇ كۆپ" with a chevron towards the reading end.
AppButton {
    id: button

    // The row it opens, so a screen reader tells the "more" controls apart.
    property string rowTitle

    text: "تېخىمۇ كۆپ"
    Accessible.name: rowTitle !== "" ? rowTitle + " " + text : text
    padding: 4
    leftPadding: 10
    rightPadding: 6

    background: FocusLook {
        focused: button.keyFocus
        radius: 8
        idleBorder: AppTheme.mutedLine
        duration: 140
    }
    contentItem: Row {
        spacing: 2
        AppText {
            text: button.text
            Accessible.ignored: true
            font: AppTheme.ug(12.5)
            color: button.keyFocus ? AppTheme.black : AppTheme.textMuted
            anchors.verticalCenter: parent.verticalCenter
        }
        Icon {
            name: "chevron_left"
            size: 18
            color: button.keyFocus ? AppTheme.black : AppTheme.textMuted
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
