import QtQuick as Q
import QtQuick.Controls as C

// A label shown as plain text, whatever the text holds.
C.Label {
    textFormat: Q.Text.PlainText
}
