import QtQuick
import Velmo

// A small outlined label on a slide; counts read left to right ("12 قىسىم").
Rectangle {
    id: pill

    property string text
    property bool gold: false
    property bool accent: false
    readonly property color tone: accent ? AppTheme.accent : gold ? AppTheme.gold : AppTheme.textDim

    width: label.width + 14
    height: 22
    radius: 7
    color: AppTheme.alpha(AppTheme.black, 0.45)
    border.width: 1
    border.color: AppTheme.alpha(tone, 0.45)
    Ltr {
        id: label
        anchors.centerIn: parent
        value: pill.text
        font: AppTheme.ug(12, 600)
        color: pill.tone
    }
}
