import QtQuick

// The catalogue's filter panel over its grid, right to left: a short clipped list of groups, each
// a sideways strip of chips, and a grid of cards under it. The panel shows two groups and part of
// a third; the strips make chips only for what they show.
Item {
    width: 960
    height: 540
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    ListView {
        id: panel
        objectName: "panel"
        width: parent.width
        height: 176
        spacing: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: 4
        delegate: Column {
            id: group
            required property int index
            width: panel.width
            spacing: 4
            Text { text: "group " + group.index; height: 20; color: "white" }
            ListView {
                width: panel.width
                height: 42
                orientation: ListView.Horizontal
                leftMargin: 16
                rightMargin: 16
                spacing: 8
                clip: true
                cacheBuffer: 0
                // Fewer chips on lower lines: a chip far along one strip has none under it.
                model: 30 - 8 * group.index
                delegate: FocusBox {
                    objectName: "chip" + group.index + "_" + index
                    y: 2
                    width: 90
                    height: 38
                }
            }
        }
    }

    GridView {
        objectName: "grid"
        anchors.top: panel.bottom
        anchors.topMargin: 30
        anchors.bottom: parent.bottom
        width: parent.width
        cellWidth: 160
        cellHeight: 240
        clip: true
        model: 60
        delegate: Item {
            width: 160
            height: 240
            FocusBox { objectName: "card" + index; x: 10; y: 10; width: 140; height: 200 }
        }
    }
}
