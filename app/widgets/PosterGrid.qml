pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// A grid of poster cards over a list of titles, the full width of its area. Cards are
// `cardWidth` wide, `columnSpacing` apart, inset by `sidePadding` at both sides; every cell is
// tall enough for the whole card and its lift (and at least as tall as the tile ratio asks), plus
// `rowSpacing`. Titles added to the model become new cells; the cards already made stay.
//
// The grid is a list of rows of cards: scrolling hands the rows that leave to the titles that come
// in, where Qt 6.4's GridView would make (and throw away) a card for every title that goes by.
ListView {
    id: grid

    // The titles (a MovieListModel).
    property alias titles: rows.source
    property int columns: 3
    property real cardWidth: 100
    property real columnSpacing: 11
    property real rowSpacing: 16
    property real sidePadding: 16
    // Tile width to height.
    property real tileRatio: 0.62
    readonly property real tileHeight: Math.max(cardWidth / tileRatio, PosterCardMetrics.bandHeight(cardWidth))
    // Cells split the full width evenly; each card is moved within its cell to its place on the
    // card grid, so the row of cards spans exactly the width between the side insets.
    readonly property real cellWidth: columns > 0 ? width / columns : width
    readonly property real cellHeight: tileHeight + rowSpacing
    signal open(movieValue movie)

    model: PosterRowsModel {
        id: rows
        columns: grid.columns
    }
    clip: true
    // Cards take the focus themselves. A current row would take it back whenever rows are
    // added (the next page), leaving the remote on a row scrolled far out of sight.
    currentIndex: -1
    keyNavigationEnabled: false
    reuseItems: true
    cacheBuffer: Math.round(cellHeight)
    boundsBehavior: Flickable.DragAndOvershootBounds
    boundsMovement: Flickable.FollowBoundsBehavior
    // Draggable even when short, so a pull can always start.
    flickableDirection: Flickable.VerticalFlick
    Accessible.role: Accessible.List

    delegate: Item {
        id: row

        required property int first
        required property var movies
        required property int filled
        // A row asks for its posters once it has stayed a moment. A fast scroll reuses rows
        // faster than pictures arrive; fetching and decoding what flies past only delays the
        // posters of where the viewer stops.
        property bool settled: false

        ListView.onPooled: {
            settle.stop()
            settled = false
        }
        ListView.onReused: settle.restart()
        Timer {
            id: settle
            interval: 120
            running: true
            onTriggered: row.settled = true
        }

        width: grid.width
        height: grid.cellHeight

        Repeater {
            model: grid.columns

            Item {
                id: cell

                required property int modelData
                readonly property int column: modelData
                // The title's place in the whole list.
                readonly property int index: row.first + column
                // Past the last title, a slot of the short last row stays empty.
                readonly property bool holdsTitle: column < row.filled

                anchors.left: parent.left
                anchors.leftMargin: column * grid.cellWidth
                width: grid.cellWidth
                height: grid.cellHeight
                visible: holdsTitle

                PosterCard {
                    anchors.left: parent.left
                    anchors.leftMargin: grid.sidePadding + cell.column * (grid.cardWidth + grid.columnSpacing)
                                        - cell.column * grid.cellWidth
                    y: PosterCardMetrics.headroom
                    width: grid.cardWidth
                    movie: row.movies[cell.column]
                    pictureWanted: cell.holdsTitle
                    pictureHeld: !row.settled
                    onClicked: grid.open(movie)
                }
            }
        }
    }
}
