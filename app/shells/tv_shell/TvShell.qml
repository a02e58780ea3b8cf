pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// TV frame: a rail at the start edge with the mark, four entries and a hint; beside it the four
// screens, all created at once and kept alive. Only the chosen one is painted and takes input and
// focus. Moving along the rail does not switch screens; choosing an entry does.
Rectangle {
    id: shell

    readonly property alias index: controller.index

    color: AppTheme.background
    Component.onCompleted: controller.takeStartFocus(entries.itemAt(0))

    TvShellController {
        id: controller
        content: content
    }

    Rectangle {
        id: rail

        anchors.left: parent.left
        width: 208
        height: parent.height
        z: 1
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.railTop }
            GradientStop { position: 1; color: AppTheme.railBottom }
        }
        // The thin line facing the content.
        Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppTheme.line }

        Column {
            id: railTop

            x: 16
            y: 28
            width: parent.width - 32
            spacing: 8

            Row {
                spacing: 10
                bottomPadding: 28
                leftPadding: 6
                AccentFill {
                    width: 40; height: 34; radius: 9
                    anchors.verticalCenter: parent.verticalCenter
                    Ltr { anchors.centerIn: parent; value: "88"; font: AppTheme.ug(16, 900); color: AppTheme.white }
                }
                Ltr { value: "Velmo"; font: AppTheme.ug(22, 800); color: AppTheme.white; anchors.verticalCenter: parent.verticalCenter }
            }

            Repeater {
                id: entries
                model: [
                    { glyph: "home", label: "باش بەت" },
                    { glyph: "grid_view", label: "تۈرلەر" },
                    { glyph: "search", label: "ئىزدەش" },
                    { glyph: "person_outline", label: "مېنىڭ" }
                ]
                NavItem {
                    required property var modelData
                    required property int index
                    width: railTop.width
                    glyph: modelData.glyph
                    label: modelData.label
                    selected: controller.index === index
                    shell: controller
                    onClicked: controller.index = index
                }
            }
        }

        AppText {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            x: 22
            width: parent.width - 44
            horizontalAlignment: Text.AlignHCenter
            text: "يىراقتىن كونتروللىغۇچ بىلەن مەشغۇلات قىلىڭ"
            textStyle: AppTheme.labelSmall
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
    }

    Item {
        id: content
        objectName: "tvContent"

        anchors.left: rail.right
        anchors.right: parent.right
        height: parent.height

        // Invisible items are painted by nobody and are out of the focus chain, but keep all state.
        HomePage { anchors.fill: parent; visible: controller.index === 0; tv: true; itemWidth: 190 }
        BrowsePage { anchors.fill: parent; visible: controller.index === 1; standalone: false }
        SearchPage { anchors.fill: parent; visible: controller.index === 2 }
        MinePage { anchors.fill: parent; visible: controller.index === 3 }
    }
}
