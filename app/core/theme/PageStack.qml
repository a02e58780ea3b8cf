import QtQuick
import QtQuick.Controls.Basic
import Velmo

// The application's navigator: every pushed page fades in while growing from 98.5 %
// (fade only on TV) and fades out when popped.
StackView {
    id: stack

    // Escape, and a remote's back key, close the page on top when nothing inside took the key.
    function back(event) {
        event.accepted = depth > 1
        if (event.accepted && !event.isAutoRepeat)
            pop()
    }

    Keys.onEscapePressed: event => back(event)
    Keys.onBackPressed: event => back(event)

    pushEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: AppTransitions.forwardDuration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: AppTransitions.startScale; to: 1; duration: AppTransitions.forwardDuration; easing.type: Easing.OutCubic }
        }
    }
    // The covered page stays as it is; it is opaque and keeps its state.
    pushExit: Transition { PauseAnimation { duration: AppTransitions.forwardDuration } }
    popEnter: Transition { PauseAnimation { duration: AppTransitions.reverseDuration } }
    popExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: AppTransitions.reverseDuration; easing.type: Easing.InCubic }
            NumberAnimation { property: "scale"; from: 1; to: AppTransitions.startScale; duration: AppTransitions.reverseDuration; easing.type: Easing.InCubic }
        }
    }
    replaceEnter: pushEnter
    replaceExit: popExit
}
