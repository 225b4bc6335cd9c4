/*
 * Runs the database generator with help, an unknown option and no arguments. Each case checks the
 * exit code, a piece of the printed text, and that nothing appears in the working folder, which
 * shows no argument was taken as the path to write.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

TEST(Dbgen, HelpAndOptionsAreNoFileNames) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* output; // part of what it prints
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "usage: helvant-dbgen PATH"},
        {{QStringLiteral("-h")}, 0, "usage: helvant-dbgen PATH"},
        {{QStringLiteral("--clients"), QStringLiteral("10")}, 2, "unknown option --clients"},
        {{}, 2, "usage: helvant-dbgen PATH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // Each run gets its own empty working directory, where a file would land if an argument
        // were taken as a relative path.
        QTemporaryDir dir;
        QProcess dbgen;
        dbgen.setWorkingDirectory(dir.path());
        dbgen.start(QStringLiteral(HELVANT_DBGEN), c.arguments);
        ASSERT_TRUE(dbgen.waitForFinished(10000));
        EXPECT_EQ(dbgen.exitCode(), c.exitCode);
        const QString printed =
            QString::fromLocal8Bit(dbgen.readAllStandardOutput() + dbgen.readAllStandardError());
        EXPECT_TRUE(printed.contains(QString::fromUtf8(c.output))) << printed.toStdString();
        // Nothing was written where it ran.
        EXPECT_TRUE(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}
