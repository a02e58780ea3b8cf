import QtQuick
import Velmo

// Background shared by focusable buttons: the focused look is a white fill with a white edge.
Rectangle {
    id: look

    property bool focused: false
    property color idleFill: "transparent"
    property color idleBorder: AppTheme.line
    property int duration: 150

    color: focused ? AppTheme.white : idleFill
    border.width: 1
    border.color: focused ? AppTheme.white : idleBorder
    Behavior on color { ColorAnimation { duration: look.duration } }
    Behavior on border.color { ColorAnimation { duration: look.duration } }
}
