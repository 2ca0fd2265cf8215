import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window
import "qrc:/Forms/Misc"
import "qrc:/Forms/Misc/md5.js" as Digest
import "qrc:/BaseControls"

// The "Misc." tab: every change is stored at once in the user's settings.
// The password fields start empty: the stored values are digests and
// hashes, never shown.
PreferencesMiscForm {
    id: preferencesMisc

    // The user changed the external applications' password field since the
    // tab was created (or since the change was last handed over).
    property bool extAppPasswordEdited: false
    property alias messagePasswordMismatch: messagePasswordMismatch

    Component.onCompleted: {
        language.currentIndex = settings.language === "fr" ? 1 : 0;
        theme.currentIndex = settings.theme;
        adminPasswordEnable.checked = settings.adminPassword !== "";
        showFullScreen.checked = mainWindow.visibility === Window.FullScreen;
        showVirtualKeyboard.checked = settings.showVirtualKeyboard;
        showOnlyLive.checked = settings.showOnlyLive;
        hideBoardsEdit.checked = settings.hideBoardsEdit;
        midiClockEnable.checked = settings.midiClock;
        midiClockDevice.currentIndex = settings.midiClockDevice;
        midiClockDivisor.currentIndex = settings.midiClockDivisor - 1;
    }

    language.onActivated: index => {
        settings.language = index === 1 ? "fr" : "en";
        appFormHandler.changeLanguage(settings.language);
    }

    theme.onActivated: index => {
        settings.theme = index;
        mainWindow.Material.theme = [Material.System, Material.Dark, Material.Light][index];
    }

    adminPasswordEnable.onToggled: {
        if (!adminPasswordEnable.checked) {
            adminPassword.text = "";
            adminPasswordConfirm.text = "";
            settings.adminPassword = "";
        }
    }

    adminPasswordConfirm.onEditingFinished: {
        if (adminPasswordConfirm.text === "" || messagePasswordMismatch.visible)
            return;
        if (adminPasswordConfirm.text === adminPassword.text)
            settings.adminPassword = Digest.md5(adminPassword.text);
        else
            messagePasswordMismatch.open();
    }

    showFullScreen.onToggled: {
        if (iOS)
            return;
        const visibility = showFullScreen.checked ? Window.FullScreen : Window.Windowed;
        mainWindow.visibility = visibility;
        if (boardsMain.childWindow.visible)
            boardsMain.childWindow.visibility = visibility;
        settings.window_visibility = mainWindow.visibility;
    }

    showVirtualKeyboard.onToggled: settings.showVirtualKeyboard = showVirtualKeyboard.checked
    showOnlyLive.onToggled: settings.showOnlyLive = showOnlyLive.checked

    hideBoardsEdit.onToggled: {
        if (hideBoardsEdit.checked)
            boardsMain.editProject.checked = false;
        settings.hideBoardsEdit = hideBoardsEdit.checked;
    }

    // Only the hash of this password is kept, by the handler: an edited
    // field hands its text over (empty: no password), an untouched one
    // changes nothing.
    extAppPassword.onTextEdited: extAppPasswordEdited = true
    extAppPassword.onEditingFinished: {
        if (!extAppPasswordEdited)
            return;
        extAppPasswordEdited = false;
        appFormHandler.setExtAppPassword(extAppPassword.text);
    }

    midiClockEnable.onToggled: settings.midiClock = midiClockEnable.checked
    midiClockDevice.onActivated: index => settings.midiClockDevice = index
    midiClockDivisor.onActivated: index => settings.midiClockDivisor = Number(midiClockDivisor.textAt(index))

    MessageRequester {
        id: messagePasswordMismatch

        parent: Overlay.overlay
        title: qsTr("Error")
        text: qsTr("Password confirmation does not match")
    }
}
