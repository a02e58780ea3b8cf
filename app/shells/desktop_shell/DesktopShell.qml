import QtQuick
import Velmo

// Desktop frame: top bar and the four tab screens.
Rectangle {
    color: AppTheme.background

    Column {
        anchors.centerIn: parent
        spacing: 10

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "باش بەت"
            textStyle: AppTheme.titleLarge
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            Ltr { value: "300"; textStyle: AppTheme.titleMedium }
            AppText { text: "فىلىم"; textStyle: AppTheme.bodyMedium }
        }
        Ltr {
            anchors.horizontalCenter: parent.horizontalCenter
            value: "12:05 / 45:10"
            textStyle: AppTheme.bodySmall
        }
    }
}
