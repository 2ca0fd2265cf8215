import QtQuick

// A board of the live boards screen; its tiles come later.
BoardFrame {
}
