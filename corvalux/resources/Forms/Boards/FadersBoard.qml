import QtQuick

// A faders board on the shared board frame; its cells come later.
BoardFrame {
}
