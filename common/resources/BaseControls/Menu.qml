import QtQuick.Controls as C

// A menu whose items made from actions are drawn as plain text.
C.Menu {
    delegate: MenuItem {}
}
