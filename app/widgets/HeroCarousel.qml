import QtQuick
import QtQuick.Controls.Basic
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
        attached: pager.width > 0
        onAnimateTo: (page, duration) => pager.animateTo(page, duration)
    }
    Component.onCompleted: paging.restartTimer()

    Item {
        width: carousel.width
        height: carousel.empty ? 0 : carousel.slideHeight

        Rectangle {
            id: frame
            anchors.fill: parent
            radius: 16
            color: AppTheme.surface
        }

        ListView {
            id: pager

            function animateTo(page, duration) {
                const from = contentX
                positionViewAtIndex(page, ListView.Beginning)
                const to = contentX
                contentX = from
                move.duration = duration
                move.easing.type = duration === HeroCarouselController.kJumpDuration ? Easing.OutCubic : Easing.InOutCubic
                move.from = from
                move.to = to
                move.restart()
            }

            anchors.fill: parent
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            preferredHighlightBegin: 0
            preferredHighlightEnd: width
            highlightMoveDuration: 420
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: carousel.banners
            onCurrentIndexChanged: paging.pageShown(currentIndex)

            NumberAnimation {
                id: move
                target: pager
                property: "contentX"
            }

            delegate: HeroSlide {
                required property var modelData
                required property int index
                width: pager.width
                height: pager.height
                banner: modelData
                textScale: carousel.textScale
                autofocus: index === 0
                hasPrev: index >= 1
                hasNext: index < carousel.banners.length - 1
                onOpen: carousel.open(modelData)
                onPrev: paging.go(index - 1)
                onNext: paging.go(index + 1)
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0
        Repeater {
            model: carousel.banners ? carousel.banners.length : 0
            Item {
                required property int index
                width: dot.width + 8
                height: 16
                Rectangle {
                    id: dot
                    anchors.centerIn: parent
                    height: 6
                    radius: 3
                    width: index === paging.index ? 22 : 7
                    color: index === paging.index ? AppTheme.accent : "#3DFFFFFF"
                    Behavior on width { NumberAnimation { duration: 220 } }
                    Behavior on color { ColorAnimation { duration: 220 } }
                }
                TapHandler { onTapped: paging.go(index) }
                Accessible.role: Accessible.PageTab
                Accessible.name: String(index + 1)
            }
        }
    }
}
