import QtQuick
import Velmo

// A count over its word, aligned to the end side; the count reads left to right.
Column {
    id: stat

    property int count
    property string label

    spacing: 2
    Accessible.role: Accessible.StaticText
    Accessible.name: count + " " + label

    Ltr {
        anchors.right: parent.right
        value: String(stat.count)
        textStyle: AppTheme.figure
        color: AppTheme.accent
        Accessible.ignored: true
    }
    AppText {
        anchors.right: parent.right
        text: stat.label
        textStyle: AppTheme.labelSmall
        Accessible.ignored: true
    }
}
