pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo

// The home feed: counts, banner carousel, first announcement, rows then sections. Shows the stored
// feed at once and refreshes it in the background; pull down past the top to refresh.
Item {
    id: page

    property bool tv: false
    property real itemWidth: 168
    // Room kept below the last row for a bar that floats over the feed (the phone's tab bar).
    property real bottomInset: 0
    readonly property real side: tv ? 34 : 16

    function openMovie(id) {
        if (id !== "")
            Navigator.push(Qt.resolvedUrl("../detail/DetailPage.qml"), { movieId: id })
    }
    function openSection(name) {
        Navigator.push(Qt.resolvedUrl("../browse/BrowsePage.qml"), { standalone: true, title: name })
    }

    HomeController { id: home }

    HomeSkeleton {
        anchors.fill: parent
        visible: !home.hasData && home.loading
        tv: page.tv
        itemWidth: page.itemWidth
    }

    ErrorView {
        anchors.fill: parent
        visible: !home.hasData && !home.loading
        onRetry: home.refresh()
    }

    // A few rows only, each a lazily filled strip of its own: a plain column keeps the header,
    // rows and footer in one predictable layout.
    Flickable {
        id: feed
        objectName: "homeFeed"

        anchors.fill: parent
        visible: home.hasData
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.DragAndOvershootBounds
        boundsMovement: Flickable.FollowBoundsBehavior
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ThinScrollBar {}

        Column {
            id: content

            width: feed.width
            spacing: 18
            topPadding: 12
            bottomPadding: 48 + page.bottomInset

            Item {
                x: page.side
                width: feed.width - 2 * page.side
                height: 30
                Row {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    StatPill { number: home.totalMovies; label: "فىلىم" }
                    StatPill { number: home.totalEpisodes; label: "قىسىم" }
                    Spinner {
                        visible: home.stale
                        width: 16; height: 16
                        color: AppTheme.textMuted
                        strokeWidth: 2
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            HeroCarousel {
                x: page.side
                width: feed.width - 2 * page.side
                banners: home.banners
                slideHeight: page.tv ? 400 : 226
                textScale: page.tv ? 1.22 : 1.0
                onOpen: banner => page.openMovie(home.bannerTarget(banner))
            }
            AnnouncementBar {
                x: page.side
                width: feed.width - 2 * page.side
                visible: home.announcements.length > 0
                text: visible ? home.announcements[0].content : ""
                onClicked: sheet.open()
            }
            Repeater {
                model: home.rows
                SectionRow {
                    required property var modelData
                    width: feed.width
                    title: modelData.name
                    items: modelData.items
                    itemWidth: page.itemWidth
                    sidePadding: page.side
                    // Within a screen's height above or below the visible part of the feed, once
                    // the column has placed the row (nothing sits at its very top).
                    nearView: y > 0 && y + height > feed.contentY - feed.height
                              && y < feed.contentY + 2 * feed.height
                    onOpen: movie => page.openMovie(movie.id)
                    onMore: page.openSection(modelData.name)
                }
            }
        }
    }

    PullRefresh {
        anchors.horizontalCenter: parent.horizontalCenter
        flickable: feed
        running: home.refreshing
        onRefresh: home.refresh()
    }

    AnnouncementSheet {
        id: sheet
        announcements: home.announcements
    }
}
