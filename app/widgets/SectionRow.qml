pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// A titled strip of poster cards that scrolls sideways, with a "more" control. An empty row takes
// no space at all.
Column {
    id: row

    property string title
    property var items: []
    property real itemWidth: 168
    property real sidePadding: 16
    // Whether the row is on or near the screen; its cards are made and their posters load from the
    // first time it is, and stay. A row further down keeps its place with an empty strip.
    property bool nearView: true
    property bool reached: false
    onNearViewChanged: if (nearView) reached = true
    Component.onCompleted: if (nearView) reached = true
    signal open(movieValue movie)
    signal more()

    readonly property bool empty: !items || items.length === 0

    visible: !empty
    height: empty ? 0 : implicitHeight
    spacing: 10

    Item {
        x: row.sidePadding
        width: row.width - 2 * row.sidePadding
        height: 34
        visible: !row.empty

        Rectangle {
            id: bar
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 4; height: 18; radius: 2
            gradient: Gradient {
                GradientStop { position: 0; color: AppTheme.accent }
                GradientStop { position: 1; color: AppTheme.accentDeep }
            }
        }
        AppText {
            anchors.left: bar.right
            anchors.leftMargin: 8
            anchors.right: moreButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textStyle: AppTheme.titleMedium
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.ignored: row.title === ""
        }
        MoreButton {
            id: moreButton
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            rowTitle: row.title
            onClicked: row.more()
        }
    }

    ListView {
        id: strip

        width: row.width
        // The card's own tallest size, with room for its lift.
        height: row.empty ? 0 : PosterCardMetrics.bandHeight(row.itemWidth)
        visible: !row.empty
        orientation: ListView.Horizontal
        // The mirrored layout puts the first card at the start (right) edge.
        layoutDirection: Qt.LeftToRight
        leftMargin: row.sidePadding
        rightMargin: row.sidePadding
        spacing: 0.09 * row.itemWidth
        clip: true
        reuseItems: true
        cacheBuffer: row.itemWidth * 2
        boundsBehavior: Flickable.StopAtBounds
        model: row.reached ? row.items : []
        // Each card sits below the room its lift needs.
        delegate: Item {
            id: slot
            required property var modelData
            width: row.itemWidth
            height: strip.height
            PosterCard {
                y: PosterCardMetrics.headroom
                width: row.itemWidth
                movie: slot.modelData
                onClicked: row.open(slot.modelData)
            }
        }
        Accessible.role: Accessible.List
        Accessible.name: row.title
    }
    // Cards more than a screen away are not drawn: the renderer lets go of their batches while the
    // strip keeps its place in the column.
    Binding {
        target: strip.contentItem
        property: "visible"
        value: row.nearView
    }
}
