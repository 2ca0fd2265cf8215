import QtQuick
import QtQuick3D
import ProceduralTextureExample 1.0
import "qrc:/BaseControls"

// The scene node of one light: its body (base, arm, head) turned by pan and
// tilt, its beam and lens flare, and its row of the effect texture, which
// the DMX functions keep up to date for the beam and surface shaders. It
// also answers the editing calls of the picking, the scene root and the
// panels; each edit is kept in the light's placement record.
// The node's own position is the fixture's placement; nodeobject sits at the
// pivot of a pending group rotation, so the body turns about that pivot.
Node {
    id: fixtureRoot

    // Given by the scene root.
    property int identif: 0
    property int indexModel: 0
    property string nameId: "???"
    property string path: ""
    property string pathobj: ""
    property real rotX: 0
    property real rotY: 0
    property real rotZ: 0
    property real scaleX: 1
    property real scaleY: 1
    property real scaleZ: 1
    property color couleur: "gray"
    property string texname: ""
    property real numRoue: 0
    property bool inversePan: false
    property bool inverseTilt: false
    property bool inverseIris: false
    property bool inverseDimmer: false
    property real angleBeam: 12

    // Own state.
    readonly property int type: 1
    property bool selected: false
    property vector3d decalXYZ: Qt.vector3d(0, 0, 0)
    property real rotXGrp: 0
    property real rotYGrp: 0
    property real rotZGrp: 0
    property vector3d sizeBox: Qt.vector3d(20, 20, 20)
    property vector3d centerBox: Qt.vector3d(0, 0, 0)
    property real coefAmbient: 0.25
    property vector3d couleurSelected: Qt.vector3d(0.8, 0, 0)
    property real frost: 0
    property real power: 1.0
    property real diametreLentille: 1.0
    property int amplitudePan: 360
    property int amplitudeTilt: 180
    property real panvalue: 0
    property real upanvalue: 0
    property real tiltvalue: 0
    property real utiltvalue: 0
    property real lastIndexGobos1: 0
    property real lastIndexGobos2: 0
    property real speedWheelColor: 0
    property int hasiris: 1
    property int hasdimmer: 1
    property int hasshutter: 1
    property Volumetric lightVolum: null
    property VolumetricLedbar lightVolum2: null
    property ParticleMaterial matFlare: null

    // The scene's effect texture, or null before the first scene load.
    readonly property var effects: sceneRoot.allEffects

    function faces() {
        return basemodel.geometry.nbFaces + brasmodel.geometry.nbFaces + tetemodel.geometry.nbFaces;
    }

    function fpsHigh() {
        return !!theScene.sceneInfo && theScene.sceneInfo.fpsHigh;
    }

    // ---- Set-up ----

    // Patch, inversions, capabilities and beam of the light, right after
    // creation.
    function initPatch(universes, address, numroue, invPan, invTilt, invDimmer, invIris, anglebeam, maxRoue, maxGobos, puissance, hiris, hdimmer, hshutter, htrichro, hwheelcolor) {
        inversePan = invPan;
        inverseTilt = invTilt;
        inverseDimmer = invDimmer;
        inverseIris = invIris;
        hasiris = hiris ? 1 : 0;
        hasdimmer = hdimmer ? 1 : 0;
        hasshutter = hshutter ? 1 : 0;
        amplitudePan = lighting.amplitudePan(identif);
        amplitudeTilt = lighting.amplitudeTilt(identif);
        angleBeam = anglebeam;
        power = puissance;
        if (path.indexOf("moving_head_spot") < 0 && path.indexOf("scanner") < 0)
            angleBeam = angleBeam * 1.1;
        const beamValues = {
            "indiceLight": identif,
            "alphaspot": angleBeam,
            "rayontop": diametreLentille
        };
        if (path.indexOf("led_bar") < 0)
            lightVolum = Qt.createComponent("Volumetric.qml").createObject(forLight, beamValues);
        else
            lightVolum2 = Qt.createComponent("VolumetricLedbar.qml").createObject(forLight, beamValues);
    }

    // The rest values of the light's row, each time the gobo atlas is
    // rebuilt (the texture was sized to the light count just before).
    function initEffect() {
        const row = identif;
        const nbLights = sceneRoot.tabProjector.length;
        if (effects) {
            effects.setEffectVec4(row, 0, Qt.vector4d(1, 1, 1, 0));
            effects.setEffectVec4(row, 1, Qt.vector4d(hasdimmer ? 0 : 1, hasiris ? 0 : 1, hasshutter ? 0 : 1, 1));
            effects.setEffectVec4(row, 2, Qt.vector4d(1, 1, 1, 0));
            effects.setEffectVec4(row, 3, Qt.vector4d(1, 1, 1, 0));
            effects.setEffect(row, 4, 3, angleBeam);
            effects.setEffectVec4(row, 7, Qt.vector4d(0, 0, 0, power));
            effects.setEffectVec4(row, 8, Qt.vector4d(0, 0, 0, 0));
            effects.setEffectVec4(row, 9, Qt.vector4d(1, 1, 1, 1));
            effects.setEffect(row, 5, 3, 0);
            // Without colour mixing the light has the colour of its gel.
            if ((path.indexOf("par_can") >= 0 || path.indexOf("led_bar") >= 0) && !lighting.hasTrichro(identif) && !lighting.hasWheelColor(identif)) {
                const gel = lighting.getGelatine(identif);
                effects.setEffectVec3(row, 0, Qt.vector3d(gel.r, gel.g, gel.b));
            }
        }
        if (lightVolum) {
            lightVolum.nbProj = nbLights;
            lightVolum.init(nbLights, sceneRoot.nbgobosmax, sceneRoot.nbrouemax);
        }
        if (lightVolum2) {
            if (effects)
                effects.setEffect(row, 3, 3, 1.35);
            lightVolum2.nbProj = nbLights;
            lightVolum2.init(nbLights, sceneRoot.nbgobosmax, sceneRoot.nbrouemax);
        }
        if (matFlare)
            matFlare.globalInfos = Qt.vector4d(identif, nbLights, 0, 0);
        setShaderPosition();
        setShaderOrientation();
    }

    // Where the beam starts: behind the lens by the distance at which a
    // cone of the beam angle is as wide as three quarters of the lens. A
    // beam of no angle (or none given) starts at the placement.
    function beamOrigin() {
        const tangent = Math.tan(angleBeam * 3.14159 / 180);
        let recul = 0.75 * (diametreLentille * 0.5) / tangent;
        if (!isFinite(recul))
            recul = 0;
        return scenePlacement().plus(tete.up.times(recul));
    }

    function setShaderPosition() {
        if (effects)
            effects.setEffectVec3(identif, 4, beamOrigin(), sceneRoot.modeEdition);
    }

    function setShaderOrientation() {
        if (!effects)
            return;
        effects.setEffectVec3(identif, 4, beamOrigin());
        effects.setEffectVec3(identif, 5, tete.up.normalized());
        effects.setEffectVec3(identif, 6, tete.right.normalized(), true);
    }

    // A DMX frame brings pan, tilt and their fine channels as separate
    // signals, one after the other: the beam's axes are written once, when
    // they are all in.
    function orientationLater() {
        Qt.callLater(setShaderOrientation);
    }

    // ---- DMX ----
    function dimmerChange(numproj, value) {
        if (effects)
            effects.setEffect(numproj, 1, 0, inverseDimmer ? 1 - value : value);
    }

    function irisChange(numproj, value) {
        const v = inverseIris ? 1 - value : value;
        if (effects)
            effects.setEffect(numproj, 1, 1, Math.max(v, 0.08));
    }

    // coef: the model's zoom ratio; value: the zoom level 0..1.
    function zoomChange(numproj, coef, value) {
        const z = value * (coef - 1) + 1;
        if (effects)
            effects.setEffect(numproj, 1, 3, z);
        if (lightVolum)
            lightVolum.setCoefZoom(z);
    }

    // etat: 0 closed, 1 open, above 2 a strobe period in ms.
    function changeShutter(numproj, etat) {
        if (etat > 2) {
            timerStrob.index = numproj;
            timerStrob.vitesse = fpsHigh() ? etat : Math.max(etat, 300);
            if (!timerStrob.running) {
                timerStrob.start();
                globalTimer.activerShutter(true);
            }
        } else {
            if (timerStrob.running)
                timerStrob.stop();
            if (effects)
                effects.setEffect(numproj, 1, 2, etat);
            lensflare.visible = etat >= 0.5;
            globalTimer.activerShutter(false);
        }
    }

    function changeColor(numproj, lastindex, indexcouleur, coef) {
        speedWheelColor = 0;
        if (effects)
            effects.setEffect(numproj, 2, 3, 0, true);
        if (timerColorWheel.running)
            timerColorWheel.stop();
        const c = lighting.getColor(1, numproj, indexcouleur);
        if (effects)
            effects.setEffectVec3(numproj, 2, Qt.vector3d(c.x, c.y, c.z));
    }

    function changeColor2(numproj, lastindex, indexcouleur, coef) {
        const c = lighting.getColor(2, numproj, indexcouleur);
        if (effects)
            effects.setEffectVec3(numproj, 9, Qt.vector3d(c.x, c.y, c.z));
    }

    function changeFrost(numproj, valeur) {
        frost = valeur;
        if (effects)
            effects.setEffect(identif, 5, 3, valeur);
    }

    function colorDefilementChange(numproj, vitesse, colorMax, sens) {
        if (vitesse > -0.01 && vitesse < 0.01) {
            timerColorWheel.stop();
            return;
        }
        timerColorWheel.sens = sens;
        timerColorWheel.vitesse = vitesse;
        timerColorWheel.numproj = numproj;
        timerColorWheel.nbcolor = colorMax;
        if (!timerColorWheel.running) {
            timerColorWheel.etat = sens < 0 ? 1 : -1;
            timerColorWheel.start();
        }
    }

    // The gobo timer of wheel roue (0 or 1), or null.
    function goboTimer(roue) {
        return roue === 0 ? timerGobos1 : roue === 1 ? timerGobos2 : null;
    }

    function lastGobo(roue) {
        return roue === 0 ? lastIndexGobos1 : lastIndexGobos2;
    }

    function setLastGobo(roue, value) {
        if (roue === 0)
            lastIndexGobos1 = value;
        else
            lastIndexGobos2 = value;
    }

    // The wheel's current position into its timer's row, uploaded. Wheel 1
    // carries the shake and the power with it; wheel 2 leaves the rotation
    // beside it alone.
    function writeGobo(timer, shake) {
        if (!effects)
            return;
        if (timer.roue === 0) {
            effects.setEffectVec4(timer.numProj, 7, Qt.vector4d(timer.coefGobos, timer.numroue, shake, power), true);
        } else {
            effects.setEffect(timer.numProj, 8, 0, timer.coefGobos);
            effects.setEffect(timer.numProj, 8, 1, timer.numroue, true);
        }
    }

    // An idle wheel timer takes up a move or scroll from where the wheel is.
    function startGobos(timer, numproj, numRoue, numGobos, shake, goboMax) {
        timer.coefGobos = lastGobo(timer.roue);
        timer.depart = timer.coefGobos;
        timer.destination = numGobos;
        timer.numroue = sceneRoot.nbrouemax - numRoue - 1;
        timer.shake = shake;
        timer.numProj = numproj;
        timer.maxGobos = goboMax;
        timer.start();
    }

    function gobosChange(numproj, numRoue, numGobos, shake, roue, goboMax) {
        globalTimer.activerShakeGobos(shake > 1.01);
        const timer = goboTimer(roue);
        if (!timer)
            return;
        if (lastGobo(roue) !== numGobos) {
            timer.sens = 0;
            if (!timer.running) {
                startGobos(timer, numproj, numRoue, numGobos, shake, goboMax);
            } else {
                timer.depart = timer.coefGobos;
                timer.destination = numGobos;
                timer.shake = shake;
            }
        } else {
            timer.numProj = numproj;
            writeGobo(timer, shake);
        }
    }

    function gobosDefilementChange(numproj, numRoue, numGobos, shake, roue, vitesse, goboMax) {
        globalTimer.activerShakeGobos(shake > 1.01);
        const timer = goboTimer(roue);
        if (!timer)
            return;
        if (vitesse > -0.01 && vitesse < 0.01 && effects) {
            if (roue === 0) {
                effects.setEffectVec4(numproj, 7, Qt.vector4d(0, 0, shake, power), true);
            } else {
                effects.setEffect(numproj, 8, 0, 0);
                effects.setEffect(numproj, 8, 1, 1, true);
            }
        }
        timer.sens = vitesse;
        if (!timer.running)
            startGobos(timer, numproj, numRoue, numGobos, shake, goboMax);
    }

    // One tick of a wheel: a scroll step, or a step of a third of a gobo
    // toward the destination.
    function goboTick(timer) {
        const roue = timer.roue;
        if (timer.sens > 0.02 || timer.sens < -0.02) {
            timer.coefGobos += timer.sens;
            if (timer.coefGobos > timer.maxGobos)
                timer.coefGobos = 0;
            else if (timer.coefGobos < 0)
                timer.coefGobos = timer.maxGobos;
            setLastGobo(roue, timer.coefGobos);
            writeGobo(timer, timer.shake);
            return;
        }
        if (timer.depart < timer.destination) {
            if (timer.coefGobos < timer.destination - 0.05) {
                globalTimer.activerChangeGobos(true);
                timer.coefGobos += 0.33333;
                setLastGobo(roue, timer.coefGobos);
                writeGobo(timer, timer.shake);
            } else {
                arriveGobo(timer);
            }
        } else if (timer.depart > timer.destination) {
            if (timer.coefGobos > timer.destination + 0.05) {
                globalTimer.activerChangeGobos(true);
                timer.coefGobos -= roue === 0 ? 0.33333 : 0.3333;
                setLastGobo(roue, timer.coefGobos);
                writeGobo(timer, timer.shake);
            } else {
                arriveGobo(timer);
            }
        }
        const gap = roue === 0 ? timer.coefGobos - timer.destination : timer.depart - timer.destination;
        if (Math.abs(gap) < 0.01)
            arriveGobo(timer);
    }

    function arriveGobo(timer) {
        setLastGobo(timer.roue, timer.destination);
        timer.stop();
        globalTimer.activerChangeGobos(false);
    }

    // index >= 0: the gobo turned to that angle (radians); else a rotation
    // at a speed, stopped below 1.
    function rotateGobos(numproj, vitesse, index, roue) {
        if (roue !== 0 && roue !== 1)
            return;
        if (effects)
            effects.setEffect(numproj, 8, 3, roue);
        if (index >= 0) {
            timerRotateGobos1.stop();
            if (effects)
                effects.setEffect(numproj, 8, 2, index);
        } else if (vitesse > -1 && vitesse < 1) {
            timerRotateGobos1.stop();
            if (effects)
                effects.setEffect(numproj, 8, 2, timerRotateGobos1.rotate);
        } else {
            timerRotateGobos1.numProj = numproj;
            timerRotateGobos1.vitesseRot = vitesse * 0.02;
            timerRotateGobos1.start();
        }
    }

    // A raw coarse and fine pair as a fraction about the centre, -0.5..0.5.
    function axisFraction(coarse, fine, inverse) {
        let f = (coarse * 255 + fine) / 65535;
        if (inverse)
            f = 1 - f;
        return f - 0.5;
    }

    function turnPan() {
        const p = axisFraction(panvalue, upanvalue, inversePan);
        const e = bras.eulerRotation;
        if (path.indexOf("scanner") >= 0)
            bras.eulerRotation = Qt.vector3d(e.x, e.y, -p * amplitudePan);
        else
            bras.eulerRotation = Qt.vector3d(e.x, 180 - p * amplitudePan, e.z);
        orientationLater();
    }

    function turnTilt() {
        const t = axisFraction(tiltvalue, utiltvalue, inverseTilt);
        if (path.indexOf("scanner") >= 0) {
            const e = bras.eulerRotation;
            bras.eulerRotation = Qt.vector3d(-90 - t * amplitudeTilt, e.y, e.z);
        } else {
            const e = tete.eulerRotation;
            tete.eulerRotation = Qt.vector3d(t * amplitudeTilt, e.y, e.z);
        }
        orientationLater();
    }

    function movePan(value) {
        panvalue = value;
        turnPan();
    }

    function moveUPan(value) {
        upanvalue = value;
        turnPan();
    }

    function moveTilt(value) {
        tiltvalue = value;
        turnTilt();
    }

    function moveUTilt(value) {
        utiltvalue = value;
        turnTilt();
    }

    // ---- Editing ----

    // The placement as the scene root sees it, without a pending group
    // rotation.
    function scenePlacement() {
        return fixtureRoot.parent ? fixtureRoot.parent.mapPositionToScene(position) : position;
    }

    function updateTransform(mustsave) {
        lighting.setPositionId(nameId, scenePlacement());
        lighting.setRotationId(nameId, Qt.vector3d(rotX + rotXGrp, rotY + rotYGrp, rotZ + rotZGrp));
        lighting.setScaleId(nameId, Qt.vector3d(scaleX, scaleY, scaleZ));
        if (mustsave)
            theScene.setPathModified(true);
    }

    function select(etat) {
        basemodel.isPicked = etat;
        brasmodel.isPicked = etat;
        tetemodel.isPicked = etat;
        selected = etat;
        if (!etat) {
            // A pending group rotation becomes the fixture's own placement.
            const p = fixtureRoot.parent ? fixtureRoot.parent.mapPositionFromScene(base.scenePosition) : base.scenePosition;
            rotX += rotXGrp;
            rotY += rotYGrp;
            rotZ += rotZGrp;
            rotXGrp = 0;
            rotYGrp = 0;
            rotZGrp = 0;
            decalXYZ = Qt.vector3d(0, 0, 0);
            position = p;
            updateTransform(false);
            couleurSelected = Qt.vector3d(0.8, 0, 0);
        }
    }

    function multiSelect(last) {
    }

    function forcePosition() {
    }

    function setColorComponent(component, v) {
        const c = couleur;
        couleur = Qt.rgba(component === 0 ? v / 255 : c.r, component === 1 ? v / 255 : c.g, component === 2 ? v / 255 : c.b, c.a);
        theScene.setObjectsModified(true);
        lighting.setColorId(nameId, couleur);
    }

    function setRed(v) {
        setColorComponent(0, v);
    }

    function setGreen(v) {
        setColorComponent(1, v);
    }

    function setBlue(v) {
        setColorComponent(2, v);
    }

    function translateX(d) {
        position = Qt.vector3d(position.x + d, position.y, position.z);
        updateTransform(true);
        setShaderPosition();
    }

    function translateY(d) {
        position = Qt.vector3d(position.x, position.y + d, position.z);
        updateTransform(true);
        setShaderPosition();
    }

    function translateZ(d) {
        position = Qt.vector3d(position.x, position.y, position.z + d);
        updateTransform(true);
        setShaderPosition();
    }

    function rotateX(a) {
        rotX += a;
        updateTransform(true);
        setShaderOrientation();
    }

    function rotateY(a) {
        rotY += a;
        updateTransform(true);
        setShaderOrientation();
    }

    function rotateZ(a) {
        rotZ += a;
        updateTransform(true);
        setShaderOrientation();
    }

    function rotGrpX(a) {
        rotXGrp += a;
        updateTransform(true);
        setShaderPosition();
        setShaderOrientation();
    }

    function rotGrpY(a) {
        rotYGrp += a;
        updateTransform(true);
        setShaderPosition();
        setShaderOrientation();
    }

    function rotGrpZ(a) {
        rotZGrp += a;
        updateTransform(true);
        setShaderPosition();
        setShaderOrientation();
    }

    function scalingX(d) {
        scaleX += d;
        updateTransform(true);
    }

    function scalingY(d) {
        scaleY += d;
        updateTransform(true);
    }

    function scalingZ(d) {
        scaleZ += d;
        updateTransform(true);
    }

    // Called before the node goes: the body leaves the face count, and the
    // beam's and the flare's materials go with the node, through the
    // routing, which has their texture inputs let go of the scene's
    // textures first (a patch edit keeps those textures for the fixtures it
    // adds). Qt 6.4 lets a destroyed texture call into a material that
    // still watched it, even after that material has gone.
    function beforeDestroy() {
        theScene.addNbFaces(-faces());
        for (const beam of [lightVolum, lightVolum2]) {
            if (beam && beam.matv) {
                sceneRouting.release(beam.matv);
                beam.matv = null;
            }
        }
        if (matFlare) {
            sceneRouting.release(matFlare);
            matFlare = null;
        }
    }

    function cacher() {
        fixtureRoot.destroy();
    }

    // The fixture kind decides the selection box, where the flare sits on
    // the head and the lens size; the first word found in the path counts.
    // A null leaves the default.
    function setKind(box, center, flarePosition, flareScale, lens) {
        sizeBox = box;
        centerBox = center;
        if (flarePosition !== null) {
            lensflare.position = flarePosition;
            lensflare.scale = flareScale;
        }
        if (lens !== null)
            diametreLentille = lens;
    }

    function applyKind() {
        if (path.indexOf("moving_head_wash") >= 0)
            setKind(Qt.vector3d(8, 10, 8), Qt.vector3d(0, 2.5, 0), Qt.vector3d(0, -1.5, 0), Qt.vector3d(0.1, 0.1, 0.1), 0.31);
        else if (path.indexOf("moving_head_spot") >= 0)
            setKind(Qt.vector3d(8, 10, 8), Qt.vector3d(0, 2, 0), Qt.vector3d(0, -2.4, 0), Qt.vector3d(0.04, 0.05, 0.04), 0.05);
        else if (path.indexOf("scanner") >= 0)
            setKind(Qt.vector3d(4, 12, 4), Qt.vector3d(0, -4.6, 0), Qt.vector3d(0, -0.2, 0), Qt.vector3d(0.02, 0.02, 0.02), 0.1);
        else if (path.indexOf("par_can_flat") >= 0)
            setKind(Qt.vector3d(4, 4, 4), Qt.vector3d(0, 0, 0), null, null, 0.3);
        else if (path.indexOf("par_can") >= 0)
            setKind(Qt.vector3d(4, 5, 4), Qt.vector3d(0, 0, 0), Qt.vector3d(0, -2.7, 0), Qt.vector3d(0.035, 0.035, 0.035), 0.05);
        else if (path.indexOf("led_bar") >= 0)
            setKind(Qt.vector3d(17.4, 7.6, 8), Qt.vector3d(0, 2.3, 0), Qt.vector3d(0, -1.5, 0), Qt.vector3d(0.22, 0.05, 1.0), null);
    }

    Component.onCompleted: {
        applyKind();
        FixtureCount.add(fixtureRoot);
        matFlare = Qt.createComponent("ParticleMaterial.qml").createObject(sceneRoot, {
                "indiceLight": identif,
                "nbProj": FixtureCount.count
            });
        theScene.addNbFaces(faces());
    }
    Node {
        id: nodeobject

        position: fixtureRoot.decalXYZ.minus(fixtureRoot.position)
        eulerRotation: Qt.vector3d(fixtureRoot.rotXGrp, -fixtureRoot.rotYGrp, fixtureRoot.rotZGrp)

        Node {
            id: base

            position: fixtureRoot.position.minus(fixtureRoot.decalXYZ)
            eulerRotation: Qt.vector3d(fixtureRoot.rotX, -fixtureRoot.rotY, fixtureRoot.rotZ)
            scale: Qt.vector3d(0.04 * fixtureRoot.scaleX, 0.04 * fixtureRoot.scaleY, 0.04 * fixtureRoot.scaleZ)

            BoundingBox {
                id: boundbox

                visible: fixtureRoot.selected
                dim: fixtureRoot.sizeBox
                center: fixtureRoot.centerBox
            }

            BodyModel {
                id: basemodel

                objectName: "basemodel"
                owner: fixtureRoot
                file: fixtureRoot.pathobj === "" ? "" : fixtureRoot.pathobj + ".obj"
                shown: fixtureRoot.path.indexOf("led_bar_pantilt") >= 0 ? lighting.hasPan(fixtureRoot.identif) : fixtureRoot.path.indexOf("led_bar") < 0
            }

            Node {
                id: bras

                objectName: "bras"

                BodyModel {
                    id: brasmodel

                    objectName: "brasmodel"
                    owner: fixtureRoot
                    file: fixtureRoot.pathobj === "" || fixtureRoot.pathobj.indexOf("scanner") >= 0 || fixtureRoot.pathobj.indexOf("par_can") >= 0 ? "" : fixtureRoot.pathobj + "~2.obj"
                    shown: fixtureRoot.path.indexOf("led_bar_pantilt") >= 0 ? lighting.hasTilt(fixtureRoot.identif) : fixtureRoot.path.indexOf("scanner") < 0 && fixtureRoot.path.indexOf("par_can") < 0 && fixtureRoot.path.indexOf("led_bar") < 0
                }

                Node {
                    id: tete

                    objectName: "tete"

                    BodyModel {
                        id: tetemodel

                        objectName: "tetemodel"
                        owner: fixtureRoot
                        file: fixtureRoot.pathobj === "" || fixtureRoot.pathobj.indexOf("par_can") >= 0 ? "" : fixtureRoot.pathobj + (fixtureRoot.pathobj.indexOf("scanner") >= 0 ? "~2.obj" : "~3.obj")
                        shown: fixtureRoot.path.indexOf("par_can") < 0
                    }

                    Node {
                        id: forLight

                        objectName: "forLight"

                        Node {
                            Model {
                                id: lensflare

                                objectName: "lensflare"
                                source: "#Rectangle"
                                eulerRotation: Qt.vector3d(90, 0, 0)
                                scale: Qt.vector3d(0.05, 0.05, 0.05)
                                position: Qt.vector3d(0, 0, 0)
                                materials: fixtureRoot.matFlare ? [fixtureRoot.matFlare] : []
                            }
                        }
                    }
                }
            }
        }
    }

    Timer {
        id: timerGobos1

        readonly property int roue: 0
        property int numProj: fixtureRoot.identif
        property real depart: 0
        property real destination: 0
        property real coefGobos: 0
        property real numroue: sceneRoot.nbrouemax - fixtureRoot.numRoue - 1
        property real shake: 0
        property real sens: 0
        property int maxGobos: 7

        objectName: "timerGobos1"
        interval: fixtureRoot.fpsHigh() ? 50 : 100
        repeat: true
        onTriggered: fixtureRoot.goboTick(timerGobos1)
    }

    Timer {
        id: timerGobos2

        readonly property int roue: 1
        property int numProj: fixtureRoot.identif
        property real depart: 0
        property real destination: 0
        property real coefGobos: 0
        property real numroue: sceneRoot.nbrouemax - fixtureRoot.numRoue - 1
        property real shake: 0
        property real sens: 0
        property int maxGobos: 7

        objectName: "timerGobos2"
        interval: fixtureRoot.fpsHigh() ? 50 : 100
        repeat: true
        onTriggered: fixtureRoot.goboTick(timerGobos2)
    }

    Timer {
        id: timerColorWheel

        property real vitesse: 0
        property int etat: 0
        property int etatNext: 0
        property int numproj: fixtureRoot.identif
        property int nbcolor: 0
        property int sens: 1
        property bool update: true
        property int etat1: 0
        property int etat2: 0

        objectName: "timerColorWheel"
        interval: fixtureRoot.fpsHigh() ? 50 : 100
        repeat: true
        onTriggered: {
            const forward = sens > 0;
            if (forward) {
                fixtureRoot.speedWheelColor += 0.01 * vitesse;
                if (fixtureRoot.speedWheelColor > 1.0) {
                    fixtureRoot.speedWheelColor = 0;
                    update = true;
                }
            } else {
                fixtureRoot.speedWheelColor -= 0.01 * vitesse;
                if (fixtureRoot.speedWheelColor < 0) {
                    fixtureRoot.speedWheelColor = 1.0;
                    update = true;
                }
            }
            const effects = fixtureRoot.effects;
            if (update) {
                if (forward) {
                    etat = etat + 1 > nbcolor - 1 ? 0 : etat + 1;
                    etatNext = etat + 1 > nbcolor - 1 ? 0 : etat + 1;
                    etat1 = etat;
                    etat2 = etatNext;
                } else {
                    etat = etat - 1 < 0 ? nbcolor - 1 : etat - 1;
                    etatNext = etat - 1 < 0 ? nbcolor - 1 : etat - 1;
                    etat1 = etatNext;
                    etat2 = etat;
                }
                const c1 = lighting.getColor(1, numproj, etat1);
                const c2 = lighting.getColor(1, numproj, etat2);
                if (effects) {
                    effects.setEffectVec4(numproj, 2, Qt.vector4d(c1.x, c1.y, c1.z, fixtureRoot.speedWheelColor));
                    effects.setEffectVec3(numproj, 3, Qt.vector3d(c2.x, c2.y, c2.z));
                }
                update = false;
            }
            if (effects)
                effects.setEffect(numproj, 2, 3, fixtureRoot.speedWheelColor, true);
        }
    }

    Timer {
        id: timerStrob

        property real vitesse: 0
        property int etat: 0
        property real elaps: 0
        property int index: fixtureRoot.identif

        objectName: "timerStrob"
        interval: 50
        repeat: true
        onTriggered: {
            elaps += 50;
            if (elaps >= vitesse) {
                etat = (etat + 1) % 2;
                elaps = 0;
            }
            if (fixtureRoot.effects)
                fixtureRoot.effects.setEffect(index, 1, 2, etat, true);
            lensflare.visible = etat === 1;
        }
    }

    Timer {
        id: timerRotateGobos1

        property real vitesseRot: 0
        property int numProj: fixtureRoot.identif
        property real rotate: 0

        objectName: "timerRotateGobos1"
        interval: 10
        repeat: true
        onTriggered: {
            rotate += vitesseRot;
            if (fixtureRoot.effects)
                fixtureRoot.effects.setEffect(numProj, 8, 2, rotate, true);
        }
    }

    // One pickable part of the body; its visibility is decided once, when it
    // is complete. Drawn red while the fixture is selected.
    component BodyModel: Model {
        id: body

        property Node owner: null
        property string file: ""
        property bool shown: true
        property bool isPicked: false
        readonly property color couleur: owner ? owner.couleur : "gray"
        readonly property real coef: owner ? owner.coefAmbient : 0.25

        function getRoot() {
            return owner;
        }

        visible: false
        pickable: true
        geometry: ObjGeometry {
            path: body.file
        }
        materials: DiffusMaterial {
            ambient: body.isPicked ? body.owner.couleurSelected : Qt.vector3d(body.coef * body.couleur.r, body.coef * body.couleur.g, body.coef * body.couleur.b)
            // 204, not 0.8: every lit face of a selected body saturates.
            diffuse: body.isPicked ? Qt.vector4d(204, 0, 0, 1) : Qt.vector4d(body.coef * body.couleur.r, body.coef * body.couleur.g, body.coef * body.couleur.b, 1)
        }
        Component.onCompleted: visible = body.shown
    }
}
