import QtQuick
import QtQuick.Controls

// The channels page of the profile dialog.
Item {
}
