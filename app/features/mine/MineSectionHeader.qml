import QtQuick
import Velmo

// A short accent bar, the section's title and its count.
Row {
    id: header

    property string title
    property int count

    spacing: 8
    height: 30
    Accessible.role: Accessible.Heading
    Accessible.name: title + " " + count

    AccentFill { width: 4; height: 18; radius: 2; anchors.verticalCenter: parent.verticalCenter }
    AppText {
        text: header.title
        textStyle: AppTheme.titleMedium
        font.weight: Font.Bold
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
    Ltr {
        value: String(header.count)
        font: AppTheme.ug(13)
        color: AppTheme.textMuted
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
}
