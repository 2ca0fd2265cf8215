import QtQuick

// A board of the live boards screen; its tiles come later.
BoardFrame {
    // The plan's answer: the fixture the board's positions move.
    function setLinkedFixture(id) {
    }
}
