import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the profile's Properties page: the model's thumbnail and the
// list of visualiser types.
ScrollView {
    id: form

    property alias thumbnail: thumbnail
    property alias chooseImage: chooseImage
    property alias resetImage: resetImage
    property alias type: type

    clip: true
    contentWidth: availableWidth

    GridLayout {
        x: Math.max(0, (form.availableWidth - width) / 2)
        columns: 2
        columnSpacing: 20
        rowSpacing: 20

        Label {
            text: qsTr("Thumbnail")
        }

        RowLayout {
            spacing: 10

            Image {
                id: thumbnail

                Layout.preferredWidth: 50
                Layout.preferredHeight: 50
                sourceSize.width: 50
                sourceSize.height: 50
                fillMode: Image.PreserveAspectFit
                // A replaced file of the same name must show anew.
                cache: false
                asynchronous: false
            }

            Button {
                id: chooseImage

                text: "..."
            }

            Button {
                id: resetImage

                icon.source: "qrc:/GFX/Icons/reset"
            }
        }

        Label {
            Layout.alignment: Qt.AlignTop
            text: qsTr("Stagescope")
        }

        Frame {
            padding: 1

            ListView {
                id: type

                implicitWidth: 320
                implicitHeight: contentHeight
                interactive: false
                currentIndex: -1
            }
        }
    }
}
