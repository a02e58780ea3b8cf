import QtQuick
import Velmo

// Background shared by focusable buttons: the focused look is a white fill with a white edge.
Rectangle {
    property bool focused: false
    property color idleFill: "transparent"
    property color idleBorder: AppTheme.line
    property int duration: 150

    color: focused ? "white" : idleFill
    border.width: 1
    border.color: focused ? "white" : idleBorder
    Behavior on color { ColorAnimation { duration: parent ? duration : 0 } }
    Behavior on border.color { ColorAnimation { duration: parent ? duration : 0 } }
}
