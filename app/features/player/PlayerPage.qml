import QtQuick
import Velmo

// Plays one title from an episode on: the desktop player here, the touch player on phones and TVs.
Loader {
    property string movieId
    property string title
    property int ep: 1
    property int total: 1

    focus: true
    Component.onCompleted: setSource(AppPlatform.isDesktop ? "DesktopPlayerPage.qml" : "MobilePlayerPage.qml",
                                     AppPlatform.isDesktop ? { movieId: movieId, title: title, ep: ep, total: total }
                                                         : { movieId: movieId, title: title, ep: ep, total: total, tv: AppPlatform.isTv })
}
