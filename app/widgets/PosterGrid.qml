pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// A grid of poster cards over a list of titles, the full width of its area. Cards are
// `cardWidth` wide, `columnSpacing` apart, inset by `sidePadding` at both sides; every cell is
// tall enough for the whole card and its lift (and at least as tall as the tile ratio asks), plus
// `rowSpacing`. Titles added to the model become new cells; the cards already made stay.
GridView {
    id: grid

    property int columns: 3
    property real cardWidth: 100
    property real columnSpacing: 11
    property real rowSpacing: 16
    property real sidePadding: 16
    // Tile width to height.
    property real tileRatio: 0.62
    readonly property real tileHeight: Math.max(cardWidth / tileRatio, PosterCardMetrics.bandHeight(cardWidth))
    signal open(movieValue movie)

    // Cells split the full width evenly; each card is moved within its cell to its place on the
    // card grid, so the row of cards spans exactly the width between the side insets.
    cellWidth: columns > 0 ? width / columns : width
    cellHeight: tileHeight + rowSpacing
    clip: true
    reuseItems: true
    cacheBuffer: Math.round(cellHeight)
    boundsBehavior: Flickable.DragAndOvershootBounds
    boundsMovement: Flickable.FollowBoundsBehavior
    // Draggable even when short, so a pull can always start.
    flickableDirection: Flickable.VerticalFlick
    Accessible.role: Accessible.List

    delegate: Item {
        id: cell

        required property movieValue movie
        required property int index
        readonly property int column: index % Math.max(1, grid.columns)
        // A cell asks for its poster once it has stayed a moment. A fast scroll reuses cells
        // faster than pictures arrive; fetching and decoding what flies past only delays the
        // posters of where the viewer stops.
        property bool settled: false

        GridView.onPooled: {
            settle.stop()
            settled = false
        }
        GridView.onReused: settle.restart()
        Timer {
            id: settle
            interval: 120
            running: true
            onTriggered: cell.settled = true
        }

        width: grid.cellWidth
        height: grid.cellHeight

        PosterCard {
            id: card
            anchors.left: parent.left
            anchors.leftMargin: grid.sidePadding + cell.column * (grid.cardWidth + grid.columnSpacing)
                                - cell.column * grid.cellWidth
            y: PosterCardMetrics.headroom
            width: grid.cardWidth
            movie: cell.movie
            pictureHeld: !cell.settled
            onClicked: grid.open(cell.movie)
        }
    }
}
