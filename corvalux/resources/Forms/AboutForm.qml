import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the About box: the logo beside the show and interface lines,
// the links and the version line at the bottom.
Dialog {
    id: form

    property alias logo: logo
    property alias lightShowName: lightShowName
    property alias interfacesCount: interfacesCount
    property alias interfacesList: interfacesList
    property alias forumLink: forumLink
    property alias manualLink: manualLink
    property alias versionLabel: versionLabel
    property alias makerLabel: makerLabel
    property alias boxArea: boxArea
    property alias forumArea: forumArea
    property alias manualArea: manualArea
    property alias versionArea: versionArea

    // The software renderer cannot draw the style's shadow.
    Material.elevation: form.contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    title: "About"
    modal: true
    focus: true
    width: 500
    height: 300
    x: ((parent ? parent.width : width) - width) / 2
    y: ((parent ? parent.height : height) - height) / 3

    // A click anywhere but on a link or the version line closes the box; it
    // lies under everything else of the box, its title and margins included.
    MouseArea {
        id: boxArea

        x: -form.leftPadding
        y: -form.topPadding - (form.header ? form.header.height : 0)
        width: form.width
        height: form.height
    }

    RowLayout {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20

        Image {
            id: logo

            Layout.preferredWidth: 150
            Layout.preferredHeight: 100
            Layout.alignment: Qt.AlignTop
            sourceSize.width: 150
            sourceSize.height: 100
            smooth: false
            antialiasing: false
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            Label {
                id: lightShowName

                font.bold: true
            }
            Item {
                Layout.preferredHeight: 10
            }
            Label {
                id: interfacesCount
            }
            Label {
                id: interfacesList

                Layout.maximumWidth: 260
                wrapMode: Text.WordWrap
            }
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 4

        RowLayout {
            spacing: 0

            Label {
                id: forumLink

                text: "Forum (support)"
                color: "#6a94df"
                font.underline: true

                MouseArea {
                    id: forumArea

                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                }
            }
            Label {
                text: " - "
            }
            Label {
                id: manualLink

                text: "Manual"
                color: "#6a94df"
                font.underline: true

                MouseArea {
                    id: manualArea

                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                id: versionLabel

                Layout.fillWidth: true
                elide: Text.ElideRight

                MouseArea {
                    id: versionArea

                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                }
            }
            Label {
                id: makerLabel

                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
