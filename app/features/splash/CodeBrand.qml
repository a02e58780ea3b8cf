import QtQuick
import Velmo

// The brand mark drawn in code: a red glow, the "88" badge beside "Velmo", a thin red rule and
// the service domain in capitals.
Item {
    id: brand

    property bool landscape: true

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: AppTheme.background }
            GradientStop { position: 0.42; color: "#33B3120F" }
            GradientStop { position: 1.0; color: AppTheme.background }
        }
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -parent.height * 0.04
        scale: brand.landscape ? 1.0 : 0.72
        spacing: 16
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Rectangle {
                width: 64; height: 52; radius: 12
                anchors.verticalCenter: parent.verticalCenter
                gradient: AccentGradient {}
                Text { anchors.centerIn: parent; text: "88"; color: "white"; font.pixelSize: 30; font.weight: Font.Black }
            }
            Text { text: "Velmo"; color: "white"; font.pixelSize: 46; font.weight: Font.ExtraBold; anchors.verticalCenter: parent.verticalCenter }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 210; height: 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: "#FF3B30" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppTheme.domain.toUpperCase()
            color: "#B8FFFFFF"
            font.pixelSize: 13
            font.letterSpacing: 4
        }
    }
}
