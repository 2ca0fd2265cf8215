#pragma once

#include <QString>

#include <functional>

class QByteArray;
class QDomDocument;
class QIODevice;
class QSettings;

// Files read when a light show loads (the patch, the model files, the groups)
// are used as far as they parse. Writing such a file back would drop the
// unread rest, so a reader marks a file that failed to parse, and the first
// save over it keeps the original beside it as
// "<name>.broken-<yyyyMMdd-hhmmss>" before the new content replaces it.
//
// The marks are shared by every reader and writer of the process and may be
// used from any thread.
namespace SafeFile {

// Records the outcome of parsing a file: a failure marks it as broken, a
// success forgets an earlier mark (the file was mended meanwhile).
void noteParsed(const QString &path, bool parsed);
bool isMarkedBroken(const QString &path);

// Called before a save over path. When path is marked broken and still
// exists, copies it to its ".broken-" name, logs that copy and forgets the
// mark. False only when a copy was due and could not be made: the caller
// must not write over the file then. keptAs, when given, receives the
// copy's path, or an empty text when no copy was made.
bool keepBrokenCopy(const QString &path, QString *keptAs = nullptr);

// The name of the copy kept for path at the current time.
QString brokenCopyName(const QString &path);

// Where a save stopped: before the new content could be started (no
// temporary file could be made beside the file, or no copy kept of a
// broken one), or while writing it out.
enum class Failure { None, Opening, Writing };

// The one way both programs replace a file: the new content goes to a
// temporary file beside it, which takes the file's place only once every
// byte of it has reached the disk. On any failure (a full disk, a size
// limit, a folder that cannot be written) the old file stays whole, byte
// for byte, false is returned, failedAt (when given) says where, and the
// reason is in the debug log. A file marked broken is kept beside first
// (keepBrokenCopy); a file written forgets its mark.
bool save(const QString &path, const QByteArray &bytes, Failure *failedAt = nullptr);

// The same for content made by a writer on a device (a text or XML stream,
// a picture encoder). The content is made in memory first, so a failure
// anywhere leaves the file alone; false from write saves nothing and
// counts as a failure in writing.
bool save(const QString &path, const std::function<bool(QIODevice &)> &write,
    Failure *failedAt = nullptr);

// An XML document, indented by two, in the encoding its declaration names
// (UTF-8 without one).
bool saveDocument(const QString &path, const QDomDocument &document, Failure *failedAt = nullptr);

// A settings file in the ini format, which the toolkit's settings object
// would write through the same buffered save. set is handed the settings as
// read from path (a copy of it, in a folder of its own) and sets its values;
// the settings written out are read back and compared before the file
// replaces path as save() does. False from set saves nothing.
bool saveSettings(
    const QString &path, const std::function<bool(QSettings &)> &set, Failure *failedAt = nullptr);

} // namespace SafeFile
