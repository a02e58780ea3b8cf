pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Overlay of the desktop player: top bar, transport row, progress row and episode strip. Holds no
// playback state; everything comes from the controller and goes back to it.
Item {
    id: overlay

    property DesktopPlayerController controller
    property string title
    // Seconds under the thumb while the seek bar is dragged; -1 otherwise.
    property real dragValue: -1

    readonly property int durationSeconds: Math.floor(controller.duration)
    readonly property real shownValue: dragValue >= 0 ? dragValue : Math.floor(controller.position)

    // Shades keep the controls readable over bright video.
    Rectangle {
        width: parent.width; height: 120
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.alpha(AppTheme.black, 0.7) }
            GradientStop { position: 1; color: AppTheme.alpha(AppTheme.black, 0) }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width; height: 220
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.alpha(AppTheme.black, 0) }
            GradientStop { position: 1; color: AppTheme.alpha(AppTheme.black, 0.85) }
        }
    }

    // Top bar.
    Item {
        id: topBar
        x: 16; y: 14
        width: parent.width - 32
        height: 44

        CircleButton {
            id: back
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            look: CircleButton.Overlay
            glyph: "arrow_forward"
            label: "قايتىش"
            onClicked: Navigator.pop()
        }
        Column {
            anchors.left: back.right
            anchors.leftMargin: 12
            anchors.right: badge.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            AppText {
                width: parent.width
                text: overlay.title
                font: AppTheme.ug(16, 700)
                color: AppTheme.white
            }
            Ltr {
                anchors.left: parent.left
                value: overlay.controller.ep + " / " + overlay.controller.count
                font: AppTheme.ug(12, 400)
                color: AppTheme.textFaint
            }
        }
        Rectangle {
            id: badge
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.width + 16; height: 24; radius: 8
            color: AppTheme.faintFill
            Ltr { id: badgeText; anchors.centerIn: parent; value: AppPlatform.name; font: AppTheme.ug(11.5, 600); color: AppTheme.textOnMedia }
        }
    }

    Rectangle {
        anchors.top: topBar.bottom
        anchors.topMargin: 10
        anchors.horizontalCenter: parent.horizontalCenter
        visible: overlay.controller.finished
        width: finishedText.width + 28; height: 36; radius: 10
        color: AppTheme.notice
        AppText { id: finishedText; anchors.centerIn: parent; text: "ئاخىرقى قىسىم تاماملاندى"; color: AppTheme.white }
    }

    // Transport row, centred in the free space. While the error layer shows, its own actions sit
    // there instead; the top bar, seek bar and strip stay usable above it.
    Row {
        anchors.centerIn: parent
        spacing: 22
        visible: overlay.controller.errorText === ""
        CircleButton { look: CircleButton.Overlay; glyph: "replay_10"; iconSize: 24; label: "10 سېكۇنت كەينىگە"; anchors.verticalCenter: parent.verticalCenter; onClicked: overlay.controller.seekBy(-10) }
        CircleButton { look: CircleButton.Overlay; glyph: "volume_up"; iconSize: 19; label: "ئاۋازنى ئۈستۈرۈش"; anchors.verticalCenter: parent.verticalCenter; onClicked: overlay.controller.changeVolume(10) }
        AppButton {
            id: bigPlay
            width: 72; height: 72
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.NoFocus
            text: overlay.controller.playing ? "توختىتىش" : "قويۇش"
            onClicked: overlay.controller.togglePlay()
            background: Item {
                SoftShadow { anchors.fill: parent; radius: width / 2; blur: 20; color: AppTheme.accentGlow }
                AccentFill { anchors.fill: parent; radius: width / 2 }
            }
            contentItem: Icon { name: overlay.controller.playing ? "pause" : "play_arrow"; size: 40; color: AppTheme.white }
        }
        CircleButton { look: CircleButton.Overlay; glyph: "volume_off"; iconSize: 19; label: "ئاۋازنى پەسەيتىش"; anchors.verticalCenter: parent.verticalCenter; onClicked: overlay.controller.changeVolume(-10) }
        CircleButton { look: CircleButton.Overlay; glyph: "forward_10"; iconSize: 24; label: "10 سېكۇنت ئالدىغا"; anchors.verticalCenter: parent.verticalCenter; onClicked: overlay.controller.seekBy(10) }
    }

    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        x: 20
        width: parent.width - 40
        spacing: 10

        // Progress row.
        Item {
            width: parent.width
            height: 30
            Ltr {
                id: positionText
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                value: TimeText.of(overlay.shownValue)
                font: AppTheme.ug(13, 600)
                color: AppTheme.white
            }
            Slider {
                id: seekBar
                anchors.left: positionText.right
                anchors.leftMargin: 12
                anchors.right: durationText.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                from: 0
                to: overlay.durationSeconds > 0 ? overlay.durationSeconds : 1
                value: overlay.durationSeconds > 0 ? Math.max(0, Math.min(overlay.shownValue, overlay.durationSeconds)) : 0
                focusPolicy: Qt.NoFocus
                live: true
                Accessible.name: "ئورنى"
                onMoved: overlay.dragValue = value
                onPressedChanged: {
                    if (pressed) {
                        overlay.dragValue = value
                    } else {
                        overlay.controller.seekTo(value)
                        overlay.dragValue = -1
                    }
                }
                background: Rectangle {
                    x: seekBar.leftPadding
                    y: seekBar.topPadding + seekBar.availableHeight / 2 - height / 2
                    width: seekBar.availableWidth
                    height: 3
                    radius: 1.5
                    color: AppTheme.track
                    Rectangle {
                        x: seekBar.mirrored ? parent.width - width : 0
                        width: seekBar.mirrored ? (1 - seekBar.visualPosition) * parent.width : seekBar.visualPosition * parent.width
                        height: parent.height
                        radius: 1.5
                        color: AppTheme.accent
                    }
                }
                handle: Rectangle {
                    x: seekBar.leftPadding + seekBar.visualPosition * (seekBar.availableWidth - width)
                    y: seekBar.topPadding + seekBar.availableHeight / 2 - height / 2
                    width: 12; height: 12; radius: 6
                    color: AppTheme.white
                }
            }
            Ltr {
                id: durationText
                anchors.right: volumeIcon.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                value: TimeText.of(overlay.controller.duration)
                font: AppTheme.ug(13, 600)
                color: AppTheme.textDim
            }
            Icon {
                id: volumeIcon
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: overlay.controller.volume <= 0 ? "volume_off" : overlay.controller.volume >= 50 ? "volume_up" : "volume_down"
                size: 20
                color: AppTheme.textFaint
            }
        }

        // Episode strip: episode 1 at the left edge, numbers growing to the right.
        Item {
            width: parent.width
            height: 40
            visible: overlay.controller.count > 1
            Icon { id: listIcon; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; name: "format_list_numbered"; size: 20; color: AppTheme.textDim }
            Item {
                anchors.left: listIcon.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                height: parent.height

              ListView {
                anchors.fill: parent
                orientation: ListView.Horizontal
                // Episode 1 at the left edge, whatever the reading direction.
                LayoutMirroring.enabled: false
                spacing: 6
                clip: true
                model: overlay.controller.count
                delegate: EpisodeButton {
                    required property int index
                    look: EpisodeButton.Strip
                    number: index + 1
                    current: index + 1 === overlay.controller.ep
                    onClicked: overlay.controller.startEpisode(index + 1)
                }
              }
            }
        }
    }
}
