import QtQuick

// A page that scrolls vertically, made of titled rows of cards that scroll sideways, right to
// left. The strips make cards only for what they show, and the gaps between cards are wider than
// the margin a revealed card gets, so the next card never exists before it is asked for.
Item {
    width: 800
    height: 480
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Flickable {
        objectName: "feed"
        anchors.fill: parent
        contentWidth: width
        contentHeight: rows.height

        Column {
            id: rows
            width: parent.width
            spacing: 24

            FocusBox { objectName: "top"; width: 200; height: 40 }

            Repeater {
                model: 6
                Column {
                    id: row
                    required property int index
                    width: rows.width
                    spacing: 8
                    Text { objectName: "title" + row.index; text: "Row " + row.index; height: 30; color: "white" }
                    ListView {
                        objectName: "strip" + row.index
                        width: row.width
                        height: 180
                        orientation: ListView.Horizontal
                        layoutDirection: Qt.LeftToRight
                        spacing: 40
                        leftMargin: 16
                        rightMargin: 16
                        cacheBuffer: 0
                        clip: true
                        model: 20
                        delegate: FocusBox { objectName: "card" + row.index + "_" + index; width: 130; height: 180 }
                    }
                }
            }
        }
    }
}
