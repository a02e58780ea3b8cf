import QtQuick
import Velmo

// Pull-to-refresh for a vertical list: a spinner that follows the pull past the top and, once the
// list is let go beyond the threshold, asks for a refresh and stays until that refresh is over.
Spinner {
    id: pull

    property Flickable flickable
    // The screen's refresh is under way.
    property bool running: false
    property real threshold: 80
    signal refresh()

    property bool armed: false
    property bool waiting: false
    readonly property real distance: flickable ? Math.max(0, -flickable.verticalOvershoot) : 0

    width: 26
    height: 26
    y: waiting ? Math.max(16, Math.min(distance, 90) - 30) : Math.min(distance, 90) - 30
    visible: distance > 4 || waiting
    opacity: waiting ? 1 : Math.min(1, distance / threshold)
    color: AppTheme.accent
    strokeWidth: 2.5

    onDistanceChanged: if (flickable && flickable.dragging && distance > threshold) armed = true
    onRunningChanged: if (!running) waiting = false

    Connections {
        target: pull.flickable
        function onDraggingChanged() {
            if (pull.flickable.dragging || !pull.armed)
                return
            pull.armed = false
            pull.waiting = true
            pull.refresh()
            // A refresh answered at once (or none started) leaves nothing to wait for.
            if (!pull.running)
                pull.waiting = false
        }
    }
}
