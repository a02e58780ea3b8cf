pragma Singleton
import QtQuick
import QtQuick.Controls.Basic

// The one place through which screens push, replace and pop pages on the application's stack.
QtObject {
    property StackView stack: null

    function push(component, properties) {
        return stack ? stack.push(component, properties || {}) : null
    }
    function replace(component, properties) {
        return stack ? stack.replace(stack.currentItem, component, properties || {}) : null
    }
    function pop() {
        if (stack && stack.depth > 1)
            stack.pop()
    }
}
