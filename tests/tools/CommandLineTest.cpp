/*
 * Runs the built program as a child process with no display and a temporary data folder, and
 * checks how it answers its options. The cases cover help and version, refusal of unknown or
 * conflicting arguments, and --check-db on a missing, a sound, a schema-damaged and a garbage
 * file. Qt's own window options are checked in process through CommandLine::parse instead.
 */
#include "app/CommandLine.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/NameOrder.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace helvant;

namespace {

struct ProgramRun {
    int code = -1; // -1: killed by a signal or still running
    QString out, err;
};

// The program as a terminal on a machine without a display starts it.
ProgramRun runProgram(const QStringList& args, const QString& home) {
    // The display variables are removed so a program that tried to open a window would fail.
    // HELVANT_HOME points the data folder at the test's own directory.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HELVANT_HOME"), home);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(HELVANT_PROGRAM), args);
    ProgramRun r;
    // A run that takes over a minute is killed and returned with code -1 and no output, which
    // fails any case expecting a real code.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // Only a normal exit sets a code, so a crash keeps -1. Both output streams are read as UTF-8
    // after the process has ended.
    if (p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Opening a Database on the path and letting it go leaves a file the program made itself, which
// --check-db then finds in order.
void makeDatabase(const QString& path) {
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    Database db(path, clock);
}

} // namespace

TEST(ProgramCommandLine, AnswersWithoutADisplayAndRefusesWhatItDoesNotKnow) {
    QTemporaryDir home;
    // Code 2 marks a refused command line: an unknown option, a bare file name, --restore without
    // its file, or two actions at once.
    const struct {
        QStringList args;
        int code;
        const char* printed; // in the output for 0, in the error output otherwise
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "--check-db"},
        {{QStringLiteral("--version")}, 0, "helvant "},
        {{QStringLiteral("--frobnicate")}, 2, "--frobnicate"},
        {{QStringLiteral("base1.db")}, 2, "base1.db"},
        {{QStringLiteral("--restore")}, 2, "--restore"},
        {{QStringLiteral("--check-db"), QStringLiteral("--backup-now")}, 2, "одно действие"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = runProgram(c.args, home.path());
        const QString what = c.args.join(QLatin1Char(' '));
        EXPECT_EQ(r.code, c.code) << what.toStdString() << "\n" << r.err.toStdString();
        // A success is looked for in standard output, and a refusal in the error output.
        EXPECT_TRUE((c.code == 0 ? r.out : r.err).contains(QString::fromUtf8(c.printed)))
            << what.toStdString() << "\n"
            << r.out.toStdString() << r.err.toStdString();
    }
    const ProgramRun help = runProgram({QStringLiteral("--help")}, home.path());
    // Help must name every action option, not only the one the first case looked for.
    for (const char* option : {"--backup-now", "--restore", "--check-db", "--version"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;
    // Nothing was started: the data folder is as it was.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ProgramCommandLine, QtsOwnWindowOptionsAreLeftToQt) {
    const struct {
        QStringList args;
        bool accepted;
    } cases[] = {
        {{QStringLiteral("-platform"), QStringLiteral("offscreen")}, true},
        {{QStringLiteral("--style=fusion")}, true},
        {{QStringLiteral("-session"), QStringLiteral("10a2b3")}, true},
        {{QStringLiteral("-reverse")}, true},
        {{QStringLiteral("-platform")}, false},
        {{QStringLiteral("-reverse=1")}, false},
        {{QStringLiteral("-frobnicate")}, false},
    };
    for (const auto& c : cases) {
        // Parsed in process, without starting the program.
        const CommandLine cl = CommandLine::parse(c.args);
        // An accepted argument leaves the error empty. -platform without its value, -reverse given
        // a value, and an unknown single-dash option are refused.
        EXPECT_EQ(cl.error.isEmpty(), c.accepted) << c.args.join(QLatin1Char(' ')).toStdString();
        if (c.accepted) {
            EXPECT_EQ(cl.action, CommandLine::Action::Window);
        }
    }
    // --restore takes the next argument as its file even when it starts with "--", so a file named
    // "--help.db" is not read as the help option.
    const CommandLine restore =
        CommandLine::parse({QStringLiteral("--restore"), QStringLiteral("--help.db")});
    EXPECT_EQ(restore.action, CommandLine::Action::Restore);
    EXPECT_EQ(restore.restoreFile, QStringLiteral("--help.db"));
}

TEST(ProgramCommandLine, CheckDbRunsTheIntegrityAndTheFieldChecks) {
    QTemporaryDir home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("base1.db"));

    // With no file in the data folder, the check fails with code 1 and reports that the file was
    // not found.
    ProgramRun r = runProgram({QStringLiteral("--check-db")}, home.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("не найден"))) << r.out.toStdString();

    makeDatabase(path);
    r = runProgram({QStringLiteral("--check-db")}, home.path());
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("integrity_check): в порядке"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Таблицы и поля: в порядке"))) << r.out.toStdString();

    // A field the program needs is gone: the file itself is sound.
    {
        // A raw SQLite connection, outside the program, damages the schema while the file itself
        // stays sound.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // The program's name collation is registered first, because the client table's name
        // indexes use it and SQLite needs it to work on that table.
        NameOrder::registerCollation(db);
        EXPECT_EQ(
            sqlite3_exec(db, "ALTER TABLE \"Клиенты\" DROP COLUMN \"email\"", nullptr, nullptr, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close_v2(db);
    }
    r = runProgram({QStringLiteral("--check-db")}, home.path());
    // Integrity still passes, while the field check names the missing column and the exit code is
    // 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("integrity_check): в порядке"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("email"))) << r.out.toStdString();

    // Not a database at all: both checks say so.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is overwritten with 8192 bytes of 'x', so it no longer begins like an SQLite
        // file.
        f.write(QByteArray(8192, 'x'));
    }
    r = runProgram({QStringLiteral("--check-db")}, home.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("найдены ошибки"))) << r.out.toStdString();
    // The field check must not report success on a file that could not be read.
    EXPECT_FALSE(r.out.contains(QStringLiteral("Таблицы и поля: в порядке"))) << r.out.toStdString();
}
