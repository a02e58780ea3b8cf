import QtQuick
import QtQuick.Controls.Basic
import Velmo

// A titled strip of poster cards that scrolls sideways, with a "more" control. An empty row takes
// no space at all.
Column {
    id: row

    property string title
    property var items: []
    property real itemWidth: 168
    property real sidePadding: 16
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
                GradientStop { position: 0; color: "#E8352A" }
                GradientStop { position: 1; color: "#B71F18" }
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
        }
        MoreButton {
            id: moreButton
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: row.more()
        }
    }

    ListView {
        id: strip

        width: row.width
        height: row.empty ? 0 : 1.46 * row.itemWidth + 44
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
        model: row.items
        topMargin: 6
        delegate: PosterCard {
            required property var modelData
            movie: modelData
            width: row.itemWidth
            onClicked: row.open(modelData)
        }
        Accessible.role: Accessible.List
        Accessible.name: row.title
    }
}
