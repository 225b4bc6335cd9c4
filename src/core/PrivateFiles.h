#pragma once

#include <QString>

namespace helvant {

// The salon's files hold clients' personal data and the administrators' password hashes: what
// the program makes in its data folder is its owner's alone (folders 0700, files 0600), whatever
// the user's umask lets others read.
namespace PrivateFiles {

// Makes folder and any missing parent, each new one readable by its owner only. A folder that
// exists keeps its mode: it may be shared on purpose (the program's own folder, one the user named).
bool makeFolder(const QString& folder);
// Takes every access of group and others away from an existing folder or file.
bool restrict(const QString& path);
// Creates path as a new empty file only its owner may read and write; false when a file of that
// name exists or it can't be made. SQLite opens an empty file as an empty database, and gives
// the -wal, -shm and -journal files beside it the file's own mode.
bool createFile(const QString& path);

} // namespace PrivateFiles

} // namespace helvant
