import QtQuick
import Velmo

// Search by name. Until it lands, the page holds its place.
Rectangle {
    color: AppTheme.background
    EmptyView { anchors.fill: parent; icon: "search"; message: "ئىزدەش" }
}
