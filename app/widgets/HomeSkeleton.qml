pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// The home feed's shape while it loads: counts, banner, announcement bar and two rows of cards.
Item {
    id: sk

    property bool tv: false
    property real itemWidth: 168
    readonly property real inset: tv ? 34 : 16

    clip: true

    Column {
        x: sk.inset
        y: 12
        width: sk.width - 2 * sk.inset
        spacing: 16

        Item {
            width: parent.width; height: 28
            Row {
                anchors.left: parent.left
                spacing: 8
                ShimmerBox { width: 86; height: 28; radius: 14 }
                ShimmerBox { width: 86; height: 28; radius: 14 }
            }
            ShimmerBox { anchors.right: parent.right; width: sk.tv ? 130 : 96; height: 12; radius: 6; anchors.verticalCenter: parent.verticalCenter }
        }
        ShimmerBox { width: parent.width; height: sk.tv ? 400 : 220; radius: 16 }
        ShimmerBox { width: parent.width; height: 38; radius: 12 }

        // The rows' placeholders exist only while the skeleton shows: the page keeps it for good,
        // and each placeholder is a shader effect with state of its own.
        Repeater {
            model: sk.visible ? 2 : 0
            Column {
                width: sk.width - 2 * sk.inset
                spacing: 10
                ShimmerBox { anchors.left: parent.left; width: 120; height: 16; radius: 6 }
                Item {
                    width: sk.width - 2 * sk.inset
                    height: 1.46 * sk.itemWidth + 34
                    clip: true
                    Row {
                        anchors.left: parent.left
                        spacing: 10
                        Repeater {
                            model: 6
                            Column {
                                spacing: 8
                                ShimmerBox { width: sk.itemWidth; height: 1.46 * sk.itemWidth; radius: 10 }
                                ShimmerBox { anchors.left: parent.left; width: 0.7 * sk.itemWidth; height: 12; radius: 6 }
                            }
                        }
                    }
                }
            }
        }
    }
}
