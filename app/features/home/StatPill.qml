import QtQuick
import Velmo

// A count with its word: the number reads left to right, the word follows it.
Rectangle {
    property int number
    property string label

    width: row.width + 20
    height: 28
    radius: 14
    color: AppTheme.surface
    border.width: 1
    border.color: AppTheme.line
    Accessible.role: Accessible.StaticText
    Accessible.name: number + " " + label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Ltr { value: String(parent.parent.number); font: AppTheme.ug(13.5, 700); anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
        AppText { text: parent.parent.label; font: AppTheme.ug(12); color: AppTheme.textMuted; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
    }
}
