import QtQuick
import QtQuick.Controls.Basic
import Velmo

// The navigator, with the shell of the device kind as its first page. Controls inside take the
// theme's body text unless they set their own.
Control {
    id: frame

    // Until the splash is over the shell is drawn under it, out of sight and closed to input, so
    // that its pictures, glyphs and shaders are ready when the splash goes.
    property bool shown: false
    signal shellLoaded()

    font: AppTheme.bodyMedium.font
    focusPolicy: Qt.NoFocus

    PageStack {
        id: stack

        anchors.fill: parent
        focus: true
        // The stack shows its current page itself, so the shell's own visibility sits one level in.
        initialItem: Item {
            focus: true

            Loader {
                anchors.fill: parent
                focus: true
                asynchronous: true
                enabled: frame.shown
                onLoaded: frame.shellLoaded()
                source: AppPlatform.isDesktop ? "../shells/desktop_shell/DesktopShell.qml"
                      : AppPlatform.isTv ? "../shells/tv_shell/TvShell.qml"
                      : "../shells/mobile_shell/MobileShell.qml"
            }
        }

        Component.onCompleted: Navigator.stack = stack
    }
}
