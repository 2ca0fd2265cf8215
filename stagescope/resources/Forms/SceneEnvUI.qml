import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// The stage settings: brightness, unit, the stage's size and, wall by
// wall, its visibility, texture and texture repeats. Every edit goes to
// the stage settings at once; the stage box follows them, and is told
// where a value is not bound.
Dialog {
    id: stageSettings

    // The stage box, handed over at the first scene load.
    property var sceneEnvi: null
    property real intensity: theScene.sceneInfo.intensity
    readonly property bool metric: theScene.sceneInfo.uniteMetrique
    readonly property var wallWords: ["sol", "plafond", "gauche", "droite", "fond", "face"]
    property alias textureLoader: texLoader
    property alias textureMenu: menuTexture

    function shownLength(metres) {
        return (metric ? metres : metres * 3.28084).toFixed(2);
    }

    // "." or "," is the decimal point.
    function typedMetres(text) {
        const value = Number(text.replace(",", "."));
        return metric ? value : value * 0.3048;
    }

    function applySize() {
        const width = typedMetres(fieldWidth.text);
        const height = typedMetres(fieldHeight.text);
        const depth = typedMetres(fieldDepth.text);
        theScene.sceneInfo.setSizeXYZ(Qt.vector3d(width, height, depth));
        sceneRoot.changeSizeEnv(width, height, depth);
        // The fields show the stored sizes again, and follow them.
        fieldWidth.text = Qt.binding(() => shownLength(theScene.sceneInfo.size.x));
        fieldHeight.text = Qt.binding(() => shownLength(theScene.sceneInfo.size.y));
        fieldDepth.text = Qt.binding(() => shownLength(theScene.sceneInfo.size.z));
    }

    // The dialog exists before any show: its unbound controls take the
    // values of every scene loaded.
    function showLoadedValues() {
        brightness.value = theScene.sceneInfo.intensity;
        for (let i = 0; i < wallRows.count; ++i)
            wallRows.itemAt(i).showLoadedValues();
    }

    function openTextureMenu(wall, item, x, y) {
        menuTexture.wall = wall;
        menuTexture.popup(item, x, y);
    }

    title: qsTr("Stage")
    width: 700
    height: theWin.height > 800 ? 628 : 448
    x: (theWin.width - width) / 2
    y: (theWin.height - height) / 2
    modal: false
    closePolicy: Popup.NoAutoClose

    footer: DialogButtonBox {
        Button {
            text: qsTr("Close")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }

    Connections {
        function onSceneLoaded() {
            stageSettings.showLoadedValues();
        }

        target: theScene
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        GridLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 100
            columns: 12
            rows: 2

            Label {
                Layout.row: 0
                Layout.column: 0
                Layout.columnSpan: 2
                text: qsTr("Brightness")
            }

            Slider {
                id: brightness

                objectName: "brightness"
                Layout.row: 0
                Layout.column: 3
                Layout.columnSpan: 4
                Layout.fillWidth: true
                from: 0.0
                to: 1.0
                value: stageSettings.intensity
                onValueChanged: {
                    stageSettings.intensity = value;
                    theScene.setAmbient(value);
                }
            }

            Label {
                Layout.row: 0
                Layout.column: 7
                Layout.columnSpan: 2
                Layout.alignment: Qt.AlignRight
                text: qsTr("Meters")
            }

            Switch {
                id: unitSwitch

                objectName: "unitSwitch"
                Layout.row: 0
                Layout.column: 9
                checked: !stageSettings.metric
                onToggled: {
                    theScene.sceneInfo.uniteMetrique = !checked;
                    checked = Qt.binding(() => !stageSettings.metric);
                }
            }

            Label {
                Layout.row: 0
                Layout.column: 10
                Layout.columnSpan: 2
                text: qsTr("Feet")
            }

            Label {
                Layout.row: 1
                Layout.column: 0
                Layout.columnSpan: 3
                text: qsTr("Size")
            }

            Label {
                Layout.row: 1
                Layout.column: 3
                Layout.columnSpan: 2
                Layout.alignment: Qt.AlignRight
                text: qsTr("Width")
            }

            SizeField {
                id: fieldWidth

                objectName: "fieldWidth"
                Layout.row: 1
                Layout.column: 5
                text: stageSettings.shownLength(theScene.sceneInfo.size.x)
            }

            Label {
                Layout.row: 1
                Layout.column: 6
                Layout.columnSpan: 2
                Layout.alignment: Qt.AlignRight
                text: qsTr("Height")
            }

            SizeField {
                id: fieldHeight

                objectName: "fieldHeight"
                Layout.row: 1
                Layout.column: 8
                text: stageSettings.shownLength(theScene.sceneInfo.size.y)
            }

            Label {
                Layout.row: 1
                Layout.column: 9
                Layout.columnSpan: 2
                Layout.alignment: Qt.AlignRight
                text: qsTr("Depth")
            }

            SizeField {
                id: fieldDepth

                objectName: "fieldDepth"
                Layout.row: 1
                Layout.column: 11
                text: stageSettings.shownLength(theScene.sceneInfo.size.z)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 5

            Item {
                Layout.preferredWidth: 95
            }

            Label {
                Layout.preferredWidth: 50
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Visible")
            }

            Label {
                Layout.preferredWidth: 160
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Texture")
            }

            Label {
                Layout.preferredWidth: 160
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("* (X)")
            }

            Label {
                Layout.preferredWidth: 160
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("* (Y)")
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: stageSettings.height - 268
            color: "transparent"
            border.color: "grey"
            clip: true

            Flickable {
                anchors.fill: parent
                anchors.margins: 1
                contentHeight: walls.height
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                }

                Column {
                    id: walls

                    width: parent.width

                    Repeater {
                        id: wallRows

                        model: [qsTr("Ground"), qsTr("Roof"), qsTr("Left wall"), qsTr("Right wall"), qsTr("Back wall"), qsTr("Front wall")]

                        WallRow {
                        }
                    }
                }
            }
        }
    }

    Menu {
        id: menuTexture

        // The wall the menu was opened for.
        property int wall: -1

        MenuItem {
            text: qsTr("Load")
            onTriggered: {
                texLoader.idplan = menuTexture.wall;
                texLoader.open();
            }
        }

        MenuItem {
            text: qsTr("Delete")
            onTriggered: {
                theScene.sceneInfo.setChangeTexture(menuTexture.wall, "");
                if (stageSettings.sceneEnvi)
                    stageSettings.sceneEnvi.changeTexture(menuTexture.wall, "");
            }
        }
    }

    TextureLoaderUI {
        id: texLoader
    }

    // A size in the shown unit; editing any of the three stores all three.
    component SizeField: TextField {
        Layout.preferredWidth: 80
        validator: RegularExpressionValidator {
            regularExpression: /[+-]?\d*[\.,]?\d+/
        }
        onEditingFinished: stageSettings.applySize()
    }

    // A texture repeat: hundredths inside, shown from 1.00 to 20.00 in the
    // user's locale; typed text outside those limits is refused.
    component RepeatBox: SpinBox {
        id: repeatBox

        // The record's property this box writes ("solU" and the like).
        property string recordName: ""
        property int wall: -1

        Layout.preferredWidth: 160
        editable: true
        from: 100
        to: 2000
        stepSize: 100
        validator: RegularExpressionValidator {
            regularExpression: /\d*([\.,]\d*)?/
        }
        textFromValue: (value, locale) => Number(value / 100).toLocaleString(locale, 'f', 2)
        // The user's locale first, then "." or "," as the decimal point.
        readText: (text, locale) => {
            let typed = NaN;
            // A text that is no number of the locale throws.
            try {
                typed = Number.fromLocaleString(locale, text);
            } catch (error) {
            }
            if (isNaN(typed))
                typed = Number(text.replace(",", "."));
            return typed >= 1 && typed <= 20 ? typed * 100 : NaN;
        }
        onValueModified: {
            theScene.sceneInfo[recordName] = value * 0.01;
            if (stageSettings.sceneEnvi)
                stageSettings.sceneEnvi.setUV(wall);
        }

        function showRecord() {
            value = Math.round(theScene.sceneInfo[recordName] * 100);
        }

        Component.onCompleted: showRecord()
    }

    component WallRow: RowLayout {
        id: row

        required property int index
        required property string modelData
        readonly property string word: stageSettings.wallWords[index]

        function showLoadedValues() {
            visibleBox.checked = theScene.sceneInfo[word + "Visible"];
            repeatX.showRecord();
            repeatY.showRecord();
        }

        width: walls.width
        height: 60
        spacing: 5

        Label {
            Layout.preferredWidth: 90
            Layout.leftMargin: 5
            text: row.modelData
            elide: Text.ElideRight
        }

        CheckBox {
            id: visibleBox

            objectName: "visible" + row.index
            Layout.preferredWidth: 50
            Component.onCompleted: checked = theScene.sceneInfo[row.word + "Visible"]
            onCheckedChanged: {
                if (theScene.sceneInfo[row.word + "Visible"] !== checked)
                    theScene.sceneInfo[row.word + "Visible"] = checked;
            }
        }

        Rectangle {
            objectName: "texture" + row.index
            Layout.preferredWidth: 160
            Layout.preferredHeight: 40
            color: "#aaaaaa"
            clip: true

            Label {
                anchors.fill: parent
                anchors.leftMargin: 5
                text: theScene.sceneInfo[row.word + "Texture"]
                color: "black"
                verticalAlignment: Text.AlignVCenter
            }

            MouseArea {
                id: textureArea

                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: mouse => stageSettings.openTextureMenu(row.index, textureArea, mouse.x, mouse.y)
            }
        }

        RepeatBox {
            id: repeatX

            objectName: "repeatX" + row.index
            recordName: row.word + "U"
            wall: row.index
        }

        RepeatBox {
            id: repeatY

            objectName: "repeatY" + row.index
            recordName: row.word + "V"
            wall: row.index
        }
    }
}
