import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick3D
// After QtQuick3D, whose material type has the same name as the style.
import QtQuick.Controls.Material
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The visualiser's main window: the tool bar, the 3D view with its orbit
// camera, picking and dragging, the scene root that holds every node of the
// scene, the editing panels, and the window's notices and questions.
ApplicationWindow {
    id: theWin

    // Whether the link to the controller is up: set at every scene load and
    // each time noConnect closes, which reads it then.
    property bool connectOK: false
    // The stay-on-top state last set by setAlwaysOnTop.
    property bool ontop: false

    function setAlwaysOnTop(checked) {
        theScene.sceneInfo.setAlwaysTop(checked ? 1 : 0);
        ontop = checked;
        let windowFlags = Qt.Window | Qt.WindowFullscreenButtonHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint | Qt.WindowMinMaxButtonsHint | Qt.WindowCloseButtonHint;
        if (checked)
            windowFlags |= Qt.WindowStaysOnTopHint;
        flags = windowFlags;
    }

    function getAlwaysOnTop() {
        return ontop;
    }

    function changeModeTheme(theme) {
        if (theme === "Light")
            Material.theme = Material.Light;
        else if (theme === "Dark")
            Material.theme = Material.Dark;
        else if (theme === "System")
            Material.theme = Material.System;
    }

    function saveAndQuit() {
        if (!theScene.isSaved())
            saveBeforeQuit.open();
        else
            quitScene();
    }

    // The editing ends at the start of the quit sequence (quitting), as it
    // does for a quit that does not come from the window.
    function quitScene() {
        theScene.quitter();
    }

    // The save button turns black only once the scene is written: a save
    // that wrote nothing leaves it red.
    function saveScene() {
        const saved = theScene.save();
        if (saved)
            showSaved();
        return saved;
    }

    function showSaved() {
        boutonSave.icon.source = "qrc:/GFX/save_ok.svg";
        boutonSave.icon.color = "black";
    }

    function showUnsaved() {
        boutonSave.icon.source = "qrc:/GFX/save.svg";
        boutonSave.icon.color = "red";
    }

    // What the scene controller has to tell the user (a save refused or
    // failed, a broken file kept aside) joins what the notice already
    // shows.
    function showNotices() {
        const taken = theScene.takeNotices();
        if (taken.length === 0)
            return;
        notice.texts = notice.texts.concat(taken);
        notice.open();
    }

    title: qsTr("Stagescope")
    color: "#000000"
    visible: true
    x: theScene.getWinX()
    y: theScene.getWinY()
    width: theScene.getWinWidth()
    height: theScene.getWinHeight()
    Material.primary: "#888888"
    Material.accent: "#405df1"
    onXChanged: theScene.setWinX(x)
    onYChanged: theScene.setWinY(y)
    onWidthChanged: theScene.setWinWidth(width)
    onHeightChanged: theScene.setWinHeight(height)
    // Notices raised before the window was there.
    Component.onCompleted: showNotices()
    // The window ends only through the scene controller's quit sequence.
    onClosing: close => {
        close.accepted = false;
        saveAndQuit();
    }

    // Picks in the view apart from the frames its render thread draws.
    ViewPicker {
        id: picker

        view: view
    }

    View3D {
        id: view

        // A new renderer for the view, drawing the same scene from the next
        // frame on. Qt 6.4's renderer keeps a binding set for every mix of
        // model and texture it has drawn and never lets one go, and each
        // show load brings new fixture models and scene textures: some 16 kB
        // for each fixture at every load, for as long as the window lives. A
        // new renderer starts with none. The render mode set away and back
        // before the next frame is what makes the view replace its renderer
        // (Qt 6.4 has no way to empty that store); no frame is drawn in the
        // other mode.
        function renewRenderer() {
            renderMode = View3D.Offscreen;
            renderMode = View3D.Underlay;
        }

        // Shows the axis lines along which a mouse drag can move the
        // selection: the view's right and up axes, unless locked.
        function verifierAxe() {
            const h = Math.abs(sceneRoot.getAxeHorizontal());
            const v = Math.abs(sceneRoot.getAxeVertical());
            axeXYZ.setVisible((h === 1 || v === 1) && !tools.verrouTrX, (h === 2 || v === 2) && !tools.verrouTrY, (h === 3 || v === 3) && !tools.verrouTrZ);
        }

        anchors.fill: parent
        renderMode: View3D.Underlay
        camera: cam

        MouseArea {
            id: mouseZone

            property point lastPressed: Qt.point(0, 0)
            // Degrees to add to the orbit, consumed on change.
            property real pan: 0
            property real tilt: 0
            // The node hit at the press, or -1.
            property var objSel: -1
            property bool moveCam: false
            property bool moveCam2: false
            property bool moveObjet: false
            property bool dragok: false

            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton

            onPanChanged: {
                const e = nodecam.eulerRotation;
                nodecam.eulerRotation = Qt.vector3d(e.x, e.y + pan, e.z);
                pan = 0;
                view.verifierAxe();
            }
            onTiltChanged: {
                const e = nodecam.eulerRotation;
                nodecam.eulerRotation = Qt.vector3d(e.x + tilt, e.y, e.z);
                tilt = 0;
                view.verifierAxe();
            }

            onPressed: mouse => {
                objSel = -1;
                moveCam = true;
                if (mouse.buttons === Qt.LeftButton && sceneRoot.modeEdition) {
                    const hit = picker.pick(mouse.x, mouse.y).objectHit;
                    if (hit && typeof hit.getRoot === "function") {
                        objSel = hit.getRoot();
                        moveCam = !objSel.selected;
                        moveObjet = objSel.selected;
                    }
                }
                lastPressed = Qt.point(mouse.x, mouse.y);
            }

            onPositionChanged: mouse => {
                const dx = mouse.x - lastPressed.x;
                const dy = mouse.y - lastPressed.y;
                const leftOnly = mouse.buttons === Qt.LeftButton;
                if (leftOnly && moveCam && (mouse.modifiers & Qt.ShiftModifier)) {
                    cam.position = cam.position.plus(Qt.vector3d(-dx * 0.005, dy * 0.005, 0));
                    lastPressed = Qt.point(mouse.x, mouse.y);
                    moveCam2 = true;
                } else if (leftOnly && moveCam) {
                    pan = -dx * 0.5;
                    tilt = -dy * 0.5;
                    lastPressed = Qt.point(mouse.x, mouse.y);
                    moveCam2 = true;
                }
                if (leftOnly && moveObjet) {
                    dragok = true;
                    const n = sceneRoot.listeSelected.length;
                    const coef = sceneRoot.distselect / (550 * n);
                    for (let i = 0; i < n; ++i)
                        sceneRoot.translateDrag(dx, dy, coef);
                    lastPressed = Qt.point(mouse.x, mouse.y);
                }
            }

            onReleased: {
                moveObjet = false;
                // A click without any movement toggles the node.
                if (objSel !== -1 && !dragok && !moveCam2) {
                    const node = objSel;
                    node.select(!node.selected);
                    sceneRoot.selectionner(node);
                    if (node.type === 1) {
                        if (node.selected)
                            theScene.selectAppareil(node.nameId, true);
                        else
                            theScene.deselectAppareil(node.nameId);
                    }
                }
                dragok = false;
                moveCam = false;
                moveCam2 = false;
            }

            onWheel: wheel => {
                cam.z += wheel.angleDelta.y * 0.002;
            }
        }

        Node {
            id: sceneRoot

            property bool first: true
            property bool modeEdition: true
            property bool quality: true
            property bool isGroupeSelected: false
            property var myobjet: null
            // Parallel to elements and to the core's light list: an index
            // means the same thing on both sides.
            property var instances: []
            property var tabProjector: []
            // The selection in selection order; the last one is current.
            property var listeSelected: []
            // Fixture ids the main program selected while in show mode.
            property var listeProvSelected: []
            // findLight's table of the lights' places.
            property var lightPlaces: null
            property var env: null
            property int distselect: -1
            property var allGobos: null
            property var allEffects: null
            property int nbgobosmax: -1
            property int nbrouemax: -1

            // ---- Scene building ----
            function loadScene() {
                resetScene();
                const oldGobos = allGobos;
                const oldEffects = allEffects;
                allGobos = gobosComponent.createObject(sceneRoot);
                allEffects = effectsComponent.createObject(sceneRoot);
                if (first) {
                    theWin.changeModeTheme(theScene.theme);
                    env = envComponent.createObject(sceneRoot);
                    rectscene.sceneEnvi = env;
                    first = false;
                } else {
                    env.reinit();
                }
                // Nothing refers to the textures of the scene before.
                if (oldGobos)
                    oldGobos.destroy();
                if (oldEffects)
                    oldEffects.destroy();
                const size = theScene.sceneInfo.size;
                axeXYZ.changeDim(size.x, size.y, size.z);
                for (let i = 0; i < elements.getNbElements(); ++i)
                    addObject(false, i, elements.shortPath(i), elements.name(i), elements.path(i), elements.position(i), elements.rotation(i), elements.rotationGroupe(i), elements.scale(i), elements.color(i), elements.textureName(i));
                // After the objects, so that the member names find them.
                for (let row = 0; row < groupeModel.rowCount(); ++row)
                    addGroupe(groupeModel.getNameGroupe(row), groupeModel.getShortcutGroupe(row), groupeModel.getListenameGroupe(row), true);
                listeObjects.deselectionnerGroupe();
                labelName.text = theScene.getNameShow();
            }

            function resetScene() {
                deselectionnerAll();
                for (const node of instances) {
                    node.beforeDestroy();
                    node.cacher();
                }
                for (const node of tabProjector) {
                    node.beforeDestroy();
                    node.cacher();
                }
                tabProjector = [];
                instances = [];
                tools.visible = false;
                // The previous scene's rows come first in groupeModel, so
                // the removals by name take exactly them.
                listeObjects.supprimerAllGroupe();
            }

            function initEffect() {
                for (let i = 0; i < lighting.getNbLights(); ++i) {
                    if (tabProjector[i])
                        tabProjector[i].initEffect();
                }
            }

            function setQualityShader(qualitee) {
                quality = qualitee;
                if (allEffects)
                    allEffects.refresh();
            }

            function changeSizeEnv(dimx, dimy, dimz) {
                axeXYZ.changeDim(dimx, dimy, dimz);
            }

            // The end of a screen capture: what it hid comes back, and the
            // notice only when a file was written.
            function showCaptureInfo(written) {
                if (written)
                    captureinfo.open();
                headertool.visible = true;
                if (modeEdition)
                    buttonAddobj.visible = true;
            }

            // ---- Fixtures ----
            function addNewLight(identifiant) {
                const index = lighting.findIdInProjecteur(identifiant);
                if (index < 0)
                    return;
                addLight(index, index, theScene.getPathFixture() + lighting.path(index), lighting.positionId(identifiant), lighting.rotationId(identifiant), lighting.scaleId(identifiant), lighting.colorId(identifiant), "", lighting.getNumRoue(index), lighting.reversePan(index), lighting.reverseTilt(index), lighting.reverseIris(index), lighting.reverseDimmer(index), lighting.angleBeam(index), identifiant);
                myobjet.initPatch(lighting.fixtureUnivers(index), lighting.fixtureAddress(index), lighting.getNumRoue(index), lighting.reversePan(index), lighting.reverseTilt(index), lighting.reverseDimmer(index), lighting.reverseIris(index), lighting.angleBeam(index), nbrouemax, nbgobosmax, lighting.getPower(index), lighting.hasIris(index), lighting.hasDimmer(index), lighting.hasShutter(index), lighting.hasTrichro(index), lighting.hasWheelColor(index));
            }

            function addLight(indice, indexModele, chemin, pos, rot, sca, col, nameTex, numWheel, reversePan, reverseTilt, reverseIris, reverseDimmer, anglebeam, unique) {
                const node = fixtureComponent.createObject(sceneRoot, {
                        "identif": indice,
                        "indexModel": indexModele,
                        "nameId": unique,
                        "path": chemin,
                        "pathobj": chemin.replace("_pantilt", ""),
                        "position": pos,
                        "rotX": rot.x,
                        "rotY": rot.y,
                        "rotZ": rot.z,
                        "scaleX": sca.x,
                        "scaleY": sca.y,
                        "scaleZ": sca.z,
                        "couleur": col,
                        "texname": nameTex,
                        "numRoue": numWheel,
                        "inversePan": reversePan,
                        "inverseTilt": reverseTilt,
                        "inverseIris": reverseIris,
                        "inverseDimmer": reverseDimmer,
                        "angleBeam": anglebeam
                    });
                myobjet = node;
                tabProjector.push(node);
            }

            // Removes the node and the light at the same index, so that both
            // lists stay parallel.
            function removeLight(namelight) {
                const index = findLight(namelight);
                if (index < 0)
                    return;
                const node = tabProjector[index];
                // The controller dropped the light, and its selection with
                // it: the count, the buttons and the tools follow here.
                if (listeSelected.indexOf(node) >= 0)
                    deselectionner(node);
                node.beforeDestroy();
                node.cacher();
                tabProjector.splice(index, 1);
                lightPlaces = null;
                lighting.removeLight(index);
            }

            // The place of the first light of that name: a table of the
            // places, made again whenever it no longer answers for the list
            // as it stands, so that the controller's selection of hundreds
            // of fixtures, one message each, costs no walk over the lights
            // per message.
            function findLight(name) {
                const key = String(name);
                const table = lightPlaces;
                if (table && table.list === tabProjector && table.length === tabProjector.length) {
                    const at = Object.prototype.hasOwnProperty.call(table.places, key) ? table.places[key] : -1;
                    if (at < 0 || (tabProjector[at] && tabProjector[at].nameId === name && table.names[at] === key))
                        return at;
                }
                const places = Object.create(null);
                const names = [];
                for (let i = 0; i < tabProjector.length; ++i) {
                    const id = String(tabProjector[i].nameId);
                    names.push(id);
                    if (!Object.prototype.hasOwnProperty.call(places, id))
                        places[id] = i;
                }
                lightPlaces = {
                    "list": tabProjector,
                    "length": tabProjector.length,
                    "places": places,
                    "names": names
                };
                for (let i = 0; i < tabProjector.length; ++i) {
                    if (tabProjector[i].nameId === name)
                        return i;
                }
                return -1;
            }

            // ---- Decor objects ----
            function addObject(ajout, indice, shortchemin, nom, chemin, pos, rot, rotGrp, sca, col, nameTex) {
                // The paths as the scene controller reads every file
                // address: a leading ":" names a file, not a resource.
                chemin = theScene.localPath(chemin);
                nameTex = theScene.localPath(nameTex);
                const node = objetComponent.createObject(sceneRoot, {
                        "identif": indice,
                        "nameId": nom,
                        "shortpath": shortchemin,
                        "path": chemin,
                        "position": pos,
                        "rotX": rot.x,
                        "rotY": rot.y,
                        "rotZ": rot.z,
                        "rotXGrp": rotGrp.x,
                        "rotYGrp": rotGrp.y,
                        "rotZGrp": rotGrp.z,
                        "scaleX": sca.x,
                        "scaleY": sca.y,
                        "scaleZ": sca.z,
                        "couleur": col,
                        "texname": nameTex
                    });
                if (ajout)
                    elements.addElement(nom, pos, rot, rotGrp, sca, col, shortchemin, shortchemin, nameTex);
                myobjet = node;
                instances.push(node);
            }

            function findObject(nomObj) {
                for (const node of instances) {
                    if (node.nameId === nomObj)
                        return node;
                }
                return null;
            }

            // "_" and the smallest N from 1 for which no decor object is
            // named nomObj + "_" + N. The suffixes taken are gathered in one
            // pass: the truss creator and the copies call this once for each
            // object they add, among hundreds. A plain object holds them, as
            // the engine's Set and Map search their entries one by one.
            function generateNameId(nomObj) {
                const prefix = nomObj + "_";
                const taken = Object.create(null);
                for (const node of instances) {
                    const name = node.nameId;
                    if (typeof name === "string" && name.startsWith(prefix))
                        taken[name.substring(prefix.length)] = true;
                }
                let n = 1;
                while (taken[n] === true)
                    ++n;
                return "_" + n;
            }

            // Deletes the selected decor objects; fixtures belong to the main
            // program's patch and stay.
            function supprimer() {
                for (const node of listeSelected.slice()) {
                    if (node.type !== 0)
                        continue;
                    listeObjects.supprimerElement(node);
                    const index = node.identif;
                    elements.removeElement(index);
                    node.beforeDestroy();
                    node.cacher();
                    listeSelected.splice(listeSelected.indexOf(node), 1);
                    instances.splice(index, 1);
                    for (let i = index; i < instances.length; ++i)
                        instances[i].identif = i;
                }
                theScene.setObjectsModified(true);
                tools.visible = false;
                hideSelectionButtons();
                deselectionnerAll();
            }

            function dupliquer() {
                let copies = 0;
                for (const node of listeSelected.slice()) {
                    if (node.type !== 0)
                        continue;
                    const cut = node.nameId.lastIndexOf("_");
                    const base = cut >= 0 ? node.nameId.substring(0, cut) : "";
                    addObject(true, instances.length, node.shortpath, base + generateNameId(base), node.path, node.position.plus(Qt.vector3d(1, 0, 0)), Qt.vector3d(node.rotX, node.rotY, node.rotZ), Qt.vector3d(node.rotXGrp, node.rotYGrp, node.rotZGrp), Qt.vector3d(node.scaleX, node.scaleY, node.scaleZ), node.couleur, node.texname);
                    ++copies;
                }
                deselectionnerAll();
                for (let i = instances.length - copies; i < instances.length; ++i) {
                    selectionner(instances[i]);
                    instances[i].select(true);
                }
                axeXYZ.setVisibleAxe(true);
                theScene.setObjectsModified(true);
            }

            function containsObj() {
                for (const node of listeSelected) {
                    if (node.type === 0)
                        return true;
                }
                return false;
            }

            // ---- Groups ----
            function addGroupe(nameGrp, racc, listname, notSave) {
                listeObjects.creationGroupe(nameGrp, racc, listname, notSave);
            }

            function selectLastGroup() {
                listeObjects.selectionnerGroupe(listeObjects.groupes.length - 1, true);
            }

            function ajouterRacc(nom) {
                modeleshortcut.append({
                        "name": nom
                    });
            }

            function supprimerRacc(nom) {
                for (let i = 0; i < modeleshortcut.count; ++i) {
                    if (modeleshortcut.get(i).name === nom) {
                        modeleshortcut.remove(i);
                        return;
                    }
                }
            }

            // ---- Selection and tools ----
            function selectionner(obj) {
                const at = listeSelected.indexOf(obj);
                if (at < 0) {
                    listeSelected.push(obj);
                    distselect = Math.trunc(obj.position.minus(cam.position).length());
                    if (listeSelected.length >= 2)
                        listeSelected[listeSelected.length - 2].multiSelect(false);
                } else {
                    listeSelected.splice(at, 1);
                    if (listeSelected.length > 0)
                        listeSelected[listeSelected.length - 1].multiSelect(true);
                }
                isGroupeSelected = false;
                refreshTools();
                showTools();
                tools.selectCount(listeSelected.length);
            }

            function deselectionner(obj) {
                const at = listeSelected.indexOf(obj);
                if (at >= 0)
                    listeSelected.splice(at, 1);
                if (listeSelected.length > 0)
                    listeSelected[listeSelected.length - 1].multiSelect(true);
                refreshTools();
                showTools();
                tools.selectCount(listeSelected.length);
            }

            // The controller is not told: its own deselection, a scene load
            // or the switch to show mode end up here.
            function deselectionnerAll() {
                for (const node of listeSelected)
                    node.select(false);
                listeSelected = [];
                isGroupeSelected = false;
                axeXYZ.setVisibleAxe(false);
                // Nothing selected: no count, no selection buttons, no
                // tools, whoever cleared the selection.
                showTools();
                tools.selectCount(0);
            }

            function hideSelectionButtons() {
                boutonSuppr.visible = false;
                boutonDuplica.visible = false;
                boutondeselect.visible = false;
                labelNb.visible = false;
                drawerImage.visible = true;
            }

            // A deselection the user asks for in the window: the
            // controller drops its selection too.
            function resetSelection() {
                deselectionnerAll();
                theScene.deselectAllAppareil();
                if (tools.visible) {
                    tools.visible = false;
                    hideSelectionButtons();
                    tools.selectCount(0);
                }
            }

            // What the deselect button does, for the dialogs that start
            // from an empty selection.
            function deselectAsTheButton() {
                if (listeSelected.length > 0)
                    resetSelection();
                else
                    deselectionnerAll();
            }

            function selectProv() {
                deselectionnerAll();
                for (const id of listeProvSelected) {
                    const index = findLight(id);
                    if (index < 0 || tabProjector[index].selected)
                        continue;
                    tabProjector[index].select(true);
                    selectionner(tabProjector[index]);
                }
            }

            function changeMode(edition) {
                modeEdition = edition;
                if (edition) {
                    // Fixtures the main program selected meanwhile.
                    selectProv();
                    buttonGroupe.visible = true;
                    buttonAddobj.visible = true;
                    if (listeSelected.length > 0)
                        tools.visible = true;
                    theScene.sceneInfo.setMode(1);
                    listeProvSelected = [];
                } else {
                    for (const node of listeSelected)
                        listeProvSelected.push(node.nameId);
                    // The main program keeps its own selection.
                    deselectionnerAll();
                    buttonAddobj.visible = false;
                    tools.visible = false;
                    listeObjects.visible = false;
                    hideSelectionButtons();
                    buttonGroupe.visible = false;
                    theScene.sceneInfo.setMode(0);
                }
            }

            function refreshTools() {
                if (listeSelected.length === 0)
                    return;
                const n = listeSelected[listeSelected.length - 1];
                axeXYZ.move(n.position);
                switch (tools.typeTransfo) {
                case 0:
                    tools.showTranslation(n.position);
                    break;
                case 1:
                    if (isGroupeSelected) {
                        tools.showRotation(Qt.vector3d(n.rotXGrp, n.rotYGrp, n.rotZGrp));
                    } else {
                        tools.showRotation(Qt.vector3d(n.rotX, n.rotY, n.rotZ));
                        console.log(" show rotation .......", n.rotX);
                    }
                    break;
                case 2:
                    tools.showScale(Qt.vector3d(n.scaleX, n.scaleY, n.scaleZ));
                    break;
                case 3:
                    tools.showColor(n.couleur);
                    break;
                }
            }

            function showTools() {
                if (listeSelected.length > 0) {
                    tools.visible = true;
                    view.verifierAxe();
                    axeXYZ.setVisibleAxe(true);
                } else if (tools.visible) {
                    tools.visible = false;
                    axeXYZ.setVisibleAxe(false);
                }
                const withObject = containsObj();
                boutonSuppr.visible = withObject;
                boutonDuplica.visible = withObject;
                boutondeselect.visible = tools.visible;
                labelNb.visible = tools.visible;
                drawerImage.visible = !tools.visible;
            }

            // The pivot of a group rotation: the mean of the selected
            // positions.
            function computeCenter() {
                let sum = Qt.vector3d(0, 0, 0);
                for (const node of listeSelected)
                    sum = sum.plus(node.position);
                const center = listeSelected.length > 0 ? sum.times(1 / listeSelected.length) : sum;
                for (const node of listeSelected)
                    node.decalXYZ = center;
            }

            // Moves the selection along the screen's axes: the pointer's x
            // along the view's right axis, its y (growing downward) against
            // the view's up axis. A locked axis is left alone.
            function translateDrag(decalX, decalY, coef) {
                const h = getAxeHorizontal();
                const v = getAxeVertical();
                const mx = decalX * coef;
                const my = decalY * coef;
                for (const node of listeSelected) {
                    moveAlong(node, h, mx);
                    moveAlong(node, v, -my);
                }
                refreshTools();
            }

            // axis: ±1 x, ±2 y, ±3 z; its sign turns the distance round.
            function moveAlong(node, axis, distance) {
                const d = axis > 0 ? distance : -distance;
                switch (Math.abs(axis)) {
                case 1:
                    if (!tools.verrouTrX)
                        node.translateX(d);
                    break;
                case 2:
                    if (!tools.verrouTrY)
                        node.translateY(d);
                    break;
                case 3:
                    if (!tools.verrouTrZ)
                        node.translateZ(d);
                    break;
                }
            }

            // The first component of a unit vector above 0.5 in size, in the
            // order x, y, z, as ±1, ±2, ±3.
            function axisOf(direction) {
                if (direction.x > 0.5)
                    return 1;
                if (direction.x < -0.5)
                    return -1;
                if (direction.y > 0.5)
                    return 2;
                if (direction.y < -0.5)
                    return -2;
                if (direction.z > 0.5)
                    return 3;
                if (direction.z < -0.5)
                    return -3;
                return 0;
            }

            function getAxeHorizontal() {
                return axisOf(nodecam.right);
            }

            function getAxeVertical() {
                return axisOf(nodecam.up);
            }

            Lines3d {
                id: axeXYZ

                posi: Qt.vector3d(0, 4, 0)
                dim: theScene.sceneInfo ? theScene.sceneInfo.size : Qt.vector3d(12, 6, 7)
                visible: false
            }

            ListModel {
                id: modeleshortcut

                Component.onCompleted: {
                    for (const key of "abcdefghijklmnopqrstuvwxyz0123456789")
                        append({
                                "name": key
                            });
                }
            }
        }

        // The orbit: nodecam turns about the centre of the stage at half
        // its height, and the camera looks at it from cam.z away.
        Node {
            id: nodecam

            // Animated move to a fixed view.
            function getVueFixe(dest, distZ) {
                movePos.stop();
                movePos.depart = nodecam.eulerRotation;
                movePos.destination = dest;
                movePos.start();
                recentrage.stop();
                recentrage.depart = cam.position;
                recentrage.destination = Qt.vector3d(0, 0, distZ);
                recentrage.start();
            }

            position: Qt.vector3d(0, theScene.sceneInfo ? theScene.sceneInfo.size.y * 0.5 : 3, 0)

            Node {
                id: nodeCamTr

                PerspectiveCamera {
                    id: cam

                    position: Qt.vector3d(0, 0, 10)
                    clipNear: 0.1
                    clipFar: 50
                    fieldOfView: 50
                }
            }
        }
    }

    Vector3dAnimation {
        id: movePos

        property vector3d depart
        property vector3d destination

        target: nodecam
        property: "eulerRotation"
        from: depart
        to: destination
        duration: 1000
        easing.type: Easing.InOutQuad
        onFinished: view.verifierAxe()
    }

    Vector3dAnimation {
        id: recentrage

        property vector3d depart
        property vector3d destination

        target: cam
        property: "position"
        from: depart
        to: destination
        duration: 1000
        easing.type: Easing.InOutQuad
    }

    ToolBar {
        id: headertool

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 10

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    ToolButton {
                        id: drawerImage

                        icon.source: "qrc:/GFX/menu_burger.svg"
                        onClicked: settingsUI.visible = true
                    }

                    ToolButton {
                        id: boutondeselect

                        visible: false
                        icon.source: "qrc:/GFX/cross.svg"
                        onClicked: {
                            if (sceneRoot.listeSelected.length > 0)
                                sceneRoot.resetSelection();
                        }
                    }

                    Label {
                        id: labelNb

                        anchors.verticalCenter: parent.verticalCenter
                        visible: false
                        text: tools.nbselect
                        font.bold: true
                    }

                    ToolButton {
                        id: boutonSuppr

                        visible: false
                        icon.source: "qrc:/GFX/delete.svg"
                        onClicked: {
                            if (sceneRoot.listeSelected.length > 0)
                                confirmation.open();
                        }
                    }

                    ToolButton {
                        id: boutonDuplica

                        visible: false
                        icon.source: "qrc:/GFX/duplicate.svg"
                        onClicked: sceneRoot.dupliquer()
                    }

                    Label {
                        id: labelName

                        anchors.verticalCenter: parent.verticalCenter
                        text: theScene.getNameShow()
                        font.bold: true
                    }
                }
            }

            // Right-aligned in its narrow cell: a longer text spreads into
            // the free strip on its left.
            Label {
                id: labelFps

                Layout.preferredWidth: 30
                visible: settings3d.showFps
                horizontalAlignment: Text.AlignRight
                text: qsTr("FPS") + " " + view.renderStats.fps
            }

            ToolButton {
                icon.source: "qrc:/GFX/menu_3points.svg"
                onClicked: menuContextCam.open()
            }

            ToolButton {
                id: buttonGroupe

                checkable: true
                icon.source: "qrc:/GFX/group.svg"
                onToggled: listeObjects.visible = checked
            }
        }

        ToolButton {
            id: boutonSave

            anchors.centerIn: parent
            width: parent.height
            height: parent.height
            icon.source: "qrc:/GFX/save_ok.svg"
            icon.color: "black"
            onClicked: theWin.saveScene()
        }
    }

    // The group button shows the panel's state, whoever changed it.
    Connections {
        function onVisibleChanged() {
            buttonGroupe.checked = listeObjects.visible;
        }

        target: listeObjects
    }

    Menu {
        id: menuContextCam

        readonly property real ratio: theWin.height / theWin.width
        readonly property vector3d stage: theScene.sceneInfo ? theScene.sceneInfo.size : Qt.vector3d(12, 6, 7)

        x: parent.width - width
        y: headertool.height
        transformOrigin: Popup.TopRight

        MenuItem {
            text: qsTr("Front view")
            icon.source: "qrc:/GFX/view_front.svg"
            onTriggered: nodecam.getVueFixe(Qt.vector3d(0, 0, 0), menuContextCam.stage.z * 0.5 + 2 * menuContextCam.ratio * menuContextCam.stage.x * 0.5 + 1)
        }

        MenuItem {
            text: qsTr("Back view")
            icon.source: "qrc:/GFX/view_back.svg"
            onTriggered: nodecam.getVueFixe(Qt.vector3d(0, 180, 0), menuContextCam.stage.z * 0.5 + 2 * menuContextCam.ratio * menuContextCam.stage.x * 0.5 + 1)
        }

        MenuItem {
            text: qsTr("Left view")
            icon.source: "qrc:/GFX/view_left.svg"
            onTriggered: nodecam.getVueFixe(Qt.vector3d(0, 90, 0), menuContextCam.stage.x * 0.5 + 2 * menuContextCam.ratio * menuContextCam.stage.z * 0.5 + 1)
        }

        MenuItem {
            text: qsTr("Right view")
            icon.source: "qrc:/GFX/view_right.svg"
            onTriggered: nodecam.getVueFixe(Qt.vector3d(0, -90, 0), menuContextCam.stage.x * 0.5 + 2 * menuContextCam.ratio * menuContextCam.stage.z * 0.5 + 1)
        }

        // The full stage height here, and no stage size at all in the
        // second term of the bottom view.
        MenuItem {
            text: qsTr("Top view")
            icon.source: "qrc:/GFX/view_top.svg"
            onTriggered: nodecam.getVueFixe(Qt.vector3d(-90, 0, 0), menuContextCam.stage.x * 0.5 + 2 * menuContextCam.ratio * menuContextCam.stage.y + 1)
        }

        MenuItem {
            text: qsTr("Bottom view")
            icon.source: "qrc:/GFX/view_bottom.svg"
            onTriggered: nodecam.getVueFixe(Qt.vector3d(90, 0, 0), menuContextCam.stage.x * 0.5 + 2 * menuContextCam.ratio + 1)
        }
    }

    RoundButton {
        id: buttonAddobj

        readonly property real side: Math.max(60, Math.min(100, theWin.height * 0.1))

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: theWin.width * 0.02
        anchors.bottomMargin: theWin.width * 0.02
        width: side
        height: side
        padding: 0
        display: AbstractButton.IconOnly
        icon.source: "qrc:/GFX/add.svg"
        icon.width: side * 0.8
        icon.height: side * 0.8
        icon.color: "white"
        background: Rectangle {
            radius: width / 2
            color: theWin.Material.accent
        }
        onClicked: importerUI.open()
    }

    // Window-wide keys: Shift with the arrows slides the camera, the arrows
    // turn the orbit, "-" and "+" move the camera away and nearer.
    Shortcut {
        sequence: StandardKey.SelectPreviousLine
        onActivated: cam.position = cam.position.plus(Qt.vector3d(0, 0.1, 0))
    }

    Shortcut {
        sequence: StandardKey.SelectNextLine
        onActivated: cam.position = cam.position.plus(Qt.vector3d(0, -0.1, 0))
    }

    Shortcut {
        sequence: StandardKey.SelectPreviousChar
        onActivated: cam.position = cam.position.plus(Qt.vector3d(-0.1, 0, 0))
    }

    Shortcut {
        sequence: StandardKey.SelectNextChar
        onActivated: cam.position = cam.position.plus(Qt.vector3d(0.1, 0, 0))
    }

    Shortcut {
        sequence: "Right"
        onActivated: mouseZone.pan = 2.5
    }

    Shortcut {
        sequence: "Left"
        onActivated: mouseZone.pan = -2.5
    }

    Shortcut {
        sequence: "Up"
        onActivated: mouseZone.tilt = -2.5
    }

    Shortcut {
        sequence: "Down"
        onActivated: mouseZone.tilt = 2.5
    }

    Shortcut {
        sequence: "-"
        onActivated: cam.z += 0.15
    }

    Shortcut {
        sequence: "+"
        onActivated: cam.z -= 0.15
    }

    // The panels, each created once and opened through its visible flag.
    // Each close, the one after "About" too, tells of a missing controller.
    SplashScreenUI {
        id: splashScreen

        onClosed: {
            if (!theScene.getConnected()) {
                noConnect.open();
                theScene.closePort();
            }
        }
    }

    DrawerUI {
        id: settingsUI

        function editionCheck(check) {
            selectEdition(check);
        }

        function setModeConnecte(etat) {
            modeConnecte(etat);
        }
    }

    Settings3d {
        id: settings3d
    }

    TrussCreator {
        id: trussCreator
    }

    OutilsUI {
        id: tools
    }

    ListeObjectsUI {
        id: listeObjects

        function show() {
            hideshow();
        }
    }

    SceneEnvUI {
        id: rectscene
    }

    ImporterUI {
        id: importerUI
    }

    IPSettings {
        id: ipsettingsUI
    }

    PreferencesUI {
        id: preferencesUI
    }

    Component {
        id: fixtureComponent

        Fixture {
        }
    }

    Component {
        id: objetComponent

        Objet3d {
        }
    }

    Component {
        id: envComponent

        SceneEnv {
        }
    }

    Component {
        id: gobosComponent

        AllGobosTexture {
        }
    }

    Component {
        id: effectsComponent

        EffectsTexture {
        }
    }

    // Uploads the effect texture once a second when nothing else does, so
    // a write made outside a DMX frame shows.
    Timer {
        id: refreshTimer

        objectName: "refreshTimer"
        interval: 1000
        running: true
        repeat: true
        onTriggered: {
            if (sceneRoot.allEffects)
                sceneRoot.allEffects.refresh();
        }
    }

    // The animation clock: runs while a strobe, a gobo move or a gobo shake
    // needs regular uploads, and then uploads in place of the DMX frames.
    // The flags are shared by all fixtures.
    Timer {
        id: globalTimer

        // Animation time in seconds, read by the beam and surface shaders.
        property real elaps: 0
        property bool refreshShutter: false
        property bool refreshChangeGobos: false
        property bool refreshShakeGobos: false

        function testStart() {
            if (!running) {
                elaps = 0;
                start();
            }
        }

        function testStop() {
            if (running && !refreshShutter && !refreshChangeGobos && !refreshShakeGobos)
                stop();
        }

        function activerShutter(etat) {
            refreshShutter = etat;
            etat ? testStart() : testStop();
        }

        function activerChangeGobos(etat) {
            refreshChangeGobos = etat;
            etat ? testStart() : testStop();
        }

        function activerShakeGobos(etat) {
            refreshShakeGobos = etat;
            etat ? testStart() : testStop();
        }

        objectName: "globalTimer"
        interval: !!theScene.sceneInfo && theScene.sceneInfo.fpsHigh ? 50 : 100
        running: false
        repeat: true
        onTriggered: {
            if (refreshShakeGobos)
                elaps += interval * 0.001;
            if (sceneRoot.allEffects)
                sceneRoot.allEffects.refresh();
            refreshTimer.restart();
        }
    }

    // Every signal of the scene controller reaches the scene here: the
    // values of a light go to its node (or straight into its row of the
    // effect texture), the life of the scene to the scene root and the
    // window. Selections from the main program are never sent back to it.
    Connections {
        id: sceneRouting

        // Wall materials of the scene before, kept until the scene's
        // textures they watched are replaced (see retire).
        property var retired: []

        // The material's texture inputs let go of the scene's textures, and
        // Qt drops its watch on them.
        function letGoOfTextures(material) {
            for (const input of [material.gobosTex, material.effectTex, material.falloff, material.lensflare]) {
                if (input)
                    input.texture = null;
            }
        }

        // Takes the material of a wall out of use; it is freed after the
        // next scene load has destroyed the textures it watched.
        function retire(material) {
            letGoOfTextures(material);
            retired.push(material);
        }

        // Frees the beam or flare material of a removed fixture, once it
        // has let go of the scene's textures, which may then outlive it. A
        // patch edit removes every fixture and keeps the scene's textures:
        // its new fixtures make their materials anew, as at a show change,
        // and nothing of the removed ones stays.
        function release(material) {
            letGoOfTextures(material);
            material.destroy();
        }

        // The node of light numproj; null for a light without node, whose
        // signals are dropped.
        function node(numproj) {
            const n = sceneRoot.tabProjector[numproj];
            return n ? n : null;
        }

        function writeColor(numproj, component, value) {
            if (sceneRoot.allEffects && node(numproj))
                sceneRoot.allEffects.setEffect(numproj, 0, component, value);
        }

        function onSceneLoaded() {
            onDeselect();
            theWin.connectOK = theScene.getConnected();
            const info = theScene.sceneInfo;
            theWin.setAlwaysOnTop(info.getAlwaysTop());
            settings3d.modeFpsHigh = info.fpsHigh;
            settings3d.showFps = info.showFps;
            settings3d.intensityG = info.getIntensiteG();
            settings3d.longueurG = info.getLongueurG();
            preferencesUI.ontop = info.getAlwaysTop();
            settings3d.quality = info.getQuality();
            settingsUI.editionCheck(info.getMode() === 1);
            sceneRoot.quality = settings3d.quality;
            sceneRoot.loadScene();
            // After the old textures: their destruction is queued first.
            for (const material of retired)
                material.destroy();
            retired = [];
        }
        // Once a load has ended, what the renderer kept for the fixtures
        // and textures of the scene before goes with it.
        function onShowLoadingChanged() {
            if (!theScene.showLoading)
                view.renewRenderer();
        }
        function onConfirmationSave(name) {
            saveBeforeReload.open();
        }
        function onNecessiteSave() {
            theWin.showUnsaved();
        }
        function onNoticesChanged() {
            theWin.showNotices();
        }
        // Before the scene controller deletes the light list under the
        // still running window.
        function onQuitting() {
            sceneRoot.deselectionnerAll();
        }
        function onResetLight() {
            sceneRoot.deselectionnerAll();
            for (const n of sceneRoot.tabProjector) {
                n.beforeDestroy();
                if (n.lightVolum)
                    n.lightVolum.destroy();
                n.cacher();
            }
            sceneRoot.tabProjector = [];
            lighting.currentLight = "0";
            tools.visible = false;
        }
        function onAddLight() {
            sceneRoot.addNewLight(lighting.currentLight);
        }
        function onRemoveLight() {
            sceneRoot.removeLight(lighting.getLightNameId(lighting.currentLight));
        }
        function onSelect(name) {
            const id = theScene.nameSelected;
            if (sceneRoot.modeEdition) {
                const index = sceneRoot.findLight(id);
                if (index >= 0 && !sceneRoot.tabProjector[index].selected) {
                    sceneRoot.tabProjector[index].select(true);
                    sceneRoot.selectionner(sceneRoot.tabProjector[index]);
                }
            } else {
                sceneRoot.listeProvSelected.push(id);
            }
        }
        function onDeselectOne() {
            const id = theScene.nameSelected;
            if (sceneRoot.modeEdition) {
                const index = sceneRoot.findLight(id);
                if (index >= 0 && sceneRoot.tabProjector[index].selected) {
                    sceneRoot.tabProjector[index].select(false);
                    sceneRoot.deselectionner(sceneRoot.tabProjector[index]);
                }
            } else {
                const at = sceneRoot.listeProvSelected.indexOf(id);
                if (at >= 0)
                    sceneRoot.listeProvSelected.splice(at, 1);
            }
        }
        // In show mode too: fixtures deselected during the show must not
        // come back selected in edit mode.
        function onDeselect() {
            if (sceneRoot.modeEdition) {
                sceneRoot.deselectionnerAll();
                sceneRoot.showTools();
            } else {
                sceneRoot.listeProvSelected = [];
            }
        }
        function onCapturefinish(written) {
            sceneRoot.showCaptureInfo(written);
        }
        function onRefreshAllGobos(nbroue, maxgobos) {
            globalTimer.stop();
            sceneRoot.nbgobosmax = maxgobos;
            sceneRoot.nbrouemax = nbroue;
            if (sceneRoot.allEffects)
                sceneRoot.allEffects.reinitAllEffect(lighting.getNbLights());
            if (sceneRoot.allGobos)
                sceneRoot.allGobos.refreshGobos();
            sceneRoot.initEffect();
        }
        function onErrorConnexion() {
            noConnect.open();
        }
        // While an animation runs its clock uploads, so a DMX frame costs
        // no second upload.
        function onRefreshDMX() {
            refreshTimer.restart();
            if (!globalTimer.running && sceneRoot.allEffects)
                sceneRoot.allEffects.refresh();
        }
        function onClose() {
            theWin.saveAndQuit();
        }

        // Gobos and colour scrolling only with the full shaders.
        function onGobosChanged(numproj, numRoue, numGobos, shake, roue, gobosMax) {
            if (sceneRoot.quality && node(numproj))
                node(numproj).gobosChange(numproj, numRoue, numGobos, shake, roue, gobosMax);
        }
        function onGobosDefilementChanged(numproj, numRoue, numGobos, shake, roue, vitesse, gobosMax) {
            if (sceneRoot.quality && node(numproj))
                node(numproj).gobosDefilementChange(numproj, numRoue, numGobos, shake, roue, vitesse, gobosMax);
        }
        function onGobosRotateChanged(numproj, vitesse, roue) {
            if (sceneRoot.quality && node(numproj))
                node(numproj).rotateGobos(numproj, vitesse, -1.0, roue);
        }
        function onGobosRotateIndexChanged(numproj, angle, numRoue) {
            if (sceneRoot.quality && node(numproj))
                node(numproj).rotateGobos(numproj, 0.0, angle, numRoue);
        }
        function onColorDefilementChanged(numproj, vitesse, colorMax, sens) {
            if (sceneRoot.quality && node(numproj))
                node(numproj).colorDefilementChange(numproj, vitesse, colorMax, sens);
        }
        function onDimmerChanged(numproj, value) {
            if (node(numproj))
                node(numproj).dimmerChange(numproj, value);
        }
        function onIrisChanged(numproj, value) {
            if (node(numproj))
                node(numproj).irisChange(numproj, value);
        }
        function onShutterChanged(numproj, etat) {
            if (node(numproj))
                node(numproj).changeShutter(numproj, etat);
        }
        // The node takes the ratio first.
        function onZoomChanged(numproj, value, coef) {
            if (node(numproj))
                node(numproj).zoomChange(numproj, coef, value);
        }
        function onColorChanged(numproj, lastindex, indexcouleur, coef) {
            if (node(numproj))
                node(numproj).changeColor(numproj, lastindex, indexcouleur, coef);
        }
        function onColor2Changed(numproj, lastindex, indexcouleur, coef) {
            if (node(numproj))
                node(numproj).changeColor2(numproj, lastindex, indexcouleur, coef);
        }
        function onPanChanged(numproj, value) {
            if (node(numproj))
                node(numproj).movePan(value);
        }
        function onPanUChanged(numproj, value) {
            if (node(numproj))
                node(numproj).moveUPan(value);
        }
        function onTiltChanged(numproj, value) {
            if (node(numproj))
                node(numproj).moveTilt(value);
        }
        function onTiltUChanged(numproj, value) {
            if (node(numproj))
                node(numproj).moveUTilt(value);
        }
        function onFrostChanged(numproj, value) {
            if (node(numproj))
                node(numproj).changeFrost(numproj, value);
        }
        // Colours go straight into slot 0 and wait for the next upload. The
        // core sends cyan, magenta and yellow already as 1 - level: the red,
        // green and blue parts.
        function onRedChanged(numproj, value) {
            writeColor(numproj, 0, value);
        }
        function onGreenChanged(numproj, value) {
            writeColor(numproj, 1, value);
        }
        function onBlueChanged(numproj, value) {
            writeColor(numproj, 2, value);
        }
        function onCyanChanged(numproj, value) {
            writeColor(numproj, 0, value);
        }
        function onMagentaChanged(numproj, value) {
            writeColor(numproj, 1, value);
        }
        function onYellowChanged(numproj, value) {
            writeColor(numproj, 2, value);
        }
        function onWhiteChanged(numproj, value) {
            writeColor(numproj, 3, value);
        }

        target: theScene
    }

    Popup {
        id: captureinfo

        anchors.centerIn: Overlay.overlay
        width: Math.min(400, theWin.width - 40)
        modal: false
        focus: false
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

        Label {
            anchors.fill: parent
            text: qsTr("Screenshot saved in the Operating System picture folder")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Popup {
        id: noConnect

        anchors.centerIn: Overlay.overlay
        width: Math.min(400, theWin.width - 40)
        modal: false
        focus: false
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        // The link as it is now: a reconnection from the network settings
        // may have failed since the last scene load.
        onClosed: {
            theWin.connectOK = theScene.getConnected();
            if (!theWin.connectOK) {
                ipsettingsUI.visible = true;
                settingsUI.setModeConnecte(false);
            }
        }

        Label {
            anchors.fill: parent
            text: qsTr("Master program not found")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Dialog {
        id: confirmation

        x: (parent.width - width) / 2
        y: 20
        width: 500
        title: qsTr("Delete confirmation")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: sceneRoot.supprimer()

        Label {
            anchors.fill: parent
            text: qsTr("Are you sure you want to delete this/theses objects?")
            wrapMode: Text.WordWrap
        }
    }

    // The scene controller's notices, until the user has read them. Above
    // the questions: a question asked again after a failed save opens
    // behind the notice that tells why.
    Dialog {
        id: notice

        property var texts: []

        anchors.centerIn: Overlay.overlay
        width: Math.min(500, theWin.width - 40)
        modal: true
        focus: true
        z: 1
        closePolicy: Popup.CloseOnEscape
        // Many notices scroll inside the window.
        height: Math.min(implicitHeight, theWin.height - 40)
        title: qsTr("Warning")
        standardButtons: Dialog.Ok
        onClosed: texts = []

        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth
            clip: true

            Label {
                objectName: "noticeText"
                width: notice.availableWidth
                text: notice.texts.join("\n\n")
                wrapMode: Text.Wrap
            }
        }
    }

    // Yes quits only once the changes are written, else asks again; No
    // quits without saving. Escape only closes the question: one key must
    // not drop unsaved objects, groups and placements.
    Dialog {
        id: saveBeforeQuit

        anchors.centerIn: Overlay.overlay
        width: 400
        height: 200
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: qsTr("Warning")
        onAccepted: {
            if (theWin.saveScene())
                theWin.quitScene();
            else
                Qt.callLater(saveBeforeQuit.open);
        }

        Label {
            anchors.fill: parent
            text: qsTr("Some changes are not saved. Save them before quitting?")
            wrapMode: Text.WordWrap
        }

        footer: DialogButtonBox {
            Button {
                text: qsTr("Yes")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.YesRole
            }

            Button {
                text: qsTr("No")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.NoRole
                onClicked: theWin.quitScene()
            }
        }
    }

    // The reload goes on whatever the answer; Escape counts as No.
    Dialog {
        id: saveBeforeReload

        anchors.centerIn: Overlay.overlay
        width: 400
        height: 200
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: qsTr("Warning")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            theWin.saveScene();
            theScene.reinitlightContinue();
        }
        onRejected: {
            boutonSave.icon.color = "black";
            theScene.reinitlightContinue();
        }

        Label {
            anchors.fill: parent
            text: qsTr("Some changes are not saved. Save them before the light show changes?")
            wrapMode: Text.WordWrap
        }
    }
}
