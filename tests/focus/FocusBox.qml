import QtQuick

// A plain control for the focus tests: takes the focus on Tab and shows when it has it.
Rectangle {
    activeFocusOnTab: true
    color: activeFocus ? "white" : "#404050"
    border.color: "#808090"
}
