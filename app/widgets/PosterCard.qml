import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Anchors are written for left-to-right; the mirrored layout puts "left" at the start (right) side.
// One title's tile: poster with its badges, the name and a year · type line. Lifts and gains an
// outline while hovered or focused.
AppButton {
    id: card

    property movieValue movie
    readonly property bool active: hovered || activeFocus
    readonly property real posterHeight: 1.46 * width
    readonly property bool large: width > 150

    implicitWidth: 168
    implicitHeight: posterHeight + 8 + titleText.height + (metaText.visible ? metaText.height + 2 : 0)
    hoverEnabled: true
    padding: 0
    text: movie.name
    Accessible.name: movie.name
    Accessible.description: [movie.metaLine, movie.score > 0 ? movie.scoreText : ""].filter(Boolean).join(" · ")


    background: null
    contentItem: Item {
        transform: Translate {
            y: card.active ? -4 : 0
            Behavior on y { NumberAnimation { duration: 170; easing.type: Easing.OutCubic } }
        }

        // Soft shadow under the poster: accent while active, black otherwise.
        Rectangle {
            x: 0; y: 6
            width: card.width; height: card.posterHeight
            radius: 12
            color: card.active ? "#55E8352A" : "#66000000"
            opacity: 0.6
            Behavior on color { ColorAnimation { duration: 170 } }
        }

        Item {
            id: poster

            width: card.width
            height: card.posterHeight

            VelmoImage {
                anchors.fill: parent
                url: card.movie.img
                cacheWidth: Math.round(2.2 * card.width)
                radius: 10
                fade: true
            }
            // Darkens the lower part so badges and edges read on bright posters.
            Rectangle {
                anchors.fill: parent
                radius: 10
                gradient: Gradient {
                    GradientStop { position: 0.55; color: "transparent" }
                    GradientStop { position: 1.0; color: "#B3000000" }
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
            Rectangle {
                visible: card.movie.isMarlo
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.margins: 6
                width: 20; height: 20; radius: 5
                gradient: AccentGradient {}
                Text {
                    anchors.centerIn: parent
                    text: "T"; color: "white"
                    font.pixelSize: 12; font.weight: Font.ExtraBold
                }
            }
            // Outline while active.
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 2
                border.color: card.active ? "white" : "transparent"
                Behavior on border.color { ColorAnimation { duration: 170 } }
            }
        }

        AppText {
            id: titleText
            anchors.top: poster.bottom
            anchors.topMargin: 8
            width: card.width
            text: AppTheme.rtl(card.movie.name)
            font: AppTheme.ug(card.large ? 14.5 : 12.5, 600)
            color: card.active ? "white" : AppTheme.text
            Accessible.ignored: true
        }
        AppText {
            id: metaText
            anchors.top: titleText.bottom
            anchors.topMargin: 2
            width: card.width
            visible: text !== ""
            text: card.movie.metaLine
            font: AppTheme.ug(card.large ? 11.5 : 10.5)
            color: AppTheme.textMuted
            Accessible.ignored: true
        }
    }
}
