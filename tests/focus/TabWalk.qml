import QtQuick

// Controls on screen, clipped away, hidden, outside the window, in the pages of a pager and in a
// strip longer than the screen, for walking with Tab.
Item {
    width: 800
    height: 480
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    property alias pager: pager

    FocusBox { objectName: "first"; x: 20; y: 10; width: 120; height: 40 }

    Item {
        x: 200; y: 10; width: 100; height: 40
        clip: true
        FocusBox { objectName: "clipped"; x: 150; width: 80; height: 40 }
    }

    FocusBox { objectName: "hidden"; x: 350; y: 10; width: 80; height: 40; visible: false }

    // A pager: one page at a time, as a banner carousel shows them.
    Flickable {
        id: pager
        objectName: "pager"
        x: 20; y: 70; width: 400; height: 100
        LayoutMirroring.enabled: false
        contentWidth: 3 * width
        contentHeight: height
        clip: true
        Repeater {
            model: 3
            Item {
                x: index * pager.width
                width: pager.width
                height: pager.height
                FocusBox { objectName: "slide" + index; x: 20; y: 20; width: 120; height: 50 }
            }
        }
    }

    ListView {
        objectName: "strip"
        x: 0; y: 190; width: 800; height: 150
        orientation: ListView.Horizontal
        layoutDirection: Qt.LeftToRight
        spacing: 40
        cacheBuffer: 0
        clip: true
        model: 30
        delegate: FocusBox { objectName: "card" + index; width: 110; height: 150 }
    }

    FocusBox { objectName: "last"; x: 20; y: 360; width: 120; height: 40 }
    FocusBox { objectName: "outside"; x: 20; y: 900; width: 120; height: 40 }
}
