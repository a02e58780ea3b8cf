import QtQuick
import QtQuick.Controls.Basic
import Velmo

// One banner: picture, shades, the source tag, title, pills, play control and arrows.
Item {
    id: slide

    property bannerValue banner
    property real textScale: 1.0
    property bool autofocus: false
    property bool hasPrev: false
    property bool hasNext: false
    signal open()
    signal prev()
    signal next()

    clip: true

    VelmoImage {
        anchors.fill: parent
        url: slide.banner.img
        cacheWidth: 1440
        fade: false
    }
    Rectangle { anchors.fill: parent; color: "#26000000" }
    // Horizontal shade from the start edge, where the text sits.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: slide.LayoutMirroring.enabled ? 1.0 : 0.0; color: "#B3000000" }
            GradientStop { position: slide.LayoutMirroring.enabled ? 0.45 : 0.55; color: "transparent" }
        }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.45; color: "transparent" }
            GradientStop { position: 1.0; color: "#F507070B" }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 14
        width: tagText.width + 16
        height: 24
        radius: 8
        color: slide.banner.isMarlo ? AppTheme.accent : "#80000000"
        gradient: slide.banner.isMarlo ? accentGradient : null
        AppText {
            id: tagText
            anchors.centerIn: parent
            text: slide.banner.isMarlo ? "يېڭى مەنبە" : "تەۋسىيە"
            font: AppTheme.ug(11.5, 600)
            color: "white"
        }
    }
    AccentGradient { id: accentGradient }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8

        AppText {
            width: parent.width
            leftPadding: parent.width * 0.2  // room at the end side, where the arrows sit
            text: slide.banner.title !== "" ? AppTheme.rtl(slide.banner.title) : AppTheme.domain
            font: AppTheme.ug(28 * slide.textScale, 800, false)
            color: "white"
            wrapMode: Text.Wrap
            maximumLineCount: 2
            style: Text.Raised
            styleColor: "#59000000"
            Accessible.role: Accessible.Heading
        }
        Row {
            anchors.left: parent.left
            spacing: 6
            height: 22
            HeroPill { visible: slide.banner.isMarlo; text: "Marlo"; accent: true }
            HeroPill { visible: slide.banner.kisimLength > 0; text: slide.banner.kisimLength + " قىسىم" }
            HeroPill { visible: slide.banner.score > 0; text: slide.banner.scoreText; gold: true }
        }
        Item {
            width: parent.width
            height: 40

            AppButton {
                id: play
                anchors.left: parent.left
                height: 38
                text: "قويۇش"
                leftPadding: 16
                rightPadding: 18
                Component.onCompleted: if (slide.autofocus && !(Window.activeFocusItem && Window.activeFocusItem.focusPolicy !== undefined)) forceActiveFocus()
                onClicked: slide.open()

                background: Rectangle {
                    radius: 10
                    color: play.activeFocus ? "white" : AppTheme.accent
                    gradient: play.activeFocus ? null : accentGradient
                    border.width: 0
                    Behavior on color { ColorAnimation { duration: 160 } }
                }
                contentItem: Row {
                    spacing: 6
                    Icon { name: "play_arrow"; size: 22; color: play.activeFocus ? "black" : "white"; anchors.verticalCenter: parent.verticalCenter }
                    AppText {
                        text: play.text
                        Accessible.ignored: true
                        font: AppTheme.ug(14.5, 700)
                        color: play.activeFocus ? "black" : "white"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                HeroArrow { visible: slide.hasPrev; glyph: "chevron_right"; label: "ئالدىنقى"; onClicked: slide.prev() }
                HeroArrow { visible: slide.hasNext; glyph: "chevron_left"; label: "كېيىنكى"; onClicked: slide.next() }
            }
        }
    }
}
