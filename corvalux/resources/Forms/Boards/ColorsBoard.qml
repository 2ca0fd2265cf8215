import QtQuick

// A colours board on the shared board frame; its cells come later.
BoardFrame {
    // The group the board's colours apply to.
    // Without a name the board is to ask for its group (filled in with the
    // board's cells).
    function setLinkedGroup(name) {
        if (name !== undefined)
            group = name;
    }
}
