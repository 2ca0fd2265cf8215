import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import ImageItem 1.0
import "qrc:/BaseControls"

// The editor of the current level: range, name, icon and flags. It reloads
// everything at each opening and writes only on Ok.
Dialog {
    id: fixturesEditLevel

    property alias form: form
    readonly property bool shakeShown: form.levelDir.visible && form.levelDir.currentText.startsWith("gobo_")

    function load() {
        const l = fixturesFormHandler.getLevelData();
        form.name.text = l.name;
        form.icon.image = l.icon;
        // The reset lets the stored values through whatever the handles held.
        form.rangeSlider.setValues(0, 255);
        form.lowValue.text = "0";
        form.highValue.text = "255";
        form.rangeSlider.setValues(l.lowValue, l.highValue);
        form.fixed.checked = l.fixed;
        form.shake.checked = l.shake;
        form.highlite.checked = l.highlite;
        const dirs = fixturesFormHandler.getLevelDirList();
        form.levelDir.model = dirs;
        form.levelDir.visible = dirs.length > 0;
        const found = dirs.indexOf(l.dir);
        form.levelDir.currentIndex = found >= 0 ? found : (dirs.length > 0 ? 0 : -1);
        showIcons(dirs.length > 0 ? form.levelDir.currentText : "");
        form.levelIconsList.currentIndex = form.levelIconsList.model.findIndex(entry => entry.file === l.name);
    }

    function showIcons(folder) {
        form.levelIconsList.model = fixturesFormHandler.getLevelIconsList(folder);
        form.levelIconsList.currentIndex = -1;
    }

    function chooseCell(index) {
        const cell = form.levelIconsList.model[index];
        form.levelIconsList.currentIndex = index;
        form.name.text = cell.file;
        form.icon.image = cell.icon;
    }

    // A field's number moves its handle, never past the other one; a field
    // left empty or beyond the other handle shows its handle's value again.
    function commitLow() {
        if (form.lowValue.acceptableInput)
            form.rangeSlider.first.value = Math.min(Number(form.lowValue.text), form.rangeSlider.second.value);
        form.lowValue.text = Math.round(form.rangeSlider.first.value);
    }

    function commitHigh() {
        if (form.highValue.acceptableInput)
            form.rangeSlider.second.value = Math.max(Number(form.highValue.text), form.rangeSlider.first.value);
        form.highValue.text = Math.round(form.rangeSlider.second.value);
    }

    function save() {
        commitLow();
        commitHigh();
        const fullName = form.levelDir.visible ? form.levelDir.currentText + "/" + form.name.text : form.name.text;
        fixturesFormHandler.setLevelData(fullName, Number(form.lowValue.text), Number(form.highValue.text), form.fixed.checked, shakeShown && form.shake.checked, form.highlite.checked);
        const list = fixturesChannelsForm.levelsList;
        const row = list.currentIndex;
        fixturesChannelsForm.reloadLevels(row);
        list.positionViewAtIndex(row, ListView.Contain);
        fixturesChannelsForm.changed();
    }

    title: "Edit channel level"
    // The software renderer cannot draw the style's shadow, and the
    // background is drawn through it: no shadow there.
    Material.elevation: contentItem.GraphicsInfo.api === GraphicsInfo.Software ? 0 : 24
    width: parent ? Math.min(parent.width * 0.95, 1024) : 1024
    height: parent ? Math.min(parent.height * 0.95, 768) : 768
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok | Dialog.Cancel

    onAboutToShow: load()
    onAccepted: save()

    FixturesEditLevelForm {
        id: form

        anchors.fill: parent
        lowValue.onEditingFinished: fixturesEditLevel.commitLow()
        highValue.onEditingFinished: fixturesEditLevel.commitHigh()
        rangeSlider.first.onValueChanged: form.lowValue.text = Math.round(form.rangeSlider.first.value)
        rangeSlider.second.onValueChanged: form.highValue.text = Math.round(form.rangeSlider.second.value)
        shakeLabel.visible: fixturesEditLevel.shakeShown
        shake.visible: fixturesEditLevel.shakeShown
        levelDir.onActivated: fixturesEditLevel.showIcons(form.levelDir.currentText)
        levelIconsList.delegate: Item {
            id: cell

            required property int index
            required property var modelData

            width: 140
            height: 60

            ItemDelegate {
                anchors.fill: parent
                anchors.margins: 5
                highlighted: cell.GridView.isCurrentItem
                onClicked: fixturesEditLevel.chooseCell(cell.index)
                onDoubleClicked: fixturesEditLevel.accept()
                onPressAndHold: {
                    fixturesEditLevel.chooseCell(cell.index);
                    fixturesEditLevel.accept();
                }

                ImageItem {
                    width: 32
                    height: 32
                    // From the list the view holds: a picture copied into a delegate's
                    // modelData is let go once the delegate is made, and shows nothing.
                    image: form.levelIconsList.model[cell.index].icon
                }
                Label {
                    anchors.fill: parent
                    leftPadding: 36
                    text: cell.modelData.file
                    font.bold: true
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
