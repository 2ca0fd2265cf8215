import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ImageItem 1.0
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// The level chooser: a click on a level adds a point at that level.
GeneratorLevelsForm {
    id: generatorLevels

    signal levelChosen(int index)

    onAboutToShow: levelsList.model = generatorFormHandler.getLevelIconsList()
    onClosed: levelsList.model = []

    levelsList.delegate: CustomItemDelegate {
        width: ListView.view.width

        onClicked: {
            generatorLevels.levelChosen(index);
            generatorLevels.close();
        }

        contentItem: RowLayout {
            ImageItem {
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                // From the list the view holds: a picture copied into a delegate's
                // modelData is let go once the delegate is made, and shows nothing.
                image: levelsList.model[index].icon
            }
            Label {
                Layout.fillWidth: true
                text: modelData.name
                font.bold: true
                elide: Text.ElideRight
            }
        }
    }
}
