import QtQuick
import Velmo

// A small rounded label; its text reads left to right.
Rectangle {
    id: tag

    property string text
    property bool accent: false
    property bool gold: false
    readonly property color tone: accent ? AppTheme.accent : gold ? AppTheme.gold : AppTheme.textSecondary

    width: label.width + 14
    height: 24
    radius: 7
    color: accent ? "#26E8352A" : gold ? "#26F3C24C" : AppTheme.surface
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.4)
    Ltr {
        id: label
        anchors.centerIn: parent
        value: tag.text
        font: AppTheme.ug(11)
        color: tag.tone
    }
}
