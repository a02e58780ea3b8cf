import QtQuick

// Three controls in a line, the middle one closer to the first; the middle one can be hidden
// (itself or the group around it), disabled or destroyed.
Item {
    width: 800
    height: 480

    property alias middleShown: middleLoader.active

    FocusBox { objectName: "near"; x: 100; y: 100; width: 100; height: 60 }
    Item {
        objectName: "group"
        x: 220; y: 100; width: 100; height: 60
        Loader {
            id: middleLoader
            sourceComponent: FocusBox { objectName: "middle"; width: 100; height: 60 }
        }
    }
    FocusBox { objectName: "far"; x: 500; y: 100; width: 100; height: 60 }
}
