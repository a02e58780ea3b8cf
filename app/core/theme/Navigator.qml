pragma Singleton
import QtQuick

// The one place through which screens push, replace and pop pages on the application's stack.
// Every document that imports Velmo loads this singleton, the splash's included: no import of the
// controls here, so that their plugins load after the splash's first frame.
QtObject {
    // The StackView (PageStack) that AppFrame sets.
    property var stack: null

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
