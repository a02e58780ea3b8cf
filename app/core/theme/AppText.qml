import QtQuick
import Velmo

// Text in a theme style that a screen reader can read. Use it for every text the viewer reads.
Text {
    id: control

    property var textStyle: AppTheme.bodyMedium

    font: textStyle.font
    color: textStyle.hasColor ? textStyle.color : AppTheme.text
    // The proportional line height only makes sense between wrapped lines.
    lineHeightMode: Text.ProportionalHeight
    lineHeight: wrapMode === Text.NoWrap ? 1.0 : textStyle.lineHeight
    // Explicit, so Uyghur and Latin texts line up at the start edge alike.
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    textFormat: Text.PlainText

    Accessible.role: Accessible.StaticText
    Accessible.name: text.replace(/[\u200F\u2066-\u2069]/g, "")
}
