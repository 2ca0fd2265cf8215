import QtQuick
import QtQuick.Controls
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The About box, opened at every start: the software, the show in use, the
// interfaces found or the start-up failure, the maker's pages and a newer
// version. After a start-up error, closing it ends the program.
AboutForm {
    id: about

    property alias messageoNewSoftwareVersionAvailable: messageoNewSoftwareVersionAvailable
    readonly property var logos: ({
            "Brellica": "qrc:/GFX/Software/Brellica",
            "Marvendo": "qrc:/GFX/Software/Marvendo",
            "Tallisk": "qrc:/GFX/Software/Tallisk"
        })

    // The download page of the software name; the general one for others.
    function downloadPage() {
        const pages = mainWindow.makerDownloadPages;
        const page = pages[mainWindow.softwareName];
        return page !== undefined ? page : pages[""];
    }

    function showHardware() {
        const code = appFormHandler.getErrorCodeFromApp();
        if (code === 0) {
            interfacesCount.text = appFormHandler.getInterfacesCount() + " " + qsTr("interface(s) found");
            interfacesList.text = appFormHandler.getInterfacesList();
            return;
        }
        interfacesCount.text = "";
        interfacesList.color = "#ff0000";
        if (code === 1)
            interfacesList.text = qsTr("orvane_usb library not found !");
        else if (code === 2)
            interfacesList.text = qsTr("A file was not found, please reinstall the software !");
        else
            interfacesList.text = qsTr("Unable to load hardware library !");
    }

    onAboutToShow: {
        const logo = logos[mainWindow.softwareName];
        about.logo.source = logo !== undefined ? logo : "";
        showHardware();
        lightShowName.text = appFormHandler.getLightShowName();
        versionLabel.text = qsTr("version V_II") + " - " + appFormHandler.getSoftwareVersion() + " - " + appFormHandler.getCompilationDate() + " - " + appFormHandler.getArchitectureName();
        makerLabel.text = "© ORVANE " + appFormHandler.getCompilationYear();
        appFormHandler.checkNewVersion();
    }

    // The window gives its module the keys once it has asked for the box:
    // the box takes them back, so Escape closes it.
    onOpened: about.forceActiveFocus()

    onClosed: {
        if (appFormHandler.getErrorCodeFromApp() !== 0)
            Qt.quit();
    }

    boxArea.onClicked: about.reject()
    forumArea.onClicked: Qt.openUrlExternally(mainWindow.makerForumPage)
    manualArea.onClicked: Qt.openUrlExternally(mainWindow.makerManualPage)
    versionArea.onClicked: Qt.openUrlExternally(downloadPage())

    // Lives as long as this box: an answer after the box was replaced is
    // not heard.
    Connections {
        target: appFormHandler

        function onNewSoftwareVersionAvailable(warn) {
            versionLabel.color = "#ff0000";
            versionLabel.font.underline = true;
            if (warn)
                messageoNewSoftwareVersionAvailable.open();
        }
    }

    // Over the module stack, so it stays centred whatever module is shown.
    MessageRequester {
        id: messageoNewSoftwareVersionAvailable

        parent: stackLayout
        title: qsTr("Information")
        text: qsTr("A new software version is available.\nWould you like to go to the download page?")
        standardButtons: Dialog.Yes | Dialog.No
        closePolicy: Popup.CloseOnEscape
        onAccepted: Qt.openUrlExternally(about.downloadPage())
    }
}
