import QtQuick
import Velmo

// The catalogue listing. Until it lands, the page holds its place (and its title when pushed).
Rectangle {
    property bool standalone: false
    property string title

    color: AppTheme.background

    PageBar { id: bar; visible: parent.standalone; title: parent.title }
    EmptyView {
        anchors.top: bar.visible ? bar.bottom : parent.top
        anchors.bottom: parent.bottom
        width: parent.width
        icon: "grid_view"
        message: "تۈرلەر"
    }
}
