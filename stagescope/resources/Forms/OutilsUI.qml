import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import "qrc:/BaseControls"

// The transform tool panel: edits the selected nodes one axis at a time,
// on four pages (position, rotation, scale, colour). It keeps no value of
// its own: each edit goes as a difference to every selected node, which
// applies, records and marks it. It also holds the per-axis translation
// locks that the axis lines and the mouse drag obey.
Rectangle {
    id: outils

    // 0 translate, 1 rotate, 2 scale, 3 colour.
    property int typeTransfo: 0
    // The values on show; every assignment refreshes the three boxes.
    property vector3d valeur: Qt.vector3d(0, 0, 0)
    // The reference of the differences: metres, degrees or factors.
    property vector3d lastValue: Qt.vector3d(0, 0, 0)
    property color lastColor: colorPicker.mColor
    property color currentColor: colorPicker.mColor
    // Between a box's integer value and its text.
    property real multi: 100
    property real nbselect: 0
    property bool verrouTrX: false
    property bool verrouTrY: false
    property bool verrouTrZ: false
    property bool verrouScale: false

    function selectCount(nb) {
        nbselect = nb;
    }

    // Lengths are shown in the scene unit on the position page only.
    function inFeet() {
        return typeTransfo === 0 && theScene.sceneInfo && !theScene.sceneInfo.uniteMetrique;
    }

    function getPieds(v) {
        return inFeet() ? v * 3.28084 : v;
    }

    function getMetrique(v) {
        return inFeet() ? v * 0.3048 : v;
    }

    function getUnitee() {
        switch (typeTransfo) {
        case 0:
            return theScene.sceneInfo && !theScene.sceneInfo.uniteMetrique ? "(f)" : "(m)";
        case 1:
            return "(°)";
        case 2:
            return "(%)";
        }
        return "";
    }

    function setLabels() {
        if (typeTransfo === 3) {
            labelX.text = "R";
            labelY.text = "G";
            labelZ.text = "B";
        } else {
            const unit = getUnitee();
            labelX.text = "X " + unit;
            labelY.text = "Y " + unit;
            labelZ.text = "Z " + unit;
        }
    }

    function setSending(etat) {
        spinHor.sending = etat;
        spinVert.sending = etat;
        spinProf.sending = etat;
    }

    function showSpinBoxes(etat) {
        spinHor.visible = etat;
        spinVert.visible = etat;
        spinProf.visible = etat;
        idred.visible = !etat;
        idgreen.visible = !etat;
        idblue.visible = !etat;
    }

    // The three column buttons as one per row, with the icon given.
    function rowButtons(icon, checkable) {
        for (const button of [buttonX, buttonY, buttonZ]) {
            button.visible = true;
            button.Layout.rowSpan = 1;
            button.Layout.minimumHeight = 40;
            button.icon.source = icon;
            button.checkable = checkable;
            if (!checkable)
                button.checked = false;
        }
    }

    function showTranslation(tr) {
        colorButton.visible = false;
        rowButtons("/GFX/lock.svg", true);
        setSending(true);
        showSpinBoxes(true);
        setDecimals(2);
        multi = 100;
        typeTransfo = 0;
        lastValue = tr;
        valeur = tr;
        setStep(10);
        buttonX.checked = verrouTrX;
        buttonY.checked = verrouTrY;
        buttonZ.checked = verrouTrZ;
        pagePosition.checked = true;
        refreshValue();
        setLabels();
    }

    function showRotation(rot) {
        setSending(true);
        colorButton.visible = false;
        // The pivot of a rotation of several nodes.
        sceneRoot.computeCenter();
        rowButtons("/GFX/90_degres.svg", false);
        showSpinBoxes(true);
        setDecimals(1);
        multi = 100;
        typeTransfo = 1;
        lastValue = rot;
        valeur = rot;
        setStep(100);
        pageRotation.checked = true;
        refreshValue();
        setLabels();
    }

    function showScale(sca) {
        colorButton.visible = false;
        setSending(false);
        buttonX.visible = true;
        buttonX.Layout.rowSpan = 3;
        buttonX.Layout.minimumHeight = 160;
        buttonX.icon.source = "/GFX/link.svg";
        buttonX.checkable = true;
        buttonX.checked = verrouScale;
        buttonY.visible = false;
        buttonZ.visible = false;
        setDecimals(0);
        showSpinBoxes(true);
        multi = 1;
        typeTransfo = 2;
        lastValue = sca;
        valeur = sca;
        setStep(1);
        pageScale.checked = true;
        refreshValue();
        setLabels();
    }

    function showColor(couleur) {
        setSending(true);
        buttonX.visible = false;
        buttonY.visible = false;
        buttonZ.visible = false;
        colorButton.visible = true;
        colorButton.shown = couleur;
        showSpinBoxes(false);
        multi = 1;
        typeTransfo = 3;
        lastColor = couleur;
        currentColor = couleur;
        pageColor.checked = true;
        refreshColor();
        setLabels();
    }

    function setDecimals(n) {
        spinHor.decimals = n;
        spinVert.decimals = n;
        spinProf.decimals = n;
    }

    function setStep(step) {
        spinHor.stepSize = step;
        spinVert.stepSize = step;
        spinProf.stepSize = step;
    }

    // Each box takes the value in the unit on show, to the hundredth, and
    // its text the page's format.
    function refreshValue() {
        spinHor.show(Math.round(getPieds(valeur.x) * 100));
        spinVert.show(Math.round(getPieds(valeur.y) * 100));
        spinProf.show(Math.round(getPieds(valeur.z) * 100));
    }

    function refreshColor() {
        idred.value = Math.round(currentColor.r * 255);
        idgreen.value = Math.round(currentColor.g * 255);
        idblue.value = Math.round(currentColor.b * 255);
    }

    // The selection's last node is the reference of the page.
    function lastSelected() {
        const list = sceneRoot.listeSelected;
        return list.length > 0 ? list[list.length - 1] : null;
    }

    // One axis change to every selected node.
    function transformationX(x) {
        transformation(0, x);
    }

    function transformationY(y) {
        transformation(1, y);
    }

    function transformationZ(z) {
        transformation(2, z);
    }

    function transformation(axis, d) {
        const nodes = sceneRoot.listeSelected.slice();
        const names = ["X", "Y", "Z"];
        const name = names[axis];
        switch (typeTransfo) {
        case 0:
            for (const node of nodes) {
                node["translate" + name](getMetrique(d));
                // The boxes and the axis lines follow the last node.
                sceneRoot.refreshTools();
            }
            break;
        case 1:
            if (nodes.length === 1) {
                nodes[0]["rotate" + name](d);
            } else {
                for (const node of nodes)
                    node["rotGrp" + name](d);
            }
            break;
        case 2:
            for (const node of nodes) {
                node["scaling" + name](d);
                if (verrouScale) {
                    for (let other = 2; other >= 0; --other) {
                        if (other !== axis)
                            node["scaling" + names[other]](d);
                    }
                }
            }
            break;
        case 3:
            for (const node of nodes)
                node[["setRed", "setGreen", "setBlue"][axis]](d);
            if (axis === 0)
                colorButton.shown.r = d / 255;
            else if (axis === 1)
                colorButton.shown.g = d / 255;
            else
                colorButton.shown.b = d / 255;
            break;
        }
    }

    // A value change of the box of one axis, sent as a difference.
    function sendAxis(box, axis) {
        if (!box.visible || !box.sending)
            return;
        const shown = axis === 0 ? lastValue.x : axis === 1 ? lastValue.y : lastValue.z;
        const d = box.value * 0.01 - getPieds(shown);
        // A refresh by code rounds to the hundredth: it never moves a node.
        if (Math.abs(d) <= 0.005)
            return;
        const boxes = [spinHor, spinVert, spinProf];
        const linked = typeTransfo === 2 && verrouScale;
        if (linked) {
            for (const other of boxes) {
                if (other !== box)
                    other.sending = false;
            }
        }
        transformation(axis, d);
        const reached = getMetrique(box.value * 0.01);
        if (linked) {
            lastValue = Qt.vector3d(reached, reached, reached);
            for (const other of boxes) {
                if (other !== box)
                    other.value = box.value;
            }
        } else if (axis === 0) {
            lastValue.x = reached;
        } else if (axis === 1) {
            lastValue.y = reached;
        } else {
            lastValue.z = reached;
        }
    }

    // A user's edit of one colour box.
    function sendColor(box, axis) {
        const last = axis === 0 ? lastColor.r : axis === 1 ? lastColor.g : lastColor.b;
        if (box.value === Math.round(255 * last))
            return;
        transformation(axis, box.value);
        if (axis === 0)
            lastColor.r = box.value / 255;
        else if (axis === 1)
            lastColor.g = box.value / 255;
        else
            lastColor.b = box.value / 255;
    }

    // The colour dialog's answer.
    function receiveColor(col) {
        colorButton.shown = col;
        lastColor = col;
        currentColor = col;
        refreshColor();
        transformationX(col.r * 255);
        transformationY(col.g * 255);
        transformationZ(col.b * 255);
    }

    // A lock or the link follows only the user's toggle.
    function toggled(axis, checked) {
        if (typeTransfo === 0) {
            if (axis === 0 && verrouTrX !== checked)
                verrouTrX = checked;
            else if (axis === 1 && verrouTrY !== checked)
                verrouTrY = checked;
            else if (axis === 2 && verrouTrZ !== checked)
                verrouTrZ = checked;
            view.verifierAxe();
        } else if (typeTransfo === 2 && axis === 0) {
            verrouScale = checked;
        }
    }

    // A quarter turn on the rotation page, sent as a value change.
    function quarterTurn(box) {
        if (typeTransfo !== 1)
            return;
        let v = box.value + 9000;
        if (v >= 36000)
            v -= 36000;
        box.value = v;
    }

    anchors.left: parent.left
    anchors.bottom: parent.bottom
    anchors.margins: 1
    width: 290
    height: 280
    color: Material.background
    opacity: 0.75
    border.width: 0
    visible: false
    onValeurChanged: refreshValue()

    // Clicks on the panel never reach the 3D view.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
    }

    OpenColorPicker {
        id: colorPicker

        objectName: "colorPicker"
        target: outils
    }

    component AxisBox: SpinBox {
        id: box

        property int decimals: 2
        property bool sending: false

        // A value set by code, with the text of the page's format even
        // when the value stays (the box writes its text only when its
        // value changes). Nothing is sent meanwhile.
        function show(v) {
            const wasSending = sending;
            sending = false;
            value = v === to ? v - 1 : v + 1;
            value = v;
            sending = wasSending;
        }

        function format(v, locale) {
            return (v / outils.multi).toFixed(box.decimals).replace(".", locale.decimalPoint);
        }

        Layout.columnSpan: 3
        Layout.fillWidth: true
        Layout.preferredHeight: 58
        editable: true
        from: -36000
        to: 36000
        stepSize: 10
        validator: RegularExpressionValidator {
            regularExpression: /[-+]?\d*[\.,]?\d+/
        }
        textFromValue: (value, locale) => box.format(value, locale)
        readText: (text, locale) => Number(text.replace(",", ".")) * outils.multi
        onActiveFocusChanged: sending = true

        Connections {
            function onPressedChanged() {
                box.sending = true;
            }

            target: box.up
        }

        Connections {
            function onPressedChanged() {
                box.sending = true;
            }

            target: box.down
        }
    }

    // Its validator is the spin box's own: whole numbers from 0 to 255.
    component ColorBox: SpinBox {
        Layout.columnSpan: 3
        Layout.fillWidth: true
        Layout.preferredHeight: 58
        editable: true
        from: 0
        to: 255
        stepSize: 10
        visible: false
    }

    component ColumnButton: Button {
        Layout.column: 4
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 40
        display: AbstractButton.IconOnly
        icon.source: "/GFX/lock.svg"
        checkable: true
    }

    component PageButton: Button {
        width: 60
        height: 48
        checkable: true
        display: AbstractButton.IconOnly
        ButtonGroup.group: pages
    }

    ButtonGroup {
        id: pages
    }

    component AxisLabel: Label {
        Layout.column: 0
        Layout.preferredWidth: 40
        horizontalAlignment: Text.AlignHCenter
        font.bold: true
        font.pixelSize: 16
    }

    GridLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        columns: 5
        rows: 4
        rowSpacing: 0
        columnSpacing: 5

        AxisLabel {
            id: labelX

            objectName: "labelX"
            Layout.row: 0
            text: "X (m)"
        }

        AxisLabel {
            id: labelY

            Layout.row: 1
            text: "Y (m)"
        }

        AxisLabel {
            id: labelZ

            Layout.row: 2
            text: "Z (m)"
        }

        AxisBox {
            id: spinHor

            objectName: "spinHor"
            Layout.row: 0
            Layout.column: 1
            onValueChanged: outils.sendAxis(spinHor, 0)
        }

        AxisBox {
            id: spinVert

            objectName: "spinVert"
            Layout.row: 1
            Layout.column: 1
            onValueChanged: outils.sendAxis(spinVert, 1)
        }

        AxisBox {
            id: spinProf

            objectName: "spinProf"
            Layout.row: 2
            Layout.column: 1
            onValueChanged: outils.sendAxis(spinProf, 2)
        }

        ColorBox {
            id: idred

            objectName: "idred"
            Layout.row: 0
            Layout.column: 1
            onValueModified: outils.sendColor(idred, 0)
        }

        ColorBox {
            id: idgreen

            objectName: "idgreen"
            Layout.row: 1
            Layout.column: 1
            onValueModified: outils.sendColor(idgreen, 1)
        }

        ColorBox {
            id: idblue

            objectName: "idblue"
            Layout.row: 2
            Layout.column: 1
            onValueModified: outils.sendColor(idblue, 2)
        }

        ColumnButton {
            id: buttonX

            objectName: "buttonX"
            Layout.row: 0
            onToggled: outils.toggled(0, checked)
            onClicked: outils.quarterTurn(spinHor)
        }

        ColumnButton {
            id: buttonY

            objectName: "buttonY"
            Layout.row: 1
            onToggled: outils.toggled(1, checked)
            onClicked: outils.quarterTurn(spinVert)
        }

        ColumnButton {
            id: buttonZ

            objectName: "buttonZ"
            Layout.row: 2
            onToggled: outils.toggled(2, checked)
            onClicked: outils.quarterTurn(spinProf)
        }

        Button {
            id: colorButton

            objectName: "colorButton"
            // The colour on show.
            property color shown: outils.currentColor

            Layout.row: 0
            Layout.column: 4
            Layout.rowSpan: 3
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 160
            visible: false
            display: AbstractButton.IconOnly
            icon.source: "/GFX/color.svg"
            icon.color: "transparent"
            background: Rectangle {
                radius: 2
                color: colorButton.shown
            }
            onClicked: colorPicker.showPicker2(colorButton.shown)
        }

        Row {
            Layout.row: 3
            Layout.column: 0
            Layout.columnSpan: 5
            Layout.alignment: Qt.AlignHCenter
            spacing: 5

            PageButton {
                id: pagePosition

                objectName: "pagePosition"
                checked: true
                icon.source: "/GFX/position.svg"
                onClicked: {
                    const node = outils.lastSelected();
                    outils.showTranslation(node ? node.position : Qt.vector3d(0, 0, 0));
                }
            }

            PageButton {
                id: pageRotation

                objectName: "pageRotation"
                icon.source: "/GFX/rotation.svg"
                onClicked: {
                    const node = outils.lastSelected();
                    outils.showRotation(node ? Qt.vector3d(node.rotX, node.rotY, node.rotZ) : Qt.vector3d(0, 0, 0));
                }
            }

            PageButton {
                id: pageScale

                objectName: "pageScale"
                icon.source: "/GFX/size.svg"
                onClicked: {
                    const node = outils.lastSelected();
                    outils.showScale(node ? Qt.vector3d(node.scaleX, node.scaleY, node.scaleZ) : Qt.vector3d(1, 1, 1));
                }
            }

            PageButton {
                id: pageColor

                objectName: "pageColor"
                icon.source: "/GFX/color.svg"
                icon.color: "transparent"
                onClicked: {
                    const node = outils.lastSelected();
                    outils.showColor(node ? node.couleur : Qt.rgba(0, 0, 0, 1));
                }
            }
        }
    }
}
