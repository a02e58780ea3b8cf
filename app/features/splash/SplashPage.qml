import QtQuick
import Velmo

// First screen of every run: the brand picture while the home feed warms up.
Rectangle {
    id: page
    objectName: "splash"

    signal done()

    readonly property bool landscape: splash.isLandscape(width, height)
    readonly property string picture: landscape ? "image://splash/splash_h.jpg"
                                    : splash.loading ? "image://splash/loading_v.jpg"
                                    : "image://splash/splash_v.jpg"

    // The picture covers the page when it is there; nothing is drawn under it.
    color: front.status === Image.Ready ? "transparent" : AppTheme.background

    SplashController {
        id: splash
        onDone: page.done()
    }

    // Drawn mark, visible until the picture is there (or when it cannot be loaded). The picture
    // loads with the page, so the mark is made only when it is really needed.
    Loader {
        id: mark
        anchors.fill: parent
        active: page.asked && front.status !== Image.Ready
        source: "CodeBrand.qml"
    }
    Binding {
        target: mark.item
        property: "landscape"
        value: page.landscape
        when: mark.status === Loader.Ready
    }

    // Two layers so a change of picture cross-fades over 420 ms: the new picture fades in over
    // the old one, which goes once the fade is over. Decoded at the size shown and not kept in
    // the shared picture cache: nothing of the splash outlives it.
    Image {
        id: back
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: page.width
        sourceSize.height: page.height
        cache: false
        smooth: front.smooth
        visible: fade.running
    }
    Image {
        id: front
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: page.width
        sourceSize.height: page.height
        cache: false
        // Shown pixel for pixel once decoded at the page's size, where the nearest pixel is the
        // same picture for less work.
        smooth: implicitWidth !== page.width || implicitHeight !== page.height
        onSourceSizeChanged: page.show()
    }
    NumberAnimation {
        id: fade
        target: front
        property: "opacity"
        from: 0
        to: 1
        duration: 420
    }
    // The first picture waits for the page's size, so only the picture that shows is decoded, and
    // appears without a fade; later changes cross-fade. It is asked for only once the layers have
    // both sides of that size, since each change of size decodes it again.
    readonly property bool sized: width > 0 && height > 0
    property bool asked: false
    property string shown
    function show() {
        if (!sized || shown === picture || Math.abs(front.sourceSize.width - width) >= 1
            || Math.abs(front.sourceSize.height - height) >= 1)
            return
        const first = !asked
        back.source = shown
        front.source = picture
        shown = picture
        asked = true
        if (!first)
            fade.restart()
    }
    onPictureChanged: show()
    onSizedChanged: show()
    Component.onCompleted: show()

    // The picture comes with these shades painted in (SplashPictures), so they are drawn only
    // over the drawn mark.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        visible: front.status !== Image.Ready
        height: parent.height * 0.18
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.alpha(AppTheme.black, 0.4) }
            GradientStop { position: 1; color: AppTheme.alpha(AppTheme.black, 0) }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: front.status !== Image.Ready
        height: parent.height * 0.42
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.alpha(AppTheme.background, 0) }
            GradientStop { position: 0.85; color: AppTheme.alpha(AppTheme.background, 0.85) }
            GradientStop { position: 1; color: AppTheme.alpha(AppTheme.background, 0.85) }
        }
    }

    // Shown from the moment the loading flag is set, and made only then: text is the costliest
    // part of a first frame.
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: page.landscape ? 36 : 56
        active: splash.loading
        // Loader makes its item in a context of its own, which a bound component refuses (Qt 6.4).
        // qmllint disable unqualified
        sourceComponent: AppText {
            text: "يۈكلىنىۋاتىدۇ…"
            font: AppTheme.ug(page.landscape ? 13 : 12, 400, 0.5)
            color: AppTheme.textSecondary
        }
    }
}
