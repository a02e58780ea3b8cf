import QtQuick
import Velmo

// A picture from the network that always covers its area: shimmer while it loads, a neutral box
// when the address is blank or the picture cannot be had, an optional fade-in. A picture already
// in memory shows at once, without placeholder or fade.
Item {
    id: view

    property string url
    property int cacheWidth: 400
    property real radius: 0
    property bool fade: true
    // False while the view is far from the screen: nothing is requested and no placeholder
    // shimmers until it comes near.
    property bool active: true
    // True while the placeholder should show but nothing be requested yet: a grid holds a cell's
    // picture until the cell has stayed on screen a moment.
    property bool held: false

    readonly property string source: ImageCache.source(url, cacheWidth, width, height, radius)
    readonly property bool failed: source === "" || picture.status === Image.Error
    readonly property bool ready: picture.status === Image.Ready
    // Decided when the address is set, so a cached picture never flashes the placeholder.
    property bool instant: false
    // The placeholder fades in once the view is there, rather than popping up.
    property bool shown: false
    Component.onCompleted: shown = true
    onSourceChanged: instant = source !== "" && ImageCache.isInMemory(url, cacheWidth, width, height, radius)

    Image {
        id: picture

        anchors.fill: parent
        source: view.active && (!view.held || view.instant) && view.width > 0 && view.height > 0
                ? view.source : ""
        asynchronous: !view.instant
        // The loader already cropped the picture to this box and rounded its corners.
        fillMode: Image.Stretch
        smooth: false
        mipmap: false
        opacity: view.ready ? 1 : 0
        Behavior on opacity {
            enabled: view.fade && !view.instant
            NumberAnimation { duration: 260; easing.type: Easing.InQuad }
        }
    }

    // Made while the placeholder shows or fades: a grid makes and reuses many views, most of them
    // show their picture, and each placeholder is a shader effect with state of its own.
    readonly property bool waiting: view.shown && view.active && !view.instant && !view.ready
                                    && !view.failed
    Loader {
        id: placeholder
        anchors.fill: parent
        // Kept while it is drawn, fading out included; the placeholder says when it is not.
        property bool drawn: false
        active: view.waiting || drawn
        // Loader makes its item in a context of its own, which a bound component refuses (Qt 6.4).
        // qmllint disable unqualified
        sourceComponent: ShimmerBox {
            radius: view.radius
            // Made hidden, then shown, so it fades in as it did when it was always there.
            property bool made: false
            Component.onCompleted: made = true
            visible: opacity > 0
            opacity: made && view.waiting ? 1 : 0
            onVisibleChanged: placeholder.drawn = visible
            Behavior on opacity {
                NumberAnimation { duration: view.ready ? 140 : 120; easing.type: view.ready ? Easing.OutQuad : Easing.InQuad }
            }
        }
    }

    // Made only for a picture that failed: a grid makes and reuses many views.
    Loader {
        anchors.fill: parent
        active: view.failed
        // Loader makes its item in a context of its own, which a bound component refuses (Qt 6.4).
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            radius: view.radius
            color: AppTheme.raised
            Icon {
                anchors.centerIn: parent
                name: "movie"
                size: Math.max(16, Math.min(parent.width, parent.height) * 0.22)
                color: AppTheme.faintLine
            }
        }
    }
}
