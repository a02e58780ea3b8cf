import QtQuick
import Velmo

// The touch player for phones and TVs. Until it lands, a plain page with a way back.
Rectangle {
    property string movieId
    property string title
    property int ep: 1
    property int total: 1

    color: AppTheme.black
    PageBar { title: parent.title }
}
