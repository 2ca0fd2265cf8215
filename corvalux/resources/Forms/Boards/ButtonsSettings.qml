import QtQuick
import QtQuick.Controls
import "qrc:/BaseControls"

// The settings of a generator button. The fields hold the edits; Ok writes
// them all, Cancel drops them.
ButtonsSettingsForm {
    id: buttonsSettings

    property var buttonData: ({})
    // The board holding the button; null once the page was rebuilt.
    property var buttonsBoard: null
    property var saveProject: null
    property alias messageBadImage: messageBadImage

    onButtonDataChanged: {
        const data = buttonData || {};
        if (data.id === undefined)
            return;
        misc.show(data);
        duration.show(data.nbLoops, data.duration);
        channel.show(data);
    }

    function accept_() {
        const id = buttonData.id;
        boardsFormHandler.setItemName(id, misc.name.text);
        boardsFormHandler.setItemColor(id, misc.colorButton.color);
        // The URL as the file dialog gave it: the handler makes the path.
        messageBadImage.showVerdict(boardsFormHandler.setItemImage(id, misc.chosenImage));
        boardsFormHandler.setButtonPriority(id, misc.priority.currentIndex);
        boardsFormHandler.setButtonFlash(id, misc.flash.checked);
        boardsFormHandler.setButtonAutoStart(id, misc.autoStart.checked);
        boardsFormHandler.setButtonHTP(id, misc.htp.checked);
        boardsFormHandler.setButtonRelative(id, misc.relative.checked);
        boardsFormHandler.setButtonFadeIn(id, misc.fadeIn.checked);
        boardsFormHandler.setButtonFadeOut(id, misc.fadeOut.checked);
        boardsFormHandler.setButtonFaderSlider(id, misc.faderSlider.checked);
        boardsFormHandler.setButtonSpeedSlider(id, misc.speedSlider.checked);
        boardsFormHandler.setButtonNbLoops(id, duration.nbLoops.value);
        boardsFormHandler.setItemDuration(id, duration.milliseconds());
        // The main channel first: the shift slider takes its value from it.
        boardsFormHandler.setButtonMainChannel(id, channel.channelIndex());
        boardsFormHandler.setButtonShiftSlider(id, channel.shiftSlider.checked);
        boardsFormHandler.setButtonPreset(id, channel.preset.currentIndex - 1, channel.preset.currentText);
        boardsFormHandler.setButtonSpeedMode(id, channel.speedMode.currentIndex);
        if (channel.speedMode.currentIndex !== 0)
            boardsFormHandler.setButtonSpeedStep(id, channel.stepValue());
        boardsFormHandler.setButtonSpeedTrigger(id, channel.speedTrigger.currentIndex);
        if (buttonsBoard) {
            if (typeof buttonsBoard.refreshModel === "function")
                buttonsBoard.refreshModel();
            else
                buttonsBoard.model = boardsFormHandler.getButtonsList(buttonsBoard.page, buttonsBoard.board);
        }
        if (saveProject)
            saveProject.toBeSaved = true;
    }

    onAccepted: accept_()

    BadImageRequester {
        id: messageBadImage

        parent: buttonsSettings.parent
    }
}
