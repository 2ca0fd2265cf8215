/*
 * Declares the stage settings object that scripts and the stage view bind to by property name.
 * Every wall property is a thin wrapper: its getter reads m_walls at the wall's id, and its setter
 * forwards to setWallVisible, setWallTexture, setWallU or setWallV. That keeps the no-change test,
 * the signal and the marking in one place for each kind of value. The loaded flag, set from
 * outside, gates modified, and setModified lets a caller clear modified. The texture path,
 * always-on-top, quality and mode are plain fields, set without signals or marking.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QVector3D>

namespace stagescope {

// The stage box and display settings of the show on view: the inner size of
// the box, its six walls, the wall texture folder, the ambient light, the
// beams' length and intensity, the frame-rate and shading choices. Lengths are
// always metres; the display unit only changes what the screens show.
//
// Once the scene controller has marked the record loaded, the first change
// through a marking setter sets `modified` and emits settingsModified; loading
// itself goes through the same setters while the record is not loaded, so it
// never marks anything.
class SceneInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVector3D size READ getSize WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool solVisible READ getSolVisible WRITE setSolVisible NOTIFY solVisibleChanged)
    Q_PROPERTY(bool plafondVisible READ getPlafondVisible WRITE setPlafondVisible NOTIFY
            plafondVisibleChanged)
    Q_PROPERTY(
        bool gaucheVisible READ getGaucheVisible WRITE setGaucheVisible NOTIFY gaucheVisibleChanged)
    Q_PROPERTY(
        bool droiteVisible READ getDroiteVisible WRITE setDroiteVisible NOTIFY droiteVisibleChanged)
    Q_PROPERTY(bool fondVisible READ getFondVisible WRITE setFondVisible NOTIFY fondVisibleChanged)
    Q_PROPERTY(bool faceVisible READ getFaceVisible WRITE setFaceVisible NOTIFY faceVisibleChanged)
    Q_PROPERTY(QString solTexture READ getSolTexture WRITE setSolTexture NOTIFY solTextureChanged)
    Q_PROPERTY(QString plafondTexture READ getPlafondTexture WRITE setPlafondTexture NOTIFY
            plafondTextureChanged)
    Q_PROPERTY(QString gaucheTexture READ getGaucheTexture WRITE setGaucheTexture NOTIFY
            gaucheTextureChanged)
    Q_PROPERTY(QString droiteTexture READ getDroiteTexture WRITE setDroiteTexture NOTIFY
            droiteTextureChanged)
    Q_PROPERTY(
        QString fondTexture READ getFondTexture WRITE setFondTexture NOTIFY fondTextureChanged)
    Q_PROPERTY(
        QString faceTexture READ getFaceTexture WRITE setFaceTexture NOTIFY faceTextureChanged)
    Q_PROPERTY(
        QString pathTexture READ getPathTexture WRITE setPathTexture NOTIFY pathTextureChanged)
    Q_PROPERTY(float solU READ getSolU WRITE setSolU NOTIFY solUChanged)
    Q_PROPERTY(float solV READ getSolV WRITE setSolV NOTIFY solVChanged)
    Q_PROPERTY(float plafondU READ getPlafondU WRITE setPlafondU NOTIFY plafondUChanged)
    Q_PROPERTY(float plafondV READ getPlafondV WRITE setPlafondV NOTIFY plafondVChanged)
    Q_PROPERTY(float gaucheU READ getGaucheU WRITE setGaucheU NOTIFY gaucheUChanged)
    Q_PROPERTY(float gaucheV READ getGaucheV WRITE setGaucheV NOTIFY gaucheVChanged)
    Q_PROPERTY(float droiteU READ getDroiteU WRITE setDroiteU NOTIFY droiteUChanged)
    Q_PROPERTY(float droiteV READ getDroiteV WRITE setDroiteV NOTIFY droiteVChanged)
    Q_PROPERTY(float fondU READ getFondU WRITE setFondU NOTIFY fondUChanged)
    Q_PROPERTY(float fondV READ getFondV WRITE setFondV NOTIFY fondVChanged)
    Q_PROPERTY(float faceU READ getFaceU WRITE setFaceU NOTIFY faceUChanged)
    Q_PROPERTY(float faceV READ getFaceV WRITE setFaceV NOTIFY faceVChanged)
    Q_PROPERTY(float intensity READ getIntensity WRITE setIntensity NOTIFY intensityChanged)
    Q_PROPERTY(float longueur READ getLongueur WRITE setLongueur NOTIFY longueurChanged)
    Q_PROPERTY(float longueurG READ getLongueurG WRITE setLongueurG NOTIFY longueurGChanged)
    Q_PROPERTY(float intensiteG READ getIntensiteG WRITE setIntensiteG NOTIFY intensiteGChanged)
    Q_PROPERTY(
        bool uniteMetrique READ getUniteMetrique WRITE setUniteMetrique NOTIFY uniteMetriqueChanged)
    Q_PROPERTY(bool fpsHigh READ getFpsHigh WRITE setFpsHigh NOTIFY fpsHighChanged)
    Q_PROPERTY(bool showFps READ getShowFps WRITE setShowFps NOTIFY showFpsChanged)

public:
    // Wall ids, the order every wall operation uses.
    enum Wall { Sol = 0, Plafond, Gauche, Droite, Fond, Face, WallCount };

    // Starts from reset's stage defaults, with sol visible and the display settings at their
    // defaults. Nothing is marked, since loaded starts false.
    explicit SceneInfo(QObject *parent = nullptr);

    // Restores the stage defaults: size, unit, walls, repeats, textures and
    // ambient light. Clears `loaded`; the display settings stay.
    void reset();

    QVector3D getSize() const { return m_size; }
    // Emits sizeChanged and marks only when some component differs exactly from the stored one.
    void setSize(const QVector3D &size);

    // Each wall getter reads the wall's entry in m_walls at its Wall id.
    bool getSolVisible() const { return m_walls[Sol].visible; }
    bool getPlafondVisible() const { return m_walls[Plafond].visible; }
    bool getGaucheVisible() const { return m_walls[Gauche].visible; }
    bool getDroiteVisible() const { return m_walls[Droite].visible; }
    bool getFondVisible() const { return m_walls[Fond].visible; }
    bool getFaceVisible() const { return m_walls[Face].visible; }
    // Each one forwards to setWallVisible, which skips an unchanged value and emits the wall's own
    // visibility signal.
    void setSolVisible(bool b) { setWallVisible(Sol, b); }
    void setPlafondVisible(bool b) { setWallVisible(Plafond, b); }
    void setGaucheVisible(bool b) { setWallVisible(Gauche, b); }
    void setDroiteVisible(bool b) { setWallVisible(Droite, b); }
    void setFondVisible(bool b) { setWallVisible(Fond, b); }
    void setFaceVisible(bool b) { setWallVisible(Face, b); }

    // Texture names as stored; each one is empty after reset.
    QString getSolTexture() const { return m_walls[Sol].texture; }
    QString getPlafondTexture() const { return m_walls[Plafond].texture; }
    QString getGaucheTexture() const { return m_walls[Gauche].texture; }
    QString getDroiteTexture() const { return m_walls[Droite].texture; }
    QString getFondTexture() const { return m_walls[Fond].texture; }
    QString getFaceTexture() const { return m_walls[Face].texture; }
    void setSolTexture(const QString &s) { setWallTexture(Sol, s); }
    void setPlafondTexture(const QString &s) { setWallTexture(Plafond, s); }
    void setGaucheTexture(const QString &s) { setWallTexture(Gauche, s); }
    void setDroiteTexture(const QString &s) { setWallTexture(Droite, s); }
    void setFondTexture(const QString &s) { setWallTexture(Fond, s); }
    void setFaceTexture(const QString &s) { setWallTexture(Face, s); }

    QString getPathTexture() const { return m_pathTexture; }
    // Only stores the value. pathTextureChanged is not emitted and nothing is marked, so bindings
    // to pathTexture see a new folder only when they read it again.
    void setPathTexture(const QString &s) { m_pathTexture = s; }

    // The U and V repeats, 1.0 by default for every wall.
    float getSolU() const { return m_walls[Sol].u; }
    float getSolV() const { return m_walls[Sol].v; }
    float getPlafondU() const { return m_walls[Plafond].u; }
    float getPlafondV() const { return m_walls[Plafond].v; }
    float getGaucheU() const { return m_walls[Gauche].u; }
    float getGaucheV() const { return m_walls[Gauche].v; }
    float getDroiteU() const { return m_walls[Droite].u; }
    float getDroiteV() const { return m_walls[Droite].v; }
    float getFondU() const { return m_walls[Fond].u; }
    float getFondV() const { return m_walls[Fond].v; }
    float getFaceU() const { return m_walls[Face].u; }
    float getFaceV() const { return m_walls[Face].v; }
    // These forward to setWallU or setWallV, which ignore a move of a tenth or less. Setting 1.08
    // over 1.0 keeps 1.0 and emits nothing.
    void setSolU(float u) { setWallU(Sol, u); }
    void setSolV(float v) { setWallV(Sol, v); }
    void setPlafondU(float u) { setWallU(Plafond, u); }
    void setPlafondV(float v) { setWallV(Plafond, v); }
    void setGaucheU(float u) { setWallU(Gauche, u); }
    void setGaucheV(float v) { setWallV(Gauche, v); }
    void setDroiteU(float u) { setWallU(Droite, u); }
    void setDroiteV(float v) { setWallV(Droite, v); }
    void setFondU(float u) { setWallU(Fond, u); }
    void setFondV(float v) { setWallV(Fond, v); }
    void setFaceU(float u) { setWallU(Face, u); }
    void setFaceV(float v) { setWallV(Face, v); }

    float getIntensity() const { return m_intensity; }
    // Compares exactly, then emits intensityChanged and marks.
    void setIntensity(float value);

    // Returns the same value as getLongueurG.
    float getLongueur() const { return m_longueur; }
    void setLongueur(float value);

    // Scripts reach it through setIntensG; the intensiteG property writes through this one.
    void setIntensiteG(float value);

    bool getUniteMetrique() const { return m_uniteMetrique; }
    void setUniteMetrique(bool b);

    // Both default to on, and reset leaves them as they are.
    bool getFpsHigh() const { return m_fpsHigh; }
    bool getShowFps() const { return m_showFps; }

    // One wall's four values at once, without signals or marking (the
    // legacy settings reader).
    void setSol(bool visible, float u, float v, const QString &texture);
    void setPlafond(bool visible, float u, float v, const QString &texture);
    void setGauche(bool visible, float u, float v, const QString &texture);
    void setDroite(bool visible, float u, float v, const QString &texture);
    void setFond(bool visible, float u, float v, const QString &texture);
    void setFace(bool visible, float u, float v, const QString &texture);

    // One wall by its id (the Wall order); other ids read as a hidden wall
    // and change nothing. The setters behave as the wall's own setters.
    bool wallVisible(int id) const { return validWall(id) && m_walls[id].visible; }
    QString wallTexture(int id) const { return validWall(id) ? m_walls[id].texture : QString(); }
    float wallU(int id) const { return validWall(id) ? m_walls[id].u : 1.0f; }
    float wallV(int id) const { return validWall(id) ? m_walls[id].v : 1.0f; }
    void setWallVisible(int id, bool visible);
    void setWallTexture(int id, const QString &texture);

    // Written by the scene controller once a show's scene files are read;
    // emits nothing.
    bool getLoaded() const { return m_loaded; }
    // Turning loaded off does not clear modified. reset clears loaded but leaves modified as it
    // was.
    void setLoaded(bool loaded) { m_loaded = loaded; }
    // Stays true until setModified(false) is called while loaded.
    bool getModified() const { return m_modified; }

    // Ignored while not loaded, so a caller cannot clear the flag between reset and the next load.
    Q_INVOKABLE void setModified(bool m);
    // Same as setWallTexture by id.
    Q_INVOKABLE void setChangeTexture(int id, const QString &name);
    // A script name for setSize.
    Q_INVOKABLE void setSizeXYZ(const QVector3D &size) { setSize(size); }
    // Sets both repeats to one value and logs a notice on each call.
    Q_INVOKABLE void setUV(int id, float uv);
    Q_INVOKABLE void setU(int id, float u);
    Q_INVOKABLE void setV(int id, float u);
    Q_INVOKABLE void setFpsHigh(bool fps);
    Q_INVOKABLE void setShowFps(bool show);
    // Script aliases: longueurG reads and writes the same field as longueur.
    Q_INVOKABLE float getLongueurG() const { return m_longueur; }
    Q_INVOKABLE float getIntensiteG() const { return m_intensiteG; }
    Q_INVOKABLE void setLongueurG(float longueurG) { setLongueur(longueurG); }
    // setIntensG is the script name for setIntensiteG.
    Q_INVOKABLE void setIntensG(float intensiteG) { setIntensiteG(intensiteG); }
    // Plain fields with no notify signal: writing them neither emits nor marks the scene modified.
    Q_INVOKABLE int getAlwaysTop() const { return m_alwaysTop; }
    Q_INVOKABLE void setAlwaysTop(int alwaysTop) { m_alwaysTop = alwaysTop; }
    Q_INVOKABLE int getQuality() const { return m_quality; }
    Q_INVOKABLE void setQuality(int quality) { m_quality = quality; }
    Q_INVOKABLE int getMode() const { return m_mode; }
    Q_INVOKABLE void setMode(int mode) { m_mode = mode; }

signals:
    // Each property signal carries the new value. The per-wall ones are also reached through the
    // tables in the source, in Wall order.
    void sizeChanged(QVector3D siz);
    void solVisibleChanged(bool b);
    void plafondVisibleChanged(bool b);
    void gaucheVisibleChanged(bool b);
    void droiteVisibleChanged(bool b);
    void fondVisibleChanged(bool b);
    void faceVisibleChanged(bool b);
    void pathTextureChanged(QString s);
    void solTextureChanged(QString s);
    void plafondTextureChanged(QString s);
    void gaucheTextureChanged(QString s);
    void droiteTextureChanged(QString s);
    void fondTextureChanged(QString s);
    void faceTextureChanged(QString s);
    void solUChanged(float u);
    void solVChanged(float v);
    void plafondUChanged(float u);
    void plafondVChanged(float v);
    void gaucheUChanged(float u);
    void gaucheVChanged(float v);
    void droiteUChanged(float u);
    void droiteVChanged(float v);
    void fondUChanged(float u);
    void fondVChanged(float v);
    void faceUChanged(float u);
    void faceVChanged(float v);
    void intensityChanged(float value);
    void longueurChanged(float value);
    void longueurGChanged(float value);
    void uniteMetriqueChanged(bool b);
    void intensiteGChanged(float value);
    void fpsHighChanged(bool b);
    void showFpsChanged(bool b);
    // Emitted each time modified goes from false to true while loaded.
    void settingsModified();

private:
    // One wall's four values. A default wall is hidden, has no texture and has repeats of 1.
    struct WallSettings
    {
        bool visible = false;
        QString texture;
        float u = 1.0f;
        float v = 1.0f;
    };

    // Shared bounds check for the accessors and setters that take an id, which must be 0 to 5.
    static bool validWall(int id) { return id >= 0 && id < WallCount; }
    // Sets modified and emits settingsModified only when loaded and not already modified.
    void markModified();
    // Private; reached from the named U and V setters and from the script setters setU, setV and
    // setUV.
    void setWallU(int id, float u);
    void setWallV(int id, float v);
    // Raw write used by setSol and its siblings, with no signal and no marking.
    void setWall(int id, bool visible, float u, float v, const QString &texture);

    // Inner size in metres, x 12, y 6 and z 7 by default; reset restores the same values.
    QVector3D m_size {12.0f, 6.0f, 7.0f};
    // Ambient light, 0.5 by default and after reset.
    float m_intensity = 0.5f;
    bool m_uniteMetrique = true;
    // Indexed by Wall id.
    WallSettings m_walls[WallCount];
    QString m_pathTexture;
    bool m_fpsHigh = true;
    bool m_showFps = true;
    // The beam length behind both longueur and longueurG.
    float m_longueur = 10.0f;
    float m_intensiteG = 1.0f;
    // Not on top until a show's settings say so.
    int m_alwaysTop = 0;
    // Defaults of 1, also set again by the constructor.
    int m_quality = 1;
    int m_mode = 1;
    // Gates markModified and setModified; written only through setLoaded and reset.
    bool m_loaded = false;
    // Cleared only by setModified(false) while loaded.
    bool m_modified = false;
};

} // namespace stagescope
