import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The second window of the boards screen, typically on a second screen. It
// remembers its windowed place and whether it was open; a window open when
// the program ends opens again at the next start.
ApplicationWindow {
    id: childWindow

    property alias boardsChild: boardsChild
    property alias childSettings: childSettings

    // Windowed or full screen, as the main window is.
    function followMainVisibility() {
        visibility = mainWindow.visibility === Window.FullScreen ? Window.FullScreen : Window.Windowed;
    }

    // Opens the window again, at its stored place, when it was open at the
    // end of the last run. The boards screen calls it while it is created,
    // once its project has loaded, so that it can fill the window then.
    function restore() {
        if (mainWindow.mobileDevice || !childSettings.childWindow_visible)
            return;
        x = childSettings.childWindow_x;
        y = childSettings.childWindow_y;
        width = childSettings.childWindow_width;
        height = childSettings.childWindow_height;
        visible = true;
    }

    width: 800
    height: 600
    visible: false
    title: mainWindow.softwareName
    Material.theme: mainWindow.Material.theme

    // Stored only while the main window is shown: closing the program
    // leaves the window marked open.
    // (The window's visibility reports every show and hide, where its
    // visible flag does not always.)
    onVisibilityChanged: state => {
        const shown = state !== Window.Hidden;
        if (!mainWindow || !mainWindow.visible || shown === childSettings.childWindow_visible)
            return;
        childSettings.childWindow_visible = shown;
        if (shown)
            followMainVisibility();
    }

    // A full-screen window keeps the windowed place stored before.
    onClosing: {
        if (visible && visibility === Window.Windowed) {
            childSettings.childWindow_x = x;
            childSettings.childWindow_y = y;
            childSettings.childWindow_width = width;
            childSettings.childWindow_height = height;
        }
    }

    Settings {
        id: childSettings

        property int childWindow_x: 0
        property int childWindow_y: 0
        property int childWindow_width: 800
        property int childWindow_height: 600
        property bool childWindow_visible: false
    }

    BoardsChild {
        id: boardsChild

        anchors.fill: parent
        close.onClicked: childWindow.close()
    }
}
