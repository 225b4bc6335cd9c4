#pragma once

#include <QString>

namespace helvant {

// Files the program writes under a name of their own before they get their real one (a new
// database being built, a backup being copied), and the leftovers of such work cut short.
namespace WorkFile {

// An exclusive claim on a work file, held by its maker until the file has its real name or is
// gone; the system drops it when the maker dies. A sweep tells a file abandoned by a killed
// process (nobody holds it) from one in the making (its maker holds it), in this process or
// another. Closing a file drops this process's SQLite locks on it: a claim is released only when
// no connection of the process needs locks on the file.
class Claim {
public:
    // Claims path, creating an empty file (the owner's alone) when there is none. Not held when
    // another maker holds it or the file can't be made; error() says why.
    explicit Claim(const QString& path);
    ~Claim();
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    bool held() const { return m_fd >= 0; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

// Removes the work file path and the journal beside it unless a maker holds its claim; true when
// they are gone. Only for names the program gives its own work files.
bool removeAbandoned(const QString& path);

enum class Move { Done, TargetExists, Failed };

// Gives the file `from` the name `to` only when no file has that name: never replaces one.
Move moveIntoPlace(const QString& from, const QString& to);

// Flushes a file, or a folder's entries, to the disk; false when it can't, with errno saying why.
bool flushToDisk(const QString& path);

} // namespace WorkFile

} // namespace helvant
