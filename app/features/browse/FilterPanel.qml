pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// The filter groups, one under the other in a short list of its own: each group's name and a
// sideways strip of its values. The chosen value is marked; choosing one reports the group's query
// key and the value's id. While more groups lie below, the lower edge fades out.
Item {
    id: panel

    // Each: {name, key (the query key), items: [{id, name}]}.
    property var groups: []
    property string selectedKey
    property string selectedValue
    property bool tv: false
    property real sidePadding: 16
    signal choose(string key, string value)

    readonly property real stripHeight: tv ? 42 : 34

    height: tv ? 176 : 156

    ListView {
        id: list

        anchors.fill: parent
        model: panel.groups
        spacing: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: "سۈزگۈچ"

        delegate: Column {
            id: group

            required property var modelData
            required property int index
            readonly property string key: modelData.key

            width: panel.width
            spacing: 4

            AppText {
                x: panel.sidePadding
                width: panel.width - 2 * panel.sidePadding
                text: group.modelData.name
                textStyle: AppTheme.labelSmall
                Accessible.role: Accessible.Heading
            }
            ListView {
                id: strip

                width: panel.width
                height: panel.stripHeight
                orientation: ListView.Horizontal
                leftMargin: panel.sidePadding
                rightMargin: panel.sidePadding
                spacing: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: group.modelData.items
                Accessible.role: Accessible.List
                Accessible.name: group.modelData.name

                delegate: ChoiceChip {
                    required property var modelData
                    required property int index
                    readonly property string value: String(modelData.id)

                    y: (strip.height - height) / 2
                    tv: panel.tv
                    choosable: true
                    label: modelData.name
                    selected: panel.selectedKey === group.key && panel.selectedValue === value
                    onClicked: panel.choose(group.key, value)
                    // A chip reached with the keyboard is scrolled into view, its strip and the panel.
                    onActiveFocusChanged: {
                        if (!activeFocus)
                            return
                        strip.positionViewAtIndex(index, ListView.Contain)
                        list.positionViewAtIndex(group.index, ListView.Contain)
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 22
        visible: !list.atYEnd
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: AppTheme.background }
        }
    }
}
