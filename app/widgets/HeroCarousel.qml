pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// Banner pager with page dots; advances by itself every 8 s.
Column {
    id: carousel

    property var banners: []
    property real slideHeight: 226
    property real textScale: 1.0
    signal open(bannerValue banner)

    readonly property bool empty: !banners || banners.length === 0

    visible: !empty
    height: empty ? 0 : implicitHeight
    spacing: 10

    HeroCarouselController {
        id: paging
        count: carousel.banners ? carousel.banners.length : 0
        attached: pager.placed
        onAnimateTo: (page, duration) => pager.animateTo(page, duration)
    }
    // The timer follows the slide count by itself; nothing to start here.

    Item {
        width: carousel.width
        height: carousel.empty ? 0 : carousel.slideHeight

        Rectangle {
            id: frame
            anchors.fill: parent
            radius: 16
            color: AppTheme.surface
        }

        // The pager: a plain flickable with the first slide at the start (right) edge. Pages are
        // placed by hand so their positions never depend on the list's own direction handling.
        Flickable {
            id: pager

            readonly property int count: carousel.banners ? carousel.banners.length : 0
            property bool placed: false

            // Content position of page i: the first page sits at the far right of the content.
            function pageX(page) {
                return (count - 1 - page) * width
            }
            function shownPage() {
                if (width <= 0 || count === 0)
                    return -1
                return Math.max(0, Math.min(count - 1, count - 1 - Math.round(contentX / width)))
            }
            function animateTo(page, duration) {
                move.duration = duration
                move.easing.type = duration <= 420 ? Easing.OutCubic : Easing.InOutCubic
                move.from = contentX
                move.to = pageX(page)
                move.restart()
            }
            function settle() {
                if (width <= 0 || count === 0 || move.running)
                    return
                contentX = pageX(placed ? paging.index : 0)
                placed = true
            }

            anchors.fill: parent
            LayoutMirroring.enabled: false
            contentWidth: Math.max(1, count) * width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            onContentXChanged: {
                const page = shownPage()
                if (placed && page >= 0)
                    paging.pageShown(page)
            }
            onWidthChanged: settleLater.restart()
            onCountChanged: settleLater.restart()
            // A swipe settles on the nearest page.
            onMovementEnded: if (placed) animateTo(shownPage(), 260)

            // Once the size and the slides are in place.
            Timer {
                id: settleLater
                interval: 0
                onTriggered: pager.settle()
            }
            NumberAnimation {
                id: move
                target: pager
                property: "contentX"
            }

            Repeater {
                model: carousel.banners
                HeroSlide {
                    required property var modelData
                    required property int index
                    x: pager.pageX(index)
                    width: pager.width
                    height: pager.height
                    LayoutMirroring.enabled: true
                    LayoutMirroring.childrenInherit: true
                    banner: modelData
                    textScale: carousel.textScale
                    autofocus: index === 0
                    hasPrev: index >= 1
                    hasNext: index < pager.count - 1
                    onOpen: carousel.open(modelData)
                    onPrev: paging.go(index - 1)
                    onNext: paging.go(index + 1)
                }
            }
        }
        RoundedCorners {
            anchors.fill: parent
            cornerRadius: frame.radius
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0
        Repeater {
            model: carousel.banners ? carousel.banners.length : 0
            Item {
                id: dotArea
                required property int index
                width: dot.width + 8
                height: 16
                Rectangle {
                    id: dot
                    anchors.centerIn: parent
                    height: 6
                    radius: 3
                    width: dotArea.index === paging.index ? 22 : 7
                    color: dotArea.index === paging.index ? AppTheme.accent : AppTheme.track
                    Behavior on width { NumberAnimation { duration: 220 } }
                    Behavior on color { ColorAnimation { duration: 220 } }
                }
                TapHandler { onTapped: paging.go(dotArea.index) }
                Accessible.role: Accessible.PageTab
                Accessible.name: "بانېر " + (dotArea.index + 1) + " / " + pager.count
                Accessible.selected: dotArea.index === paging.index
                Accessible.onPressAction: paging.go(dotArea.index)
            }
        }
    }
}
