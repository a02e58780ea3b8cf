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

            // Backdrop that melts into the page.
            Item {
                width: parent.width
                height: page.tv ? 300 : 210
                VelmoImage {
                    anchors.fill: parent
                    url: detail.movie.img
                    cacheWidth: 1440
                    fade: false
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "#9907070B" }
                        GradientStop { position: 0.45; color: "#6607070B" }
                        GradientStop { position: 1.0; color: "#FF07070B" }
                    }
                }
            }

            Item {
                id: header
                x: page.side
                width: parent.width - 2 * page.side
                // The poster's height, unless the information needs more (long names, the hint).
                height: Math.max(1.45 * page.posterWidth,
                                 info.implicitHeight + (counts.visible ? counts.height + 12 : 0))

                Rectangle {
                    id: posterFrame
                    anchors.left: parent.left
                    width: page.posterWidth
                    height: 1.45 * page.posterWidth
                    radius: 14
                    color: "#40000000"
                    VelmoImage {
                        anchors.fill: parent
                        url: detail.movie.img
                        cacheWidth: Math.round(2 * page.posterWidth)
                        radius: 14
                        fade: true
                    }
                    Rectangle { anchors.fill: parent; radius: 14; color: "transparent"; border.width: 1; border.color: "#26FFFFFF" }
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
                        font: AppTheme.ug(page.tv ? 26 : 21, 800, false)
                        wrapMode: Text.Wrap
                        lineHeight: 1.2
                        maximumLineCount: 2
                        Accessible.role: Accessible.Heading
                    }
                    Flow {
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: detail.tags
                            DetailTag {
                                required property var modelData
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
                        MainButton {
                            enabled: detail.playEnabled
                            text: detail.playEnabled ? "قويۇش" : "بۇ فىلىم ھازىرچە قويۇلمايدۇ"
                            autofocus: page.tv
                            onClicked: page.play(detail.firstPlayable)
                        }
                        GhostButton {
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
                visible: detail.episodes.length > 0

                Row {
                    anchors.left: parent.left
                    spacing: 8
                    Rectangle { width: 4; height: 18; radius: 2; color: AppTheme.accent; anchors.verticalCenter: parent.verticalCenter }
                    AppText { text: "قىسىملار"; textStyle: AppTheme.titleMedium; font.weight: Font.Bold; anchors.verticalCenter: parent.verticalCenter; Accessible.role: Accessible.Heading }
                    Ltr { value: String(detail.episodes.length); color: AppTheme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: detail.episodes
                        EpChip {
                            required property var modelData
                            number: modelData.no
                            current: modelData.current
                            locked: modelData.locked
                            playable: modelData.playable
                            tv: page.tv
                            onClicked: if (modelData.playable) page.play(modelData.no)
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

    // Collapsing top bar: the back arrow and the heart stay pinned over the content.
    Item {
        width: parent.width
        height: 56
        visible: detail.hasDetail
        Rectangle {
            anchors.fill: parent
            color: AppTheme.background
            opacity: Math.min(1, Math.max(0, (scroller.contentY - 120) / 60))
        }
        GlassIconButton {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            glyph: "arrow_forward"
            label: "قايتىش"
            onClicked: Navigator.pop()
        }
        GlassIconButton {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            glyph: detail.fav ? "favorite" : "favorite_border"
            label: detail.fav ? "ياقتۇردىڭىز" : "ياقتۇرۇش"
            active: detail.fav
            onClicked: detail.toggleFavorite()
        }
    }
}
