pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo

// What the device remembers: the header card, the favourites and the watch history as rows of
// posters (or a hint when empty), and the service's address. A title opened from here or on
// another tab may change both lists, so they are read again whenever the page is shown again.
Rectangle {
    id: page

    // Room kept below the source box for a bar that floats over the page (the phone's tab bar).
    property real bottomInset: 0
    readonly property bool tv: AppPlatform.isTv
    readonly property real side: mine.sideMargin

    function openMovie(movie: movieValue) {
        if (movie.id !== "")
            Navigator.push(Qt.resolvedUrl("../detail/DetailPage.qml"), { movieId: movie.id })
    }

    color: AppTheme.background
    // Shown again, as the tab chosen or uncovered by a closed detail page (however it was left):
    // the lists are read anew, so a favourite removed there or a title just opened shows at once.
    onVisibleChanged: if (visible) mine.reload()

    MineController {
        id: mine
        tv: page.tv
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ThinScrollBar {}

        Column {
            id: content

            width: scroller.width
            topPadding: 14
            bottomPadding: 32 + page.bottomInset
            spacing: 14

            MineHeaderCard {
                x: page.side
                width: content.width - 2 * page.side
                domain: mine.domain
                versionLine: mine.versionLine
                favoriteCount: mine.favorites.count
                historyCount: mine.history.count
                tv: page.tv
            }

            MineSectionHeader {
                x: page.side
                width: content.width - 2 * page.side
                title: "ياقتۇرغانلار"
                count: mine.favorites.count
            }
            MineHint {
                x: page.side
                width: content.width - 2 * page.side
                visible: mine.favorites.count === 0
                text: "ياقتۇرغان فىلىم يوق"
            }
            MineRow {
                width: content.width
                visible: mine.favorites.count > 0
                model: mine.favorites
                itemWidth: mine.posterWidth
                rowHeight: mine.rowHeight
                spacing: mine.cardGap
                sidePadding: page.side
                focusFirst: page.tv
                Accessible.name: "ياقتۇرغانلار"
                onOpen: movie => page.openMovie(movie)
            }

            MineSectionHeader {
                x: page.side
                width: content.width - 2 * page.side
                title: "كۆرگەنلەر"
                count: mine.history.count
            }
            MineHint {
                x: page.side
                width: content.width - 2 * page.side
                visible: mine.history.count === 0
                text: "كۆرگەن فىلىم يوق"
            }
            MineRow {
                width: content.width
                visible: mine.history.count > 0
                model: mine.history
                itemWidth: mine.posterWidth
                rowHeight: mine.rowHeight
                spacing: mine.cardGap
                sidePadding: page.side
                Accessible.name: "كۆرگەنلەر"
                onOpen: movie => page.openMovie(movie)
            }

            // Where the titles come from.
            Rectangle {
                x: page.side
                width: content.width - 2 * page.side
                height: source.height + 28
                radius: 14
                color: AppTheme.surface
                border.width: 1
                border.color: AppTheme.line

                Column {
                    id: source
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 6

                    Row {
                        width: parent.width
                        spacing: 8
                        Icon { name: "dns"; size: 18; color: AppTheme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                        AppText {
                            text: "مەنبە"
                            font: AppTheme.ug(14, 700)
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.role: Accessible.Heading
                        }
                    }
                    Ltr {
                        width: Math.min(implicitWidth, parent.width)
                        anchors.left: parent.left
                        value: mine.origin
                        font: AppTheme.ug(13)
                        color: AppTheme.textMuted
                        elide: Text.ElideRight
                    }
                    AppText {
                        width: parent.width
                        text: AppTheme.rtl("velmo + marlo · يىراقتىن كونتروللىغۇچ بىلەن مەشغۇلات قىلىڭ")
                        font: AppTheme.ug(12)
                        color: AppTheme.textMuted
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
