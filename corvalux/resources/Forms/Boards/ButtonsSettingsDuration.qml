import QtQuick
import "BoardMath.js" as BoardMath
import "qrc:/BaseControls"

// The "Duration" page. Only turning a radio button on changes the values;
// Ok stores the fields as they stand.
ButtonsSettingsDurationForm {
    // Set in this order, the last radio button turned on wins: a button with
    // both a loop count and a duration opens on "Duration (sec.)".
    function show(loops, milliseconds) {
        loopContinuously.checked = loops === 0;
        loopNumber.checked = loops !== 0;
        nbLoops.value = loops;
        if (milliseconds !== 0)
            durationRadio.checked = true;
        duration.text = String(milliseconds / 1000);
    }

    // The field in seconds as milliseconds, rounded (4.1 s is 4100, not
    // 4099); an empty or unreadable field gives 0.
    function milliseconds() {
        return BoardMath.durationMilliseconds(duration.text);
    }

    loopContinuously.onToggled: {
        if (loopContinuously.checked) {
            nbLoops.value = 0;
            duration.text = "0";
        }
    }
    loopNumber.onToggled: {
        if (loopNumber.checked) {
            nbLoops.value = 1;
            duration.text = "0";
        }
    }
    durationRadio.onToggled: {
        if (durationRadio.checked) {
            nbLoops.value = 0;
            duration.text = "1";
        }
    }
}
