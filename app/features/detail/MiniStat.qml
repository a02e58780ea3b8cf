import QtQuick
import Velmo

// A muted icon with a count that reads left to right.
Row {
    property string icon
    property string text
    property string label

    spacing: 5
    Accessible.role: Accessible.StaticText
    Accessible.name: text + " " + label
    Icon { name: parent.icon; size: 16; color: AppTheme.textMuted; anchors.verticalCenter: parent.verticalCenter }
    Ltr { value: parent.text; font: AppTheme.ug(12.5); color: AppTheme.textMuted; anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
}
