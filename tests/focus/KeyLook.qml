import QtQuick
import Velmo

// Two real chips in a line and an empty area to click or touch; the first chip can be hidden, so
// that the focus moves on by itself.
Item {
    width: 800
    height: 480

    ChoiceChip { objectName: "first"; x: 100; y: 100; label: "first" }
    ChoiceChip { objectName: "second"; x: 300; y: 100; label: "second" }
}
