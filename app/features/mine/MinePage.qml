import QtQuick
import Velmo

// Favourites and history. Until it lands, the page holds its place.
Rectangle {
    color: AppTheme.background
    EmptyView { anchors.fill: parent; icon: "person"; message: "مېنىڭ" }
}
