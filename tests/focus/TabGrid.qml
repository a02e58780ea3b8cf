import QtQuick

// A catalogue-like grid under a control: cells taller than the grid's own height, delegates
// reused, a mirrored layout; each card asks its grid to show it when focused.
Item {
    width: 800
    height: 480
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    FocusBox { objectName: "first"; x: 20; y: 10; width: 120; height: 40 }

    GridView {
        id: grid
        objectName: "grid"
        x: 0; y: 80; width: 800; height: 300
        cellWidth: width / 5
        cellHeight: 340
        reuseItems: true
        cacheBuffer: cellHeight
        clip: true
        focus: true
        model: 40
        delegate: Item {
            id: cell
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            FocusBox {
                objectName: "card" + cell.index
                x: 8; y: 8; width: grid.cellWidth - 16; height: 300
                onActiveFocusChanged: if (activeFocus) grid.positionViewAtIndex(cell.index, GridView.Contain)
            }
        }
    }
}
