import QtQuick
import QtQuick.Shapes
import Velmo

// The brand mark drawn in code: a red glow, the "88" badge beside "Velmo", a thin red rule and
// the service domain in capitals.
Item {
    id: brand

    property bool landscape: true

    // A faint red glow a little above the middle, fading out into the page colour.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: brand.width / 2
                centerY: brand.height * 0.42
                centerRadius: Math.max(brand.width, brand.height) * 0.6
                focalX: centerX
                focalY: centerY
                GradientStop { position: 0; color: AppTheme.brandGlow }
                GradientStop { position: 1; color: AppTheme.background }
            }
            startX: 0; startY: 0
            PathLine { x: brand.width; y: 0 }
            PathLine { x: brand.width; y: brand.height }
            PathLine { x: 0; y: brand.height }
            PathLine { x: 0; y: 0 }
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
            Item {
                width: 64
                height: 52
                anchors.verticalCenter: parent.verticalCenter
                SoftShadow { anchors.fill: parent; radius: 12; blur: 22; color: AppTheme.accentGlow }
                AccentFill {
                    anchors.fill: parent
                    radius: 12
                    Text { anchors.centerIn: parent; text: "88"; color: AppTheme.white; font.pixelSize: 30; font.weight: Font.Black }
                }
            }
            Text { text: "Velmo"; color: AppTheme.white; font.pixelSize: 46; font.weight: Font.ExtraBold; anchors.verticalCenter: parent.verticalCenter }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 210; height: 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: AppTheme.alpha(AppTheme.accentBright, 0) }
                GradientStop { position: 0.5; color: AppTheme.accentBright }
                GradientStop { position: 1; color: AppTheme.alpha(AppTheme.accentBright, 0) }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppTheme.domain.toUpperCase()
            color: AppTheme.alpha(AppTheme.white, 0.72)
            font.pixelSize: 13
            font.letterSpacing: 4
        }
    }
}
