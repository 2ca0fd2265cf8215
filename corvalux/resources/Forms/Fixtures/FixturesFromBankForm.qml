import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// Layout of the bank dialog: brand, category and model of the bank.
Item {
    id: form

    property alias brand: brand
    property alias category: category
    property alias model: model

    implicitHeight: grid.implicitHeight

    component BankBox: CustomComboBox {
        Layout.fillWidth: true
        sizeToContents: false
    }

    GridLayout {
        id: grid

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        columns: 2
        columnSpacing: 10

        Label {
            text: qsTr("Brand")
        }

        BankBox {
            id: brand
        }

        Label {
            text: qsTr("Category")
        }

        BankBox {
            id: category
        }

        Label {
            text: qsTr("Model")
        }

        BankBox {
            id: model
        }
    }
}
