import QtQuick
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
        // The shown width in device pixels, in steps of 160 so a resize rarely asks again.
        cacheWidth: Math.max(160, Math.ceil(slide.width * Math.max(1, Screen.devicePixelRatio) / 160) * 160)
        fade: false
    }
    // A light shade over the whole picture and a deeper one from the start edge, where the text
    // sits: 15 % black under a 70 %-to-clear ramp, drawn as the one ramp they make together.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: slide.LayoutMirroring.enabled ? 1.0 : 0.0; color: AppTheme.alpha(AppTheme.black, 0.745) }
            GradientStop { position: slide.LayoutMirroring.enabled ? 0.45 : 0.55; color: AppTheme.alpha(AppTheme.black, 0.15) }
            GradientStop { position: slide.LayoutMirroring.enabled ? 0.0 : 1.0; color: AppTheme.alpha(AppTheme.black, 0.15) }
        }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.45; color: "transparent" }
            GradientStop { position: 1.0; color: AppTheme.alpha(AppTheme.background, 0.96) }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 14
        width: tagText.width + 16
        height: 24
        radius: 8
        color: slide.banner.isMarlo ? "transparent" : AppTheme.alpha(AppTheme.black, 0.5)
        AccentFill {
            anchors.fill: parent
            radius: parent.radius
            visible: slide.banner.isMarlo
        }
        AppText {
            id: tagText
            anchors.centerIn: parent
            text: slide.banner.isMarlo ? "يېڭى مەنبە" : "تەۋسىيە"
            font: AppTheme.ug(11.5, 600)
            color: AppTheme.white
        }
    }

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
            font: AppTheme.ug(28 * slide.textScale, 800)
            color: AppTheme.white
            wrapMode: Text.Wrap
            maximumLineCount: 2
            style: Text.Raised
            styleColor: AppTheme.alpha(AppTheme.black, 0.35)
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

            ActionButton {
                id: play
                anchors.left: parent.left
                height: 38
                look: ActionButton.Main
                glowWhenFocused: true
                duration: 160
                glyph: "play_arrow"
                text: "قويۇش"
                // Every slide has one: the banner's title tells them apart.
                Accessible.name: slide.banner.title !== "" ? text + " " + slide.banner.title : text
                // Only when no control holds the focus yet.
                Component.onCompleted: if (slide.autofocus && !(Window.activeFocusItem && Window.activeFocusItem.activeFocusOnTab)) forceActiveFocus()
                onClicked: slide.open()
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                CircleButton { look: CircleButton.Arrow; iconSize: 22; visible: slide.hasPrev; glyph: "chevron_right"; label: "ئالدىنقى"; onClicked: slide.prev() }
                CircleButton { look: CircleButton.Arrow; iconSize: 22; visible: slide.hasNext; glyph: "chevron_left"; label: "كېيىنكى"; onClicked: slide.next() }
            }
        }
    }
}
