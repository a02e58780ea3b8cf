pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// Desktop frame: the top bar with the mark, four tabs and the domain; below it the four screens,
// all created at once and kept alive. Only the chosen one is painted and takes input and focus.
Rectangle {
    id: shell

    property int index: 0

    color: AppTheme.background

    Rectangle {
        id: topBar

        width: parent.width
        height: 62
        color: AppTheme.topBar
        z: 1

        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.line }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            AccentFill {
                width: 34; height: 28; radius: 8
                anchors.verticalCenter: parent.verticalCenter
                Ltr { anchors.centerIn: parent; value: "88"; font: AppTheme.ug(14, 900); color: AppTheme.white }
            }
            Ltr { value: "Velmo"; font: AppTheme.ug(20, 800); color: AppTheme.white; anchors.verticalCenter: parent.verticalCenter }
            Rectangle { width: 1; height: 22; color: AppTheme.line; anchors.verticalCenter: parent.verticalCenter }

            Repeater {
                model: ["باش بەت", "تۈرلەر", "ئىزدەش", "مېنىڭ"]
                TopTab {
                    required property string modelData
                    required property int index
                    anchors.verticalCenter: parent.verticalCenter
                    label: modelData
                    selected: shell.index === index
                    onClicked: {
                        shell.index = index
                        // Chosen with the pointer: the screen shown takes the focus, so that Tab
                        // starts at its first control. Chosen with a key, the tab keeps it.
                        if (!activeFocus)
                            screens.children[index].forceActiveFocus()
                    }
                }
            }
        }

        Rectangle {
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            width: domainRow.width + 20
            height: 28
            radius: 14
            color: AppTheme.surface
            border.width: 1
            border.color: AppTheme.line
            Row {
                id: domainRow
                anchors.centerIn: parent
                spacing: 6
                Icon { name: "public"; size: 15; color: AppTheme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Ltr { value: AppTheme.domain; font: AppTheme.ug(12.5, 400); color: AppTheme.textMuted; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    Item {
        id: screens

        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        // Invisible items are painted by nobody and are out of the focus chain, but keep all state.
        HomePage { anchors.fill: parent; visible: shell.index === 0; tv: false; itemWidth: 168 }
        BrowsePage { anchors.fill: parent; visible: shell.index === 1; standalone: false }
        SearchPage { anchors.fill: parent; visible: shell.index === 2 }
        MinePage { anchors.fill: parent; visible: shell.index === 3 }
    }
}
