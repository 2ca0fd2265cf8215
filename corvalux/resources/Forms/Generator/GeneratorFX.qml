import QtQuick
import "qrc:/BaseControls"

// The Fx tab: changes of the current channel's settings go to the handler,
// then a frame is previewed. Only the user's own changes mark the project.
GeneratorFXForm {
    id: generatorFX

    // The page's reaction to a change: "type" after the type changed,
    // "setting" after another setting.
    signal changed(string what)

    // Shows the settings of the channel data from getChannelData().
    function showChannel(data) {
        typeLabel.visible = data.type <= 1;
        typeComboBox.currentIndex = data.type <= 1 ? data.type : -1;
        shiftSlider.value = data.shift;
        subGroupsComboBox.currentIndex = data.subGroups;
        mirrorCheckBox.checked = data.lastEqFirst;
    }

    typeComboBox.onActivated: index => {
        generatorFormHandler.setChannelType(index);
        changed("type");
    }
    shiftSlider.onMoved: {
        generatorFormHandler.setChannelShift(shiftSlider.value);
        generatorFormHandler.instantPlay();
        changed("setting");
    }
    subGroupsComboBox.onActivated: index => {
        generatorFormHandler.setChannelSubGroups(index);
        generatorFormHandler.instantPlay();
        changed("setting");
    }
    mirrorCheckBox.onToggled: {
        generatorFormHandler.setChannelLastEqFirst(mirrorCheckBox.checked);
        generatorFormHandler.instantPlay();
        changed("setting");
    }
}
