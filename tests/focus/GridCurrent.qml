import QtQuick

// A grid that holds the focus scope of its cards and keeps a current cell (the first); any cell
// can be hidden, and more titles can arrive at its end.
Item {
    width: 800
    height: 480

    property int hiddenCell: -1
    property alias count: grid.model

    GridView {
        id: grid
        objectName: "grid"
        anchors.fill: parent
        cellWidth: 200
        cellHeight: 120
        focus: true
        model: 12
        delegate: Item {
            id: cell
            required property int index
            objectName: "cell" + index
            width: grid.cellWidth
            height: grid.cellHeight
            visible: index !== grid.parent.hiddenCell
            FocusBox {
                objectName: "card" + cell.index
                x: 10; y: 10; width: 180; height: 100
            }
        }
    }
}
