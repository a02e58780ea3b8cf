pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// Phone frame: the four screens fill the window, all created at once and kept alive, and a
// floating bar at the bottom switches between them. Only the chosen screen is painted and takes
// input and focus; its content runs on under the bar.
Rectangle {
    id: shell

    property int index: 0
    // What the floating bar covers at the bottom of every screen.
    readonly property real barRoom: bar.height + bar.anchors.bottomMargin

    color: AppTheme.background

    Item {
        anchors.fill: parent

        HomePage { anchors.fill: parent; visible: shell.index === 0; tv: false; itemWidth: 116; bottomInset: shell.barRoom }
        BrowsePage { anchors.fill: parent; visible: shell.index === 1; standalone: false; bottomInset: shell.barRoom }
        SearchPage { anchors.fill: parent; visible: shell.index === 2; bottomInset: shell.barRoom }
        MinePage { anchors.fill: parent; visible: shell.index === 3; bottomInset: shell.barRoom }
    }

    Item {
        id: bar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottomMargin: 10
        height: 62

        SoftShadow { anchors.fill: parent; radius: 20; blur: 18; offsetY: 4 }
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: AppTheme.alpha(AppTheme.topBar, 0.96)
            border.width: 1
            border.color: AppTheme.line
        }
        // Taps between the tabs stop at the bar instead of reaching the screen below.
        MouseArea { anchors.fill: parent }

        Row {
            anchors.fill: parent
            Repeater {
                model: [
                    { glyph: "home", label: "باش بەت" },
                    { glyph: "grid_view", label: "تۈرلەر" },
                    { glyph: "search", label: "ئىزدەش" },
                    { glyph: "person_outline", label: "مېنىڭ" }
                ]
                MobileTab {
                    required property var modelData
                    required property int index
                    width: bar.width / 4
                    height: bar.height
                    glyph: modelData.glyph
                    label: modelData.label
                    selected: shell.index === index
                    onClicked: shell.index = index
                }
            }
        }
    }
}
