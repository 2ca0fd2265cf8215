#pragma once

#include "ShowPaths.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The user's data folder and light shows: "param.ini", one folder per show
// under "LightShows/", the show in use (setting "PROJECT" of group "Other")
// and its paths, the shows' list, creation, renaming, deletion, export and
// import, and the file browser of the module screens inside the show.
//
// GUI thread only. Log lines keep the names of the handlers the screens call.
class LightShowStore : public ShowPaths
{
public:
    // Empty: the home folder + "/Corvalux_II/". The folder and its
    // "LightShows/" are created when missing.
    explicit LightShowStore(const QString &userDataPath);

    LightShowStore(const LightShowStore &) = delete;
    LightShowStore &operator=(const LightShowStore &) = delete;

    // A light-show name becomes a folder: it must be one path component,
    // and not a hidden one.
    static bool isValidLightShowName(const QString &name);

    QString userDataPath() const { return m_userDataPath; }
    QString lightShowsPath() const { return m_lightShowsPath; }

    QString paramIniPath() const override { return m_paramIniPath; }
    QString lightShowName() const override { return m_lightShowName; }
    QString lightShowPath() const override { return m_lightShowPath; }
    QString fixturesXmlPath() const override { return m_fixturesXmlPath; }
    QString groupsXmlPath() const override { return m_groupsXmlPath; }
    QString fixturesPath() const override { return m_fixturesPath; }
    QString toLightShowRelativePath(QString path) const override;
    QString toLightShowAbsolutePath(QString path, bool asUrl) const override;

    // Reads the show in use from "param.ini" ("default" when unset or not a
    // light-show name) and creates its folders when missing.
    void initLightShow();
    // Stores the show to use from the next initLightShow on; false, with
    // nothing stored, for a name that is no light-show name.
    bool chooseLightShow(const QString &name);

    // ---- The user's light shows ----
    // Sorted by UTF-16 code units (upper case before lower case).
    QStringList lightShowsList() const;
    // The show in use for an empty path, else the last component of a path
    // or of a dialog's (not percent-decoded) file URL.
    QString lightShowNameOf(QString path) const;
    bool newLightShow(const QString &name);
    void renameLightShow(const QString &oldName, const QString &newName);
    // Only ever one show: never the shows' folder or anything outside it.
    void deleteLightShow(const QString &name);
    // Copies the show into the folder path, or the show folder path into the
    // shows; false when the target exists, the source is no light show or
    // the copy failed (then nothing is left behind).
    bool exportLightShow(const QString &lightShow, const QString &path);
    bool importLightShow(const QString &path);
    // Whether the last export or import failed while copying (rather than
    // for a target that exists or a folder that is no light show).
    bool lastCopyFailed() const { return m_copyFailed; }

    // Copies the folder tree source into destination (which exists); files
    // already there are kept, linked folders are not followed. False when a
    // folder could not be made or a file could not be copied; the rest is
    // copied all the same.
    static bool copyFolder(const QString &source, const QString &destination);

    // ---- The module screens' file browser ----
    // Paths and file URLs from the markup; a path stored relative to the
    // show is resolved against its folder. Files are the ".xml" ones, named
    // without their suffix.
    QString localPath(const QString &path) const;
    // Maps of "name" and "isDir", folders and files together by name.
    QVariantList filesList(const QString &path) const;
    void addFolder(const QString &path);
    // Only an empty folder is removed.
    bool deleteFolder(const QString &path);
    void renameFolder(const QString &oldPath, const QString &newPath);
    void deleteFile(const QString &path);
    void renameFile(const QString &oldPath, const QString &newPath);

private:
    // Copies a light show to target (which does not exist) through a hidden
    // folder renamed into place at the end; nothing is left on failure.
    bool copyLightShow(const QString &source, const QString &target, const char *operation);

    QString m_userDataPath;
    QString m_lightShowsPath;
    QString m_paramIniPath;
    QString m_lightShowName;
    QString m_lightShowPath;
    QString m_fixturesXmlPath;
    QString m_groupsXmlPath;
    QString m_fixturesPath;
    bool m_copyFailed = false;
};
