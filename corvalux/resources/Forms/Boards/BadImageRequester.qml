import QtQuick
import Pictures
import "qrc:/Forms/Misc"
import "qrc:/BaseControls"

// What a board item's settings say of the picture Ok gave the item: a
// refused picture, as too large or in the requester's own words. A picture
// taken, or an item that is no longer there, says nothing: the item keeps
// the picture's path, so nothing is written that could fail.
MessageRequester {
    function showVerdict(verdict) {
        if (verdict === PictureFile.Accepted || verdict === PictureFile.NotStored)
            return;
        text = verdict === PictureFile.TooLarge ? qsTr("The chosen picture is too large: nothing was changed.") : qsTr("Please browse the complete image file path from the root");
        open();
    }

    title: qsTr("Bad image file path")
    text: qsTr("Please browse the complete image file path from the root")
}
