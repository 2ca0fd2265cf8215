import QtQuick
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The child window's content: its own page choice and board items, built by
// the boards screen. Choosing a page here never changes the main page nor
// the handler's current page, and keys typed here trigger nothing.
BoardsChildForm {
    id: boardsChild

    property alias busyPopup: busyPopup
    property alias refreshTimer: refreshTimer

    // Takes the page names; the first page becomes current, then `index`
    // when one is given.
    function fillPagesList(names, index) {
        // Through "no page", so that the page change always runs.
        pagesList.currentIndex = -1;
        pagesList.model = names;
        pagesList.currentIndex = names.length > 0 ? 0 : -1;
        if (index !== undefined && index > -1 && index < names.length)
            pagesList.currentIndex = index;
    }

    function pageChange() {
        if (pagesList.count === 0 || pagesList.currentIndex < 0)
            return;
        maxBoardsInLine = boardsFormHandler.getPageMaxBoardsInLine(pagesList.currentIndex);
        busyPopup.startWhenDrawn(refreshTimer);
    }

    pagesList.onCurrentIndexChanged: pageChange()
    collapseButton.onClicked: leftPane.Layout.preferredWidth = collapseButton.opened ? 0 : mainWindow.leftFormsPartWidth

    // Started by the busy popup once it is drawn.
    Timer {
        id: refreshTimer

        onTriggered: {
            boardsMain.refreshPageBoards(boardsChild.itemsBoards, boardsChild.boardsItems, boardsChild.pagesList.currentIndex);
            boardsChild.boardsItemsChanged();
            busyPopup.close();
        }
    }

    BusyIndicatorPopup {
        id: busyPopup
    }
}
