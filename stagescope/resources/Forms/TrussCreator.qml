import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/BaseControls"

// The truss creator: a line, goal-post, square or cube of ladder, triangle
// or square truss, cut into 4 m, 2 m and 1 m pieces of the object library
// plus one shortened piece, gathered into a new group that is then
// selected.
Dialog {
    id: truss

    // 0 line, 1 goal-post, 2 square, 3 cube.
    property int pattern: 0
    // 0 ladder, 1 triangle, 2 square.
    property int typeTruss: 2
    readonly property var prefixes: ["ladder_", "triangle_", "square_"]
    readonly property var shapePictures: ["../GFX/truss_1D.png", "../GFX/truss_2D.png", "../GFX/truss_carre.png", "../GFX/truss_3D.png"]
    readonly property var typePictures: ["../GFX/truss_2dots.png", "../GFX/truss_3dots.png", "../GFX/truss_4dots.png"]
    property alias colorPicker: picker

    function selectPattern(dim) {
        pattern = dim;
        spinVert.enabled = dim === 1 || dim === 3;
        spinProf.enabled = dim === 2 || dim === 3;
    }

    function selectType(type) {
        typeTruss = type;
    }

    function isValid() {
        return nameGrp.text !== "";
    }

    function getPieds(v) {
        return v * 0.01 * 0.3048;
    }

    // A box value in hundredths read as metres. The division keeps whole
    // lengths whole (700 gives 7, where 700 × 0.01 gives a hair more, which
    // would add a piece scaled to nothing).
    function getMetrique(v) {
        return v / 100;
    }

    function boxMetres(v) {
        return theScene.sceneInfo.uniteMetrique ? getMetrique(v) : getPieds(v);
    }

    function getNameTruss() {
        return prefixes[typeTruss];
    }

    // The pieces of a side of length L, each as its name ("4m", "2m",
    // "1m"), its centre from the side's start and its length scale.
    function cutSide(length) {
        const k4 = Math.floor(length / 4);
        const k2 = Math.floor((length - 4 * k4) / 2);
        const k1 = Math.floor(length - 4 * k4 - 2 * k2);
        const r = length - 4 * k4 - 2 * k2 - k1;
        let pieces = [];
        for (let i = 0; i < k4; ++i)
            pieces.push({
                    "size": "4m",
                    "centre": 2 + 4 * i,
                    "scale": 1
                });
        if (k2 === 1)
            pieces.push({
                    "size": "2m",
                    "centre": 4 * k4 + 1,
                    "scale": 1
                });
        if (k1 === 1)
            pieces.push({
                    "size": "1m",
                    "centre": 4 * k4 + 2 * k2 + 0.5,
                    "scale": 1
                });
        // What is left of a length in hundredths or feet, not the noise of
        // the arithmetic.
        if (r > 1e-6)
            pieces.push({
                    "size": "1m",
                    "centre": 4 * k4 + 2 * k2 + k1 + r / 2,
                    "scale": r
                });
        return pieces;
    }

    // Adds the pieces of one side; place turns a running coordinate into
    // the piece's position. Returns the side's member list.
    function generateSide(length, start, place, rotation) {
        let list = "";
        for (const piece of cutSide(length)) {
            const name = getNameTruss() + piece.size;
            const unique = name + sceneRoot.generateNameId(name);
            const path = theScene.getPathObjet() + "truss/" + name + ".obj";
            sceneRoot.addObject(true, sceneRoot.instances.length, "truss/" + name, unique, path, place(start + piece.centre), rotation, Qt.vector3d(0, 0, 0), Qt.vector3d(piece.scale, 1, 1), picker.mColor, "");
            list += unique + "|";
        }
        return list;
    }

    function generateLigneX(length, start, offsetZ) {
        return generateSide(length, -length / 2, c => Qt.vector3d(c, start, offsetZ), Qt.vector3d(0, 0, 0));
    }

    function generateLigneY(length, start, offsetX, offsetZ) {
        return generateSide(length, start, c => Qt.vector3d(offsetX, c, offsetZ), Qt.vector3d(0, 0, 90));
    }

    function generateLigneZ(length, start, offsetX) {
        return generateSide(length, -length / 2, c => Qt.vector3d(offsetX, start, c), Qt.vector3d(0, 90, 0));
    }

    function generateTruss() {
        const l = boxMetres(spinHor.value);
        const h = boxMetres(spinVert.value);
        const p = boxMetres(spinProf.value);
        const ladder = typeTruss === 0;
        const dX = ladder ? 0 : 0.15;
        const dY = ladder ? 0 : -0.15;
        let list = "";
        switch (pattern) {
        case 0:
            list += generateLigneX(l, 4, 0);
            break;
        case 1:
            list += generateLigneX(l, h + dY, 0);
            list += generateLigneY(h, 0, -(l / 2 - dX), 0);
            list += generateLigneY(h, 0, l / 2 - dX, 0);
            break;
        case 2:
        case 3:
            {
                const height = pattern === 2 ? 4 : h + dY;
                const x = l / 2 - dX;
                const z = p / 2 - dX;
                list += generateLigneX(l, height, z);
                list += generateLigneX(l, height, -z);
                list += generateLigneZ(p, height, x);
                list += generateLigneZ(p, height, -x);
                if (pattern === 3) {
                    list += generateLigneY(h, 0, -x, -z);
                    list += generateLigneY(h, 0, -x, z);
                    list += generateLigneY(h, 0, x, -z);
                    list += generateLigneY(h, 0, x, z);
                }
            }
            break;
        }
        const name = nameGrp.text;
        const key = shortcut.count > 0 ? shortcut.currentText : "";
        sceneRoot.addGroupe(name, key, list, false);
        theScene.ajouterNewGroupe(-1, name, key, list);
        sceneRoot.selectLastGroup();
    }

    title: qsTr("Truss creator")
    width: 560
    height: 430
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    modal: false
    closePolicy: Popup.NoAutoClose
    standardButtons: Dialog.Cancel | Dialog.Ok

    onAboutToShow: {
        sceneRoot.deselectAsTheButton();
        // The stage may have been resized, or another show loaded, since
        // the last opening.
        spinHor.showStageSize();
        spinVert.showStageSize();
        spinProf.showStageSize();
        nameGrp.text = "";
        shortcut.currentIndex = 0;
        standardButton(Dialog.Ok).enabled = isValid();
    }
    onAccepted: {
        generateTruss();
        theScene.setObjectsModified(true);
    }

    OpenColorPicker {
        id: picker
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 5
        columns: 3
        rowSpacing: 10
        columnSpacing: 20

        Label {
            text: qsTr("Shape")
        }

        Label {
            text: qsTr("Type")
        }

        Label {
            text: qsTr("Color")
        }

        PictureBox {
            id: comboShape

            objectName: "comboShape"
            pictures: truss.shapePictures
            onActivated: index => truss.selectPattern(index)
        }

        PictureBox {
            id: comboType

            objectName: "comboType"
            pictures: truss.typePictures
            currentIndex: 2
            onActivated: index => truss.selectType(index)
        }

        Button {
            id: colorButton

            objectName: "colorButton"
            Layout.preferredWidth: 160
            Layout.preferredHeight: 70
            onClicked: picker.showPicker()

            contentItem: Item {
                Rectangle {
                    anchors.centerIn: parent
                    width: 50
                    height: 50
                    color: picker.mColor
                    border.color: "#666666"
                }
            }
        }

        Label {
            text: qsTr("Length")
        }

        Label {
            text: qsTr("Height")
        }

        Label {
            text: qsTr("Depth")
        }

        LengthBox {
            id: spinHor

            objectName: "spinHor"
            sizeOf: size => size.x
        }

        LengthBox {
            id: spinVert

            objectName: "spinVert"
            enabled: false
            sizeOf: size => size.y
        }

        LengthBox {
            id: spinProf

            objectName: "spinProf"
            enabled: false
            sizeOf: size => size.z
        }

        Item {
            Layout.preferredWidth: 1
        }

        Label {
            text: qsTr("Name")
        }

        Label {
            text: qsTr("Key")
        }

        Label {
            text: qsTr("Group")
        }

        TextField {
            id: nameGrp

            objectName: "nameGrp"
            Layout.preferredWidth: 160
            onTextChanged: {
                const ok = truss.standardButton(Dialog.Ok);
                if (ok)
                    ok.enabled = truss.isValid();
            }
        }

        ComboBox {
            id: shortcut

            objectName: "shortcut"
            Layout.preferredWidth: 160
            model: modeleshortcut
            textRole: "name"
        }
    }

    // A combo box of pictures; the box shows the picture of its entry.
    component PictureBox: ComboBox {
        id: box

        property var pictures: []

        Layout.preferredWidth: 160
        Layout.preferredHeight: 70
        model: pictures.length

        contentItem: Image {
            source: box.pictures[Math.max(0, box.currentIndex)] || ""
            fillMode: Image.PreserveAspectFit
        }

        delegate: Component {
            ItemDelegate {
                required property int index

                width: box.width
                height: 80

                contentItem: Image {
                    source: box.pictures[index]
                    fillMode: Image.PreserveAspectFit
                }
            }
        }
    }

    // A length in hundredths of the scene unit, shown with two decimals;
    // "." or "," is the decimal point. It shows the stage's size at each
    // opening.
    component LengthBox: SpinBox {
        id: lengthBox

        property var sizeOf: size => 0

        function showStageSize() {
            const info = theScene.sceneInfo;
            const shown = sizeOf(info.size) * (info.uniteMetrique ? 1 : 3.28084);
            value = Math.round(shown * 100);
        }

        Layout.preferredWidth: 160
        editable: true
        from: 10
        to: 36000
        stepSize: 10
        validator: RegularExpressionValidator {
            regularExpression: /[+]?\d*[\.,]?\d+/
        }
        textFromValue: (value, locale) => Number(value / 100).toLocaleString(locale, 'f', 2)
        readText: (text, locale) => Number(text.replace(",", ".")) * 100

        Component.onCompleted: showStageSize()
    }
}
