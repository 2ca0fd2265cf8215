import QtQuick
import "qrc:/BaseControls"

// The board creator dialog. Each tab creates its boards on `page`; the
// dialog stays open so that several boards can be made in a row.
CreatorMainForm {
}
