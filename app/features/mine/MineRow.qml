pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// One remembered list as a sideways strip of poster cards, in stored order from the start edge.
ListView {
    id: strip

    property real itemWidth: 108
    property real rowHeight: 1.46 * itemWidth + 48
    property real sidePadding: 14
    // The first card asks for the keyboard focus when nothing holds it yet.
    property bool focusFirst: false
    signal open(movieValue movie)

    // Never shorter than the card and its lift.
    height: Math.max(rowHeight, PosterCardMetrics.bandHeight(itemWidth))
    orientation: ListView.Horizontal
    leftMargin: sidePadding
    rightMargin: sidePadding
    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List

    delegate: Item {
        id: slot

        required property movieValue movie
        required property int index

        width: strip.itemWidth
        height: strip.height

        PosterCard {
            id: card
            y: PosterCardMetrics.headroom
            width: strip.itemWidth
            movie: slot.movie
            onClicked: strip.open(slot.movie)
            onActiveFocusChanged: if (activeFocus) strip.positionViewAtIndex(slot.index, ListView.Contain)
            Component.onCompleted: {
                const holder = Window.activeFocusItem
                if (strip.focusFirst && slot.index === 0 && (!holder || holder === Window.contentItem))
                    forceActiveFocus()
            }
        }
    }
}
