pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// The detail screen's shape while a title loads: backdrop, poster with its column, and chips.
Item {
    id: sk

    property bool tv: false
    readonly property real inset: tv ? 40 : 16
    readonly property real poster: tv ? 230 : 118

    clip: true

    Column {
        width: sk.width
        spacing: 18

        ShimmerBox { width: sk.width; height: sk.tv ? 260 : 190; radius: 0 }

        Row {
            x: sk.inset
            spacing: 16
            ShimmerBox { width: sk.poster; height: 1.45 * sk.poster; radius: 14 }
            Column {
                id: info
                width: sk.width - 2 * sk.inset - sk.poster - 16
                spacing: 12
                ShimmerBox { anchors.left: parent.left; width: 160; height: 22; radius: 6 }
                ShimmerBox { anchors.left: parent.left; width: 210; height: 14; radius: 6 }
                ShimmerBox { width: info.width; height: 34; radius: 10 }
                ShimmerBox { width: info.width; height: 34; radius: 10 }
            }
        }

        Column {
            x: sk.inset
            width: sk.width - 2 * sk.inset
            spacing: 12
            ShimmerBox { anchors.left: parent.left; width: 90; height: 16; radius: 6 }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: 10
                    ShimmerBox { width: sk.tv ? 62 : 50; height: sk.tv ? 46 : 38; radius: 10 }
                }
            }
        }
    }
}
