import QtQml
import QtQuick as Q
import QtQuick.Controls as C

// A text field that never goes on showing a value its validator refused:
// once it is left (Enter, Tab, a click on another control) with a text the
// validator does not accept, it shows the value in effect again, the text it
// was last given by the screen or last accepted. A requester's field, whose
// text takes effect only with the requester's Ok, keeps what was typed
// (restoresRefusedText false) so that it can be corrected. An input mask
// refuses nothing: a masked field without a validator keeps what was typed,
// blanks left in the mask included.
C.TextField {
    id: field

    property bool restoresRefusedText: true
    property string textInEffect
    property bool typing: false
    // True for the moment the value in effect is put back.
    property bool puttingBack: false

    // Later, once the field has handled the key or the focus change itself,
    // so that it sees the refused text and tells no finished edit. Enter
    // leaves the field too: the focus goes before the text comes back, as the
    // field would otherwise take the text back as a finished edit when it is
    // left.
    function showTextInEffectLater() {
        Qt.callLater(() => {
            if (!restoresRefusedText || !validator || acceptableInput)
                return;
            if (activeFocus)
                focus = false;
            puttingBack = true;
            puttingBack = false;
        });
    }

    Component.onCompleted: textInEffect = text
    // A typed change is told before the change itself; any other change
    // comes from the screen and is the value in effect.
    onTextEdited: typing = true
    onTextChanged: {
        if (!typing)
            textInEffect = text;
        typing = false;
    }
    onEditingFinished: textInEffect = text
    onActiveFocusChanged: {
        if (!activeFocus)
            showTextInEffectLater();
    }
    Q.Keys.onReturnPressed: event => {
        event.accepted = false;
        showTextInEffectLater();
    }
    Q.Keys.onEnterPressed: event => {
        event.accepted = false;
        showTextInEffectLater();
    }

    // The value in effect comes back in one change, so the screen's handlers
    // see no text in between, and a binding of the text survives it: set
    // aside while the value is written, then restored.
    Q.Binding {
        target: field
        property: "text"
        value: field.textInEffect
        when: field.puttingBack
        restoreMode: Q.Binding.RestoreBinding
    }
}
