import QtQuick
import "qrc:/BaseControls"

// A 20 x 20 mark of a button tile's row.
Image {
    width: 20
    height: 20
    sourceSize.width: 20
    sourceSize.height: 20
    fillMode: Image.PreserveAspectFit
}
