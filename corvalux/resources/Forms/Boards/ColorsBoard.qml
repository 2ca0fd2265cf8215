import QtQuick

// A board of the live boards screen; its tiles come later.
BoardFrame {
    // The group the board's colours apply to.
    function setLinkedGroup(name) {
        group = name;
    }
}
