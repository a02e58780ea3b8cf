pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmo

// Overlay of the touch player: top bar, transport row, progress row and episode strip, larger on a
// TV set. Holds no playback state; everything comes from the controller and goes back to it.
Item {
    id: overlay

    property MobilePlayerController controller
    property bool tv: false

    readonly property real margin: tv ? 26 : 12
    readonly property int durationSeconds: Math.floor(controller.duration)

    // Shades keep the controls readable over bright video; they take no input.
    Rectangle {
        width: parent.width; height: overlay.tv ? 110 : 92
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.alpha(AppTheme.black, 0.7) }
            GradientStop { position: 1; color: AppTheme.alpha(AppTheme.black, 0) }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width; height: overlay.tv ? 210 : 172
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.alpha(AppTheme.black, 0) }
            GradientStop { position: 1; color: AppTheme.alpha(AppTheme.black, 0.85) }
        }
    }

    // Top bar.
    Item {
        id: topBar
        x: overlay.margin
        y: overlay.tv ? 8 : 2
        width: parent.width - 2 * overlay.margin
        height: overlay.tv ? 60 : 50

        TouchIconButton {
            id: back
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            tv: overlay.tv
            glyph: "arrow_forward"
            iconSize: overlay.tv ? 24 : 20
            label: "قايتىش"
            onClicked: Navigator.pop()
        }
        Column {
            anchors.left: back.right
            anchors.leftMargin: 10
            anchors.right: badge.visible ? badge.left : parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            AppText {
                width: parent.width
                text: overlay.controller.title
                font: AppTheme.ug(overlay.tv ? 18 : 14.5, 600)
                color: AppTheme.white
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Ltr {
                anchors.left: parent.left
                value: overlay.controller.ep + " / " + overlay.controller.count
                font: AppTheme.ug(overlay.tv ? 12.5 : 11, 400)
                color: AppTheme.textFaint
            }
        }
        Rectangle {
            id: badge
            visible: overlay.tv
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.width + 14; height: 24; radius: 6
            color: "transparent"
            border.width: 1
            border.color: AppTheme.faintLine
            Ltr { id: badgeText; anchors.centerIn: parent; value: "TV"; font: AppTheme.ug(12, 700); color: AppTheme.textOnMedia }
        }
    }

    // Transport row.
    Row {
        anchors.centerIn: parent
        spacing: overlay.tv ? 40 : 28
        TouchIconButton {
            anchors.verticalCenter: parent.verticalCenter
            tv: overlay.tv
            glyph: "replay_10"
            iconSize: overlay.tv ? 28 : 24
            label: "10 سېكۇنت كەينىگە"
            onClicked: overlay.controller.seekBy(-10)
        }
        AppButton {
            width: overlay.tv ? 62 : 54; height: width
            anchors.verticalCenter: parent.verticalCenter
            text: overlay.controller.playing ? "توختىتىش" : "قويۇش"
            onClicked: overlay.controller.togglePlay()
            background: Item {
                SoftShadow { anchors.fill: parent; radius: width / 2; blur: 18; color: AppTheme.accentGlow }
                AccentFill { anchors.fill: parent; radius: width / 2 }
            }
            contentItem: Icon {
                name: overlay.controller.playing ? "pause" : "play_arrow"
                size: overlay.tv ? 34 : 30
                color: AppTheme.white
            }
        }
        TouchIconButton {
            anchors.verticalCenter: parent.verticalCenter
            tv: overlay.tv
            glyph: "forward_10"
            iconSize: overlay.tv ? 28 : 24
            label: "10 سېكۇنت ئالدىغا"
            onClicked: overlay.controller.seekBy(10)
        }
    }

    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: overlay.tv ? 18 : 8
        x: overlay.margin
        width: parent.width - 2 * overlay.margin

        // Progress row.
        Item {
            width: parent.width
            height: overlay.tv ? 40 : 34
            Ltr {
                id: positionText
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: overlay.tv ? 62 : 44
                horizontalAlignment: Text.AlignHCenter
                value: TimeText.of(Math.floor(overlay.controller.position))
                font: AppTheme.ug(overlay.tv ? 12.5 : 11, 600)
                color: AppTheme.white
            }
            Slider {
                id: seekBar
                anchors.left: positionText.right
                anchors.right: durationText.left
                anchors.verticalCenter: parent.verticalCenter
                from: 0
                to: overlay.durationSeconds > 0 ? overlay.durationSeconds : 1
                value: overlay.durationSeconds > 0
                       ? Math.max(0, Math.min(Math.floor(overlay.controller.position), overlay.durationSeconds)) : 0
                live: true
                Accessible.name: "ئورنى"
                onMoved: overlay.controller.seekTo(value)
                readonly property real track: overlay.tv ? 4 : 3
                readonly property real thumb: overlay.tv ? 8 : 6
                background: Rectangle {
                    x: seekBar.leftPadding
                    y: seekBar.topPadding + seekBar.availableHeight / 2 - height / 2
                    width: seekBar.availableWidth
                    height: seekBar.track
                    radius: height / 2
                    color: AppTheme.track
                    Rectangle {
                        x: seekBar.mirrored ? parent.width - width : 0
                        width: seekBar.mirrored ? (1 - seekBar.visualPosition) * parent.width : seekBar.visualPosition * parent.width
                        height: parent.height
                        radius: height / 2
                        color: AppTheme.accent
                    }
                }
                handle: Rectangle {
                    x: seekBar.leftPadding + seekBar.visualPosition * (seekBar.availableWidth - width)
                    y: seekBar.topPadding + seekBar.availableHeight / 2 - height / 2
                    width: 2 * seekBar.thumb; height: width; radius: seekBar.thumb
                    color: (FocusNavigator.keyDriven && seekBar.activeFocus) ? AppTheme.accent : AppTheme.white
                }
            }
            Ltr {
                id: durationText
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: overlay.tv ? 62 : 44
                horizontalAlignment: Text.AlignHCenter
                value: TimeText.of(overlay.controller.duration)
                font: AppTheme.ug(overlay.tv ? 12.5 : 11, 600)
                color: AppTheme.textDim
            }
        }

        // Episode strip: episode 1 at the left end, whatever the reading direction.
        Item {
            width: parent.width
            height: overlay.tv ? 70 : 56
            visible: overlay.controller.count > 1
            Icon {
                id: listIcon
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                name: "format_list_numbered"
                size: overlay.tv ? 17 : 14
                color: AppTheme.textDim
            }
            Item {
                anchors.left: listIcon.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                height: parent.height
              ListView {
                anchors.fill: parent
                orientation: ListView.Horizontal
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                spacing: 7
                clip: true
                model: overlay.controller.count
                delegate: Item {
                    id: cell
                    required property int index
                    width: button.width
                    height: ListView.view.height
                    TouchEpisodeButton {
                        id: button
                        anchors.verticalCenter: parent.verticalCenter
                        tv: overlay.tv
                        number: cell.index + 1
                        selected: cell.index + 1 === overlay.controller.ep
                        onClicked: overlay.controller.pickEpisode(cell.index + 1)
                    }
                }
              }
            }
        }
    }
}
