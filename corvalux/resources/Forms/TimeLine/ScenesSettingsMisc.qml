import QtQuick

ScenesSettingsMiscForm {
}
