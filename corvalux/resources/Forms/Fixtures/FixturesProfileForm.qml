import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// Layout of the profile dialog: the three pages under a tab bar, which the
// page view follows and which follows a swipe.
ColumnLayout {
    id: form

    property alias tabBar: tabBar
    property alias swipeView: swipeView
    property alias stagescopeTab: stagescopeTab
    property alias fixturesProperties: fixturesProperties
    property alias fixturesStagescope: fixturesStagescope
    property alias fixturesChannels: fixturesChannels

    spacing: 0

    TabBar {
        id: tabBar

        Layout.fillWidth: true
        currentIndex: swipeView.currentIndex

        TabButton {
            text: qsTr("Channels")
        }

        TabButton {
            text: qsTr("Properties")
        }

        TabButton {
            id: stagescopeTab

            text: qsTr("Stagescope")
        }
    }

    Frame {
        Layout.fillWidth: true
        Layout.fillHeight: true
        padding: 1

        SwipeView {
            id: swipeView

            anchors.fill: parent
            clip: true
            currentIndex: tabBar.currentIndex
            interactive: stagescopeTab.enabled || currentIndex !== 1

            FixturesChannels {
                id: fixturesChannels
            }

            FixturesProperties {
                id: fixturesProperties
            }

            FixturesStagescope {
                id: fixturesStagescope
            }
        }
    }
}
