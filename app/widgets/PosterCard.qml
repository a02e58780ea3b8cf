import QtQuick
import Velmo

// Anchors are written for left-to-right; the mirrored layout puts "left" at the start (right) side.
// One title's tile: poster with its badges, the name and a year · type line. Lifts and gains an
// outline and an accent glow while hovered or focused. Its sizes come from PosterCardMetrics, which
// rows and grids use too.
AppButton {
    id: card

    property movieValue movie
    // False keeps the poster from loading (a row far from the screen).
    property bool pictureWanted: true
    // True keeps the poster's placeholder up without asking for the picture yet.
    property bool pictureHeld: false
    readonly property bool active: hovered || keyFocus
    readonly property real posterHeight: PosterCardMetrics.posterHeight(width)

    implicitWidth: 168
    implicitHeight: PosterCardMetrics.height(width, movie.metaLine !== "")
    hoverEnabled: true
    padding: 0
    text: movie.name
    Accessible.name: movie.name
    Accessible.description: movie.score <= 0 ? movie.metaLine
                          : movie.metaLine !== "" ? movie.metaLine + " · " + movie.scoreText : movie.scoreText

    background: null
    contentItem: Item {
        transform: Translate {
            y: card.active ? -PosterCardMetrics.lift : 0
            Behavior on y { NumberAnimation { duration: 170; easing.type: Easing.OutCubic } }
        }

        PosterGlow {
            width: card.width
            height: card.posterHeight
            lit: card.active
        }
        Item {
            width: card.width
            height: card.posterHeight

            VelmoImage {
                anchors.fill: parent
                url: card.movie.img
                // Decoded at the size it is shown at, in device pixels.
                cacheWidth: Math.ceil(card.width * Math.max(1, Screen.devicePixelRatio))
                radius: 10
                fade: true
                active: card.pictureWanted
                held: card.pictureHeld
            }
            // Darkens the lower part so badges and edges read on bright posters; the clear upper
            // part is not drawn at all.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 0.45 * parent.height
                radius: 10
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 1.0; color: AppTheme.alpha(AppTheme.black, 0.7) }
                }
            }
            Badge {
                visible: card.movie.kisimLength > 1
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.margins: 6
                icon: "video_library"
                text: String(card.movie.kisimLength)
            }
            ScoreBadge {
                visible: card.movie.score > 0
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                text: card.movie.scoreText
            }
            // Made only for the titles that carry the mark: a grid makes and reuses many cards,
            // and the mark's fill is a shader effect with state of its own.
            Loader {
                active: card.movie.isMarlo
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.margins: 6
                width: 20
                height: 20
                sourceComponent: AccentFill {
                    radius: 5
                    Text {
                        anchors.centerIn: parent
                        text: "T"
                        color: AppTheme.white
                        font.pixelSize: 12
                        font.weight: Font.ExtraBold
                        Accessible.ignored: true
                    }
                }
            }
            // Outline while active.
            Rectangle {
                anchors.fill: parent
                visible: card.active || border.color.a > 0
                radius: 10
                color: "transparent"
                border.width: 2
                border.color: card.active ? AppTheme.white : "transparent"
                Behavior on border.color { ColorAnimation { duration: 170 } }
            }
        }

        AppText {
            y: card.posterHeight + PosterCardMetrics.textGap
            width: card.width
            height: PosterCardMetrics.titleHeight(card.width)
            text: AppTheme.rtl(card.movie.name)
            font: PosterCardMetrics.titleFont(card.width)
            color: card.active ? AppTheme.white : AppTheme.text
            Accessible.ignored: true
        }
        AppText {
            y: card.posterHeight + PosterCardMetrics.textGap + PosterCardMetrics.titleHeight(card.width)
               + PosterCardMetrics.metaGap
            width: card.width
            height: PosterCardMetrics.metaHeight(card.width)
            visible: card.movie.metaLine !== ""
            text: card.movie.metaLine
            font: PosterCardMetrics.metaFont(card.width)
            color: AppTheme.textMuted
            Accessible.ignored: true
        }
    }
}
