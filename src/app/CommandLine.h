#pragma once

#include <QString>
#include <QStringList>

namespace helvant {

// The arguments of helvant, read before any application object exists: the actions that need no
// window are told apart from a start of the program, and an argument nobody knows is refused.
struct CommandLine {
    enum class Action { Window, Help, Version, BackupNow, Restore, CheckDb };

    Action action = Action::Window;
    QString restoreFile; // --restore FILE
    QString error;       // set when the arguments are refused (exit status 2)

    // args without the program name. Qt's own options for the window (-platform, -style, -session
    // and the like) are accepted and left for Qt; the actions without a window ignore them.
    static CommandLine parse(const QStringList& args);
    static QString usage();
};

} // namespace helvant
