import QtQuick
import Velmo

// Brand page shown while the application starts.
Rectangle {
    id: page

    signal done()

    color: AppTheme.background

    Column {
        anchors.centerIn: parent
        spacing: 12

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Velmo"
            textStyle: AppTheme.displayMedium
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "يۈكلىنىۋاتىدۇ…"
            textStyle: AppTheme.bodySmall
        }
    }

    Timer {
        interval: 1300
        running: true
        onTriggered: page.done()
    }
}
