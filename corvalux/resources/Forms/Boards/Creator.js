// What the three creator tabs do around a creator call.

// Calls `create`, which runs a creator on `page` and returns its answer,
// then tells the user, through `message`, which of the two texts applies.
// A board the creator made with buttons before it failed (a generator
// project it could not write) is shown and marked unsaved like a success:
// otherwise the next close would drop it without asking. A failure that
// leaves no board, or an empty one, changes nothing on the screen.
function run(page, create, message, success, failure) {
    const before = boardsFormHandler.getBoardsList(page).length;
    const created = create();
    let changed = created;
    if (!created) {
        const after = boardsFormHandler.getBoardsList(page);
        changed = after.length > before && after[after.length - 1].model.length > 0;
    }
    if (changed) {
        boardsMain.refreshBoards();
        boardsMain.saveProject.toBeSaved = true;
    }
    message.text = created ? success : failure;
    message.open();
    mainWindow.busyIndicatorPopup.close();
    return created;
}
