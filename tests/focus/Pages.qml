import QtQuick
import QtQuick.Controls.Basic

// A stack of pages with short transitions. `openWith(kind)` pushes a page that takes the focus
// on a control of its own ("control"), on itself as a focus scope without controls ("scope"), or
// not at all, as a focus scope ("none") or a plain item ("plain"); `close()` pops it.
Item {
    width: 800
    height: 480

    property alias stack: stack

    function openWith(kind) {
        if (kind === "plain")
            stack.push(plainPage)
        else
            stack.push(page, { kind: kind })
    }
    function close() {
        stack.pop()
    }

    StackView {
        id: stack
        anchors.fill: parent

        pushEnter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 40 } }
        pushExit: Transition { PauseAnimation { duration: 40 } }
        popEnter: Transition { PauseAnimation { duration: 40 } }
        popExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 40 } }

        initialItem: Item {
            objectName: "first"
            Row {
                x: 20; y: 20
                spacing: 20
                Repeater {
                    model: 4
                    FocusBox { objectName: "open" + index; width: 120; height: 60 }
                }
            }
        }
    }

    Component {
        id: page
        FocusScope {
            id: scope
            property string kind
            objectName: "second"
            Keys.onPressed: event => event.accepted = scope.kind === "scope"
            Component.onCompleted: {
                if (kind === "control")
                    inner.forceActiveFocus()
                else if (kind === "scope")
                    forceActiveFocus()
            }
            Rectangle { anchors.fill: parent; color: "black" }
            FocusBox {
                id: inner
                objectName: "inner0"
                x: 300; y: 200; width: 120; height: 60
                activeFocusOnTab: scope.kind !== "scope"
            }
        }
    }

    Component {
        id: plainPage
        Rectangle {
            objectName: "plain"
            color: "black"
            FocusBox { objectName: "inner0"; x: 300; y: 200; width: 120; height: 60 }
        }
    }
}
