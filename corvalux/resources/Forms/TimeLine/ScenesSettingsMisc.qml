import QtQuick
import "qrc:/BaseControls"

ScenesSettingsMiscForm {
}
