#pragma once

#include <QString>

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

} // namespace SafeFile
