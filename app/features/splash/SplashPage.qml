import QtQuick
import Velmo

// First screen of every run: the brand picture while the home feed warms up.
Rectangle {
    id: page

    signal done()

    readonly property bool landscape: splash.isLandscape(width, height)
    readonly property string picture: landscape ? "qrc:/assets/brand/splash_h.jpg"
                                    : splash.loading ? "qrc:/assets/brand/loading_v.jpg"
                                    : "qrc:/assets/brand/splash_v.jpg"

    color: AppTheme.background

    SplashController {
        id: splash
        onDone: page.done()
    }

    // Drawn mark, visible until the picture is there (or when it cannot be loaded).
    CodeBrand {
        anchors.fill: parent
        landscape: page.landscape
        visible: front.status !== Image.Ready && back.status !== Image.Ready
    }

    // Two layers so a change of picture cross-fades over 420 ms.
    Image {
        id: back
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        opacity: 1 - front.opacity
    }
    Image {
        id: front
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        source: page.picture
        Behavior on opacity { NumberAnimation { duration: 420 } }
    }
    onPictureChanged: {
        back.source = front.source
        front.opacity = 0
        front.source = picture
        front.opacity = 1
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: parent.height * 0.18
        gradient: Gradient {
            GradientStop { position: 0; color: "#66000000" }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height * 0.42
        gradient: Gradient {
            GradientStop { position: 0; color: "#0007070B" }
            GradientStop { position: 0.85; color: "#D907070B" }
            GradientStop { position: 1; color: "#D907070B" }
        }
    }

    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: page.landscape ? 36 : 56
        text: "يۈكلىنىۋاتىدۇ…"
        font: AppTheme.ug(page.landscape ? 13 : 12, 400, false, 0.5)
        color: AppTheme.textSecondary
        opacity: splash.loading ? 1 : 0
    }
}
