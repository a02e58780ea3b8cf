import QtQuick
import Velmo

// The catalogue page by page, narrowed by at most one filter value. Embedded as a tab it has a
// title line with the count and the clear chip; pushed as a page of its own it has a top bar with
// the back arrow and its title instead. The grid asks for the next page as it nears its end and
// can be pulled down to load the first page again.
Rectangle {
    id: page

    property bool standalone: false
    property string title
    // Room kept below the last row for a bar that floats over the page (the phone's tab bar).
    property real bottomInset: 0
    readonly property bool tv: AppPlatform.isTv
    // Columns and card widths follow the area the page is given: the whole window on the desktop
    // and the phone, the window beside the rail on TV (whose cards would otherwise run under it).
    readonly property real windowWidth: width > 0 ? width : (Window.window ? Window.window.width : 0)
    readonly property real side: browse.sideMargin
    // The tab is built hidden together with the shell: its cards are made when it is first shown,
    // and kept from then on. The controller loads the first page from the start all the same.
    property bool seen: false
    onVisibleChanged: if (visible) seen = true
    Component.onCompleted: if (visible) seen = true

    function openMovie(movie: movieValue) {
        if (movie.id !== "")
            Navigator.push(Qt.resolvedUrl("../detail/DetailPage.qml"), { movieId: movie.id })
    }

    color: AppTheme.background

    BrowseController {
        id: browse
        tv: page.tv
        standalone: page.standalone
        title: page.title
        windowWidth: page.windowWidth
    }

    PageBar {
        id: bar
        visible: page.standalone
        title: browse.heading
    }

    // Title, count and the clear chip: the tab only. They stay put; the filters scroll away with
    // the cards, so that a short window still shows more than a row of them.
    Item {
        id: head

        anchors.top: page.standalone ? bar.bottom : parent.top
        anchors.topMargin: page.standalone ? 0 : 8
        x: page.side
        width: parent.width - 2 * page.side
        height: page.standalone ? 0 : 44
        visible: !page.standalone

        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            AppText {
                text: browse.heading
                font: AppTheme.ug(22, 800)
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Heading
            }
            Ltr {
                visible: browse.total >= 1
                value: String(browse.total)
                font: AppTheme.ug(12.5)
                color: AppTheme.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        ClearFilterChip {
            visible: browse.showClearChip
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: browse.clearFilter()
        }
    }

    // The filters above the cards; while there are no cards to show, the skeleton, the error or
    // the empty view under the filters instead, in that order of precedence. (The page is not
    // bound to its components' contexts: Qt 6.4 refuses to make a view's header and footer then.)
    PosterGrid {
        id: grid
        objectName: "browseGrid"

        anchors.top: head.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width
        titles: page.seen && browse.body === BrowseController.Grid ? browse.items : null
        columns: browse.columns
        cardWidth: browse.cardWidth
        columnSpacing: browse.columnSpacing
        sidePadding: page.side
        bottomMargin: 28 + page.bottomInset
        Accessible.name: browse.heading
        onOpen: movie => page.openMovie(movie)
        // Near the end the next page is asked for; the controller keeps to one at a time.
        onContentYChanged: browse.scrolled(contentY - originY, contentHeight - height)

        // qmllint disable unqualified
        header: Column {
            width: grid.width
            spacing: 6

            FilterPanel {
                width: parent.width
                visible: browse.groups.length > 0
                groups: browse.groups
                selectedKey: browse.selectedKey
                selectedValue: browse.selectedValue
                tv: page.tv
                sidePadding: page.side
                onChoose: (key, value) => browse.choose(key, value)
            }

            // The chosen value's name, and a small spinner while the next page loads.
            Item {
                x: page.side
                width: parent.width - 2 * page.side
                height: 34
                AppText {
                    anchors.left: parent.left
                    anchors.right: moreSpinner.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppTheme.rtl(browse.selectedName)
                    font: AppTheme.ug(13.5, 600)
                    color: AppTheme.textSecondary
                }
                Spinner {
                    id: moreSpinner
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    visible: browse.loadingMore
                    color: AppTheme.textMuted
                    strokeWidth: 2
                }
            }
        }

        footer: Item {
            readonly property bool cards: browse.body === BrowseController.Grid

            width: grid.width
            height: cards ? 0 : Math.max(220, grid.height - (grid.headerItem ? grid.headerItem.height : 0) - grid.bottomMargin)

            GridSkeleton {
                anchors.fill: parent
                visible: browse.body === BrowseController.Skeleton
                columns: browse.columns
                sidePadding: page.side
                rows: 3
            }
            ErrorView {
                anchors.fill: parent
                visible: browse.body === BrowseController.Error
                onRetry: browse.init()
            }
            EmptyView {
                anchors.fill: parent
                visible: browse.body === BrowseController.Empty
                icon: "inbox"
                message: "مەزمۇن يوق"
            }
        }
        // qmllint enable unqualified
    }

    Item {
        anchors.fill: grid
        PullRefresh {
            anchors.horizontalCenter: parent.horizontalCenter
            flickable: grid
            running: browse.loading
            onRefresh: browse.refresh()
        }
    }
}
