import QtQuick
import Velmo

// A count over its word, aligned to the end side; the count reads left to right.
Column {
    id: stat

    property int count
    property string label
    property bool tv: false

    spacing: 2
    Accessible.role: Accessible.StaticText
    Accessible.name: count + " " + label

    Ltr {
        anchors.right: parent.right
        value: String(stat.count)
        font: AppTheme.ug(stat.tv ? 22 : 17, 800, false)
        color: AppTheme.accent
        Accessible.ignored: true
    }
    AppText {
        anchors.right: parent.right
        text: stat.label
        font: AppTheme.ug(11.5)
        color: AppTheme.textMuted
        Accessible.ignored: true
    }
}
