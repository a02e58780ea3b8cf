pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// The filter groups, one under the other: each group's name and a sideways strip of its values.
// The chosen value is marked; choosing one reports the group's query key and the value's id. All
// groups show at their full height; the page around them scrolls them away.
Column {
    id: panel

    // Each: {name, key (the query key), items: [{id, name}]}.
    property var groups: []
    property string selectedKey
    property string selectedValue
    property bool tv: false
    property real sidePadding: 16
    signal choose(string key, string value)

    readonly property real stripHeight: tv ? 42 : 34

    spacing: 10
    Accessible.role: Accessible.List
    Accessible.name: "سۈزگۈچ"

    Repeater {
        model: panel.groups

        delegate: Column {
            id: group

            required property var modelData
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
                    readonly property string value: String(modelData.id)

                    y: (strip.height - height) / 2
                    tv: panel.tv
                    choosable: true
                    label: modelData.name
                    selected: panel.selectedKey === group.key && panel.selectedValue === value
                    onClicked: panel.choose(group.key, value)
                }
            }
        }
    }
}
