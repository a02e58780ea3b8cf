import QtQuick

// Two screens in one place, one shown at a time. The first has no control with the focus, only
// the screen itself (as a screen has after the window opens); the second starts, in right-to-left
// reading order, at the top right and has another control near the window's top left corner.
Item {
    width: 800
    height: 480

    property int shown: 0

    Item {
        objectName: "screen0"
        anchors.fill: parent
        visible: parent.shown === 0
        FocusBox { objectName: "first0"; x: 20; y: 20; width: 100; height: 50 }
    }
    Item {
        objectName: "screen1"
        anchors.fill: parent
        visible: parent.shown === 1
        FocusBox { objectName: "start1"; x: 680; y: 20; width: 100; height: 50 }
        FocusBox { objectName: "corner1"; x: 20; y: 20; width: 100; height: 50 }
        FocusBox { objectName: "last1"; x: 20; y: 100; width: 100; height: 50 }
    }
}
