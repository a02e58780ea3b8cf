pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// Before anything is searched: a prompt and, when there are any, the recent searches (newest
// first) as chips that wrap onto further lines; pressing one searches for it.
Item {
    id: view

    property var history: []
    property bool tv: false
    property real sidePadding: 16
    signal pick(string entry)

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * view.sidePadding, 640)
        spacing: 12

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "movie"
            size: view.tv ? 84 : 68
            color: AppTheme.faintLine
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "فىلىم ئىسمىنى كىرگۈزۈڭ"
            color: AppTheme.textMuted
        }
        Item { width: 1; height: 8; visible: view.history.length > 0 }
        AppText {
            width: parent.width
            visible: view.history.length > 0
            text: "يېقىنقى ئىزدەش"
            textStyle: AppTheme.labelSmall
            Accessible.role: Accessible.Heading
        }
        Flow {
            width: parent.width
            visible: view.history.length > 0
            spacing: 8
            Repeater {
                model: view.history
                ChoiceChip {
                    required property string modelData
                    tv: view.tv
                    label: modelData
                    onClicked: view.pick(modelData)
                }
            }
        }
    }
}
