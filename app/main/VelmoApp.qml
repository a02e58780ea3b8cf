import QtQuick
import QtQuick.Controls.Basic
import Velmo

// The root view: one window, right to left throughout, the splash then the shell.
ApplicationWindow {
    id: root

    width: 1280
    height: 720
    minimumWidth: 720
    minimumHeight: 480
    // Shown by the host together with its first frame.
    visible: false
    title: AppTheme.domain
    color: AppTheme.background
    font: AppTheme.bodyMedium.font

    PageStack {
        id: stack

        anchors.fill: parent
        // Every page, and everything inside it, lays out right to left.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        initialItem: Boot {}

        Component.onCompleted: Navigator.stack = stack
    }

    StoreNoticeBar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 96
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
    }
}
