import QtQuick
import QtQuick.Controls
import ImageItem 1.0
import GeneratorItems 1.0
import TimeLineItems 1.0

ApplicationWindow {
    id: mainWindow

    title: "Corvalux"
    width: 1280
    height: 800
    visible: true

    // Every handler the screens rely on; a missing one is a broken start-up.
    Component.onCompleted: {
        const handlers = {
            "appFormHandler": typeof appFormHandler,
            "fadersFormHandler": typeof fadersFormHandler,
            "fixturesFormHandler": typeof fixturesFormHandler,
            "groupsFormHandler": typeof groupsFormHandler,
            "twoDViewFormHandler": typeof twoDViewFormHandler,
            "generatorFormHandler": typeof generatorFormHandler,
            "boardsFormHandler": typeof boardsFormHandler,
            "timeLineFormHandler": typeof timeLineFormHandler,
            "standAloneFormHandler": typeof standAloneFormHandler
        };
        for (const name in handlers) {
            if (handlers[name] !== "object") {
                console.error("Missing handler: " + name);
                Qt.exit(-1);
            }
        }
    }

    Label {
        anchors.centerIn: parent
        text: "Corvalux"
        font.pixelSize: 32
    }
}
