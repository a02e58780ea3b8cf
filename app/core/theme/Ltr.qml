import QtQuick
import Velmo

// A run that reads left to right inside the right-to-left interface: numbers, times, counts,
// scores and Latin brand text.
AppText {
    property string value

    text: AppTheme.isolateLtr(value)
    elide: Text.ElideNone
    Accessible.name: value
}
