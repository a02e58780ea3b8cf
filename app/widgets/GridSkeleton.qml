pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// A grid of card placeholders sized like the result grid that is on its way.
Item {
    id: sk

    property int columns: 3
    property real sidePadding: 16
    property int rows: 3
    // Tile width follows the area the skeleton fills, like the result grid it stands for.
    readonly property real windowWidth: width > 0 ? width : (Window.window ? Window.window.width : 0)
    readonly property real tileWidth: Math.max(0, (windowWidth - 2 * sidePadding - 12 * (columns - 1)) / Math.max(1, columns))

    clip: true

    Grid {
        x: sk.sidePadding
        y: 12
        columns: Math.max(1, sk.columns)
        columnSpacing: 12
        rowSpacing: 14

        // Placeholders exist only while the skeleton shows: a screen keeps its skeleton for the
        // next load, and each placeholder is a shader effect with state of its own.
        Repeater {
            model: sk.visible ? Math.max(1, sk.columns) * sk.rows : 0
            Column {
                width: sk.tileWidth
                height: sk.tileWidth / 0.62
                spacing: 8
                ShimmerBox { width: sk.tileWidth; height: parent.height - 20; radius: 10 }
                ShimmerBox { anchors.left: parent.left; width: Math.min(0.7 * sk.tileWidth, 110); height: 12; radius: 6 }
            }
        }
    }
}
