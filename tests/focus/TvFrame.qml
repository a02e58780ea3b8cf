import QtQuick
import Velmo

// The TV frame's working parts on small screens: the rail of real entries at the start (right)
// edge and four screens of two controls each beside it, only the chosen one shown. Made by a
// loader, as the start-up view makes the shell; `shown` false removes it.
Item {
    id: root

    property bool shown: true
    readonly property Item frame: loader.item

    width: 960
    height: 540
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Loader {
        id: loader
        anchors.fill: parent
        active: root.shown
        sourceComponent: Item {
            property alias controller: controller

            Component.onCompleted: controller.takeStartFocus(entries.itemAt(0))

            TvShellController {
                id: controller
                content: content
            }

            Column {
                id: rail
                anchors.left: parent.left
                width: 208
                spacing: 8
                Repeater {
                    id: entries
                    model: 4
                    NavItem {
                        required property int index
                        objectName: "entry" + index
                        width: rail.width
                        label: "entry " + index
                        glyph: "home"
                        selected: controller.index === index
                        shell: controller
                        onClicked: controller.index = index
                    }
                }
            }

            Item {
                id: content
                objectName: "content"
                anchors.left: rail.right
                anchors.right: parent.right
                height: parent.height

                Repeater {
                    model: 4
                    Item {
                        id: screen
                        required property int index
                        anchors.fill: parent
                        visible: controller.index === index
                        // Right to left: _0 next to the rail, _1 beyond it.
                        FocusBox { objectName: "screen" + screen.index + "_0"; x: parent.width - 140; y: 20; width: 120; height: 60 }
                        FocusBox { objectName: "screen" + screen.index + "_1"; x: parent.width - 280; y: 20; width: 120; height: 60 }
                        // Asks for the focus as it is made, as a screen's first control may.
                        FocusBox {
                            objectName: "screen" + screen.index + "_2"
                            x: parent.width - 140; y: 200; width: 120; height: 60
                            Component.onCompleted: forceActiveFocus()
                        }
                    }
                }
            }
        }
    }
}
