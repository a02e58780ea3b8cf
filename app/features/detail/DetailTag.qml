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
    color: accent ? AppTheme.accentFaint : gold ? AppTheme.goldFaint : AppTheme.surface
    border.width: 1
    border.color: AppTheme.alpha(tone, 0.4)
    Ltr {
        id: label
        anchors.centerIn: parent
        value: tag.text
        font: AppTheme.ug(11)
        color: tag.tone
    }
}
