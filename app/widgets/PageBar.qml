import QtQuick
import Velmo

// Plain top bar of a pushed page: the back arrow (pointing right, the way back in a
// right-to-left layout) and an optional title.
Item {
    id: bar

    property string title

    width: parent ? parent.width : 0
    height: 56

    AppButton {
        id: back
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 40; height: 40
        Accessible.name: "قايتىش"
        onClicked: Navigator.pop()
        background: Rectangle { radius: 20; color: back.keyFocus ? AppTheme.white : back.hovered ? AppTheme.hoverFill : "transparent" }
        contentItem: Icon { name: "arrow_forward"; size: 22; color: back.keyFocus ? AppTheme.black : AppTheme.white }
    }
    AppText {
        anchors.left: back.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        textStyle: AppTheme.titleLarge
        Accessible.role: Accessible.Heading
        // No heading at all rather than an empty one.
        Accessible.ignored: bar.title === ""
    }
}
