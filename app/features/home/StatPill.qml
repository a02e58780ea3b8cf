import QtQuick
import Velmo

// A count with its word: the number reads left to right, the word follows it.
Rectangle {
    id: pill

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
        Ltr { value: String(pill.number); font: AppTheme.ug(13.5, 700); anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
        AppText { text: pill.label; font: AppTheme.ug(12); color: AppTheme.textMuted; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
    }
}
