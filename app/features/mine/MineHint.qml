import QtQuick
import Velmo

// Stands in for an empty row: a rounded box with a centred, muted line.
Rectangle {
    id: hint

    property string text

    height: 64
    radius: 12
    color: AppTheme.surface
    border.width: 1
    border.color: AppTheme.line

    AppText {
        anchors.fill: parent
        anchors.margins: 12
        horizontalAlignment: Text.AlignHCenter
        text: hint.text
        color: AppTheme.textMuted
    }
}
