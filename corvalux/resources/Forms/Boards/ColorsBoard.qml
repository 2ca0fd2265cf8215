import QtQuick

// A colours board on the shared board frame; its cells come later.
BoardFrame {
    // The group the board's colours apply to.
    function setLinkedGroup(name) {
        group = name;
    }
}
