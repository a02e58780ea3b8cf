import QtQuick
import Velmo

// A frame with two screens of which only the second is shown, and an entry that moves the focus
// into the shown one as a shell does.
Item {
    width: 800
    height: 480

    function enterContent() {
        return FocusNavigator.focusFirstIn(content)
    }

    FocusBox { objectName: "entry"; x: 680; y: 20; width: 100; height: 50 }

    Item {
        id: content
        x: 0; y: 0; width: 660; height: 480

        Item {
            anchors.fill: parent
            visible: false
            FocusBox { objectName: "hiddenScreen"; x: 20; y: 20; width: 100; height: 50 }
        }
        Item {
            anchors.fill: parent
            FocusBox { objectName: "shownScreen0"; x: 20; y: 100; width: 100; height: 50 }
            FocusBox { objectName: "shownScreen1"; x: 140; y: 100; width: 100; height: 50 }
        }
    }
}
