pragma ComponentBehavior: Bound
import QtQuick
import Velmo

// Search by name: the title and the search box, then the skeleton while a search runs, the
// nothing-found line, the results, or the prompt with the recent searches. Typing searches after
// a pause, Enter at once; the tab keeps its text and results while another tab is shown.
Rectangle {
    id: page

    // Room kept below the last row for a bar that floats over the page (the phone's tab bar).
    property real bottomInset: 0
    readonly property bool tv: AppPlatform.isTv
    // The area the page is given, like the browse grid: beside the rail on TV.
    readonly property real windowWidth: width > 0 ? width : (Window.window ? Window.window.width : 0)
    readonly property real side: search.sideMargin

    function openMovie(movie: movieValue) {
        if (movie.id !== "")
            Navigator.push(Qt.resolvedUrl("../detail/DetailPage.qml"), { movieId: movie.id })
    }

    color: AppTheme.background

    SearchController {
        id: search
        tv: page.tv
        windowWidth: page.windowWidth
    }

    Item {
        id: header

        x: page.side
        y: 10
        width: parent.width - 2 * page.side
        height: searchBox.height + 12

        AppText {
            id: heading
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "ئىزدەش"
            font: AppTheme.ug(22, 800)
            Accessible.role: Accessible.Heading
        }
        SearchBox {
            id: searchBox
            anchors.left: heading.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            tv: page.tv
            text: search.text
            onEdited: text => search.edit(text)
            onSubmitted: search.submit()
            onCleared: search.clear()
        }
    }

    Item {
        id: body

        anchors.top: header.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width

        GridSkeleton {
            anchors.fill: parent
            anchors.bottomMargin: page.bottomInset
            visible: search.body === SearchController.Skeleton
            columns: search.columns
            sidePadding: page.side
            rows: 2
        }
        EmptyView {
            anchors.fill: parent
            anchors.bottomMargin: page.bottomInset
            visible: search.body === SearchController.NothingFound
            icon: "search_off"
            message: AppTheme.rtl(search.nothingFoundText)
        }
        PosterGrid {
            anchors.fill: parent
            visible: search.body === SearchController.Results
            titles: search.results
            columns: search.columns
            cardWidth: search.cardWidth
            columnSpacing: search.columnSpacing
            sidePadding: page.side
            topMargin: 6
            bottomMargin: 28 + page.bottomInset
            Accessible.name: search.query
            onOpen: movie => page.openMovie(movie)
        }
        SearchIdleView {
            anchors.fill: parent
            anchors.bottomMargin: page.bottomInset
            visible: search.body === SearchController.Idle
            history: search.history
            tv: page.tv
            sidePadding: page.side
            onPick: entry => search.pickRecent(entry)
        }
    }
}
