import QtQuick
import Velmo

// The brand badge, the service's domain over the platform and version line, and the two counts,
// on a dark diagonal gradient.
Item {
    id: card

    property string domain
    property string versionLine
    property int favoriteCount
    property int historyCount
    property bool tv: false
    readonly property real badgeSize: tv ? 66 : 54

    implicitHeight: badgeSize + 2 * 16

    AccentFill {
        anchors.fill: parent
        radius: 16
        colorStart: AppTheme.raised
        colorEnd: AppTheme.topBar
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: AppTheme.line
    }

    Item {
        id: badge
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: card.badgeSize
        height: card.badgeSize

        SoftShadow { anchors.fill: parent; radius: 14; blur: 18; offsetY: 4; color: AppTheme.accentGlow }
        AccentFill { anchors.fill: parent; radius: 14 }
        Ltr {
            anchors.centerIn: parent
            value: "88"
            font: AppTheme.ug(card.tv ? 26 : 21, 900, false)
            color: AppTheme.white
            Accessible.ignored: true
        }
    }

    Column {
        anchors.left: badge.right
        anchors.leftMargin: 14
        anchors.right: stats.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Ltr {
            anchors.left: parent.left
            width: Math.min(implicitWidth, parent.width)
            value: card.domain
            font: AppTheme.ug(card.tv ? 22 : 18, 800)
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        Ltr {
            anchors.left: parent.left
            width: Math.min(implicitWidth, parent.width)
            value: card.versionLine
            font: AppTheme.ug(12.5)
            color: AppTheme.textMuted
            elide: Text.ElideRight
        }
    }

    Row {
        id: stats
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 22
        MineStat { count: card.favoriteCount; label: "ياقتۇرغانلار" }
        MineStat { count: card.historyCount; label: "كۆرگەنلەر" }
    }
}
