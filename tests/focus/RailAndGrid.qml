import QtQuick

// A side rail at the start (right) edge and a grid of cells beside it, right to left. The grid
// makes cells only for what it shows; the gap between rows is wider than the margin a revealed
// cell gets, so the next row never exists before it is asked for.
Item {
    width: 800
    height: 480
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Column {
        id: rail
        anchors.left: parent.left
        anchors.top: parent.top
        width: 160
        spacing: 10
        Repeater {
            model: 4
            FocusBox { objectName: "rail" + index; width: rail.width; height: 100 }
        }
    }

    GridView {
        anchors.left: rail.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        cellWidth: 160
        cellHeight: 120
        cacheBuffer: 0
        clip: true
        model: 200
        delegate: FocusBox { objectName: "cell" + index; width: 140; height: 80 }
    }
}
