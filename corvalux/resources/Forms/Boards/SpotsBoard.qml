import QtQuick

// A spots board on the shared board frame; its cells come later.
BoardFrame {
    // The plan's answer: the fixture the board's positions move.
    function setLinkedFixture(id) {
    }
}
