pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo

// One title: backdrop, poster and information, play and favourite controls, episodes and related
// titles. Opening it records the title in the watch history.
Rectangle {
    id: page

    property string movieId
    readonly property bool tv: AppPlatform.isTv
    readonly property real side: tv ? 40 : 16
    readonly property real posterWidth: tv ? 220 : width >= 640 ? 152 : 122
    readonly property real expandedHeight: tv ? 300 : 210
    readonly property real barHeight: 56

    function play(ep) {
        if (!detail.hasDetail || ep < 1)
            return
        Navigator.push(Qt.resolvedUrl("../player/PlayerPage.qml"),
                       { movieId: detail.movie.id, title: detail.movie.name, ep: ep, total: detail.playTotal })
    }

    color: AppTheme.background
    StackView.onActivated: detail.refreshProgress()

    DetailController {
        id: detail
        movieId: page.movieId
    }

    // Nothing loaded yet: a plain bar over the skeleton or the error view.
    PageBar { id: plainBar; visible: !detail.hasDetail; z: 2 }
    DetailSkeleton {
        anchors.top: plainBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !detail.hasDetail && detail.loading
        tv: page.tv
    }
    ErrorView {
        anchors.top: plainBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !detail.hasDetail && !detail.loading
        onRetry: detail.load(true)
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        visible: detail.hasDetail
        contentHeight: body.height + 48
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ThinScrollBar {}

        Column {
            id: body
            width: scroller.width
            spacing: 22

            // Room for the top area, which stays over the list and collapses as it scrolls.
            Item {
                width: parent.width
                height: page.expandedHeight
            }

            Item {
                id: header
                x: page.side
                width: parent.width - 2 * page.side
                // The poster's height, unless the information needs more (long names, the hint).
                height: Math.max(1.45 * page.posterWidth,
                                 info.implicitHeight + (counts.visible ? counts.height + 12 : 0))

                Item {
                    id: posterFrame
                    anchors.left: parent.left
                    width: page.posterWidth
                    height: 1.45 * page.posterWidth
                    SoftShadow { anchors.fill: parent; radius: 14; blur: 24; offsetY: 8; color: AppTheme.shadow }
                    VelmoImage {
                        anchors.fill: parent
                        url: detail.movie.img
                        cacheWidth: Math.round(2 * page.posterWidth)
                        radius: 14
                        fade: true
                    }
                    // A thin light frame with the picture's rounding.
                    Rectangle { anchors.fill: parent; radius: 14; color: "transparent"; border.width: 1; border.color: AppTheme.faintLine }
                }

                Column {
                    id: info
                    anchors.left: posterFrame.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    spacing: 10

                    AppText {
                        width: parent.width
                        text: AppTheme.rtl(detail.movie.name)
                        font: AppTheme.ug(page.tv ? 26 : 21, 800)
                        wrapMode: Text.Wrap
                        lineHeight: 1.2
                        maximumLineCount: 2
                        Accessible.role: Accessible.Heading
                        Accessible.ignored: detail.movie.name === ""
                    }
                    Flow {
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: detail.tags
                            DetailTag {
                                required property tagValue modelData
                                text: modelData.text
                                accent: modelData.accent
                                gold: modelData.gold
                            }
                        }
                    }
                    AppText {
                        width: parent.width
                        visible: detail.movie.notes.trim() !== ""
                        text: AppTheme.rtl(detail.movie.notes)
                        textStyle: AppTheme.bodySmall
                        wrapMode: Text.Wrap
                        maximumLineCount: page.tv ? 3 : 4
                    }
                    Row {
                        anchors.left: parent.left
                        spacing: 10
                        ActionButton {
                            look: ActionButton.Main
                            glyph: "play_arrow"
                            enabled: detail.playEnabled
                            text: detail.playEnabled ? "قويۇش" : "بۇ فىلىم ھازىرچە قويۇلمايدۇ"
                            autofocus: page.tv
                            onClicked: page.play(detail.firstPlayable)
                        }
                        ActionButton {
                            look: ActionButton.Ghost
                            glyph: detail.fav ? "favorite" : "favorite_border"
                            text: detail.fav ? "ياقتۇردىڭىز" : "ياقتۇرۇش"
                            onClicked: detail.toggleFavorite()
                        }
                    }
                    ContinueHint {
                        anchors.left: parent.left
                        visible: detail.showContinue
                        episode: detail.firstPlayable
                        time: detail.continueTime
                        onClicked: page.play(detail.firstPlayable)
                    }
                }
                Row {
                    id: counts
                    anchors.left: posterFrame.right
                    anchors.leftMargin: 16
                    anchors.bottom: parent.bottom
                    spacing: 16
                    visible: detail.showCounts
                    MiniStat { icon: "visibility"; text: detail.playsText; label: "كۆرۈلۈش" }
                    MiniStat { icon: "favorite"; text: detail.likesText; label: "ياقتۇرۇلۇش" }
                }
            }

            Column {
                x: page.side
                width: parent.width - 2 * page.side
                spacing: 12
                visible: detail.episodes.count > 0

                Row {
                    anchors.left: parent.left
                    spacing: 8
                    Rectangle { width: 4; height: 18; radius: 2; color: AppTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                    AppText { text: "قىسىملار"; textStyle: AppTheme.titleMedium; font.weight: Font.Bold; anchors.verticalCenter: parent.verticalCenter; Accessible.role: Accessible.Heading }
                    Ltr { value: String(detail.episodes.count); color: AppTheme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: detail.episodes
                        EpisodeButton {
                            required number
                            required current
                            required locked
                            required playable
                            look: EpisodeButton.Chip
                            tv: page.tv
                            onClicked: if (playable) page.play(number)
                        }
                    }
                }
            }

            SectionRow {
                width: parent.width
                title: "ئوخشاش فىلىملەر"
                items: detail.related
                itemWidth: page.tv ? 190 : 118
                sidePadding: page.side
                onOpen: movie => Navigator.replace(Qt.resolvedUrl("DetailPage.qml"), { movieId: movie.id })
                onMore: Navigator.push(Qt.resolvedUrl("../browse/BrowsePage.qml"), { standalone: true, title: "ئوخشاش فىلىملەر" })
            }
        }
    }

    // Collapsing top area: the backdrop melting into the page, shrinking as the list scrolls until
    // only the 56-high bar is left, which stays pinned with the back arrow and the heart.
    Item {
        id: topArea

        readonly property real scrolled: Math.max(0, scroller.contentY - scroller.originY)

        width: parent.width
        height: Math.max(page.barHeight, page.expandedHeight - scrolled)
        visible: detail.hasDetail
        clip: true

        Item {
            width: parent.width
            height: page.expandedHeight
            // The picture moves at half the scrolling speed.
            y: -topArea.scrolled / 2
            VelmoImage {
                anchors.fill: parent
                url: detail.movie.img
                cacheWidth: 1440
                fade: false
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: AppTheme.alpha(AppTheme.background, 0.6) }
                    GradientStop { position: 0.45; color: AppTheme.alpha(AppTheme.background, 0.4) }
                    GradientStop { position: 1.0; color: AppTheme.background }
                }
            }
        }
        CircleButton {
            anchors.left: parent.left
            anchors.leftMargin: 10
            y: (page.barHeight - height) / 2
            look: CircleButton.Glass
            glyph: "arrow_forward"
            label: "قايتىش"
            onClicked: Navigator.pop()
        }
        CircleButton {
            anchors.right: parent.right
            anchors.rightMargin: 10
            y: (page.barHeight - height) / 2
            look: CircleButton.Glass
            glyph: detail.fav ? "favorite" : "favorite_border"
            label: detail.fav ? "ياقتۇردىڭىز" : "ياقتۇرۇش"
            active: detail.fav
            onClicked: detail.toggleFavorite()
        }
    }
}
