import QtQuick
import Velmo

// The root view: one window, right to left throughout, the splash then the shell. A plain window,
// so that nothing of the controls' style is loaded before the splash is on screen.
Window {
    id: root

    // Its size and least size come from AppMain, before it first shows.
    // Shown by the host together with its first frame.
    visible: false
    title: AppTheme.domain
    color: AppTheme.background

    Boot {
        // The window's size rather than its content item's, which stays empty until the window is
        // first shown: the splash then decodes its picture once, at this size, before the show.
        width: root.width
        height: root.height
        focus: true
        // Every page, and everything inside it, lays out right to left.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
    }
}
