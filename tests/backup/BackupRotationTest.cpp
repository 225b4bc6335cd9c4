/*
 * Tests how backups of the database with prefix base1 are named and recognised, which of them
 * rotation removes, and how sizes are shown. BackupRotation builds names from a prefix and a time
 * and parses them back. Its parsers tell finished backups, unverified copies, copies kept before a
 * restore and work files apart by name alone. surplus and surplusAhead take a list of names, a
 * current time and a RetentionPolicy, and return the names to delete. They never touch files, so
 * every case here runs on lists of names.
 */
#include "backup/BackupRotation.h"
#include "backup/SizeText.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace helvant;

namespace {

// Only names with this prefix are backups of this database; the same names under base2 are left
// alone.
const QString kPrefix = QStringLiteral("base1");
// Fixed current time for every retention case; a backup dated after it is not counted and not
// removed.
const QDateTime kNow(QDate(2026, 12, 16), QTime(12, 0));

// Builds names through fileName itself, so the tests keep up with its format; only whole hours are
// needed here.
QString named(int y, int m, int d, int h) {
    return BackupRotation::fileName(kPrefix, QDateTime(QDate(y, m, d), QTime(h, 0)));
}

} // namespace

TEST(BackupRotation, NamesCarryTheTimeAndOtherFilesAreNotBackups) {
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 1));
    // Every field is zero-padded, so 9:05:01 becomes 09-05-01 and names sort the same way as their
    // times.
    EXPECT_EQ(BackupRotation::fileName(kPrefix, t), QStringLiteral("base1 2026-03-07 09-05-01.db"));
    EXPECT_EQ(BackupRotation::timeOf(kPrefix, QStringLiteral("base1 2026-03-07 09-05-01.db")), t);
    EXPECT_EQ(BackupRotation::beforeRestoreName(kPrefix, t),
              QStringLiteral("base1 before restore 2026-03-07 09-05-01.db"));
    // Each of these fails for its own reason: a copy kept before a restore, a work file ending in
    // .part, another prefix, an impossible date, the bare database name, and extra text before
    // .db.
    for (const char* other :
         {"base1 before restore 2026-03-07 09-05-01.db", "base1 2026-03-07 09-05-01.db.part",
          "base2 2026-03-07 09-05-01.db", "base1 2026-13-40 09-05-01.db", "base1.db",
          "base1 2026-03-07 09-05-01 (copy).db"})
        EXPECT_FALSE(BackupRotation::timeOf(kPrefix, QString::fromUtf8(other))) << other;

    // A copy not checked yet is no backup until it is: rotation neither counts nor removes it.
    const QString unverified = BackupRotation::unverifiedName(kPrefix, t);
    EXPECT_EQ(unverified, QStringLiteral("base1 2026-03-07 09-05-01 unverified.db"));
    EXPECT_EQ(BackupRotation::unverifiedOf(kPrefix, unverified), t);
    EXPECT_FALSE(BackupRotation::timeOf(kPrefix, unverified));
    // The policy keeps nothing, but the unverified copy is not counted, so the hourly backup is
    // the only one and stays.
    EXPECT_TRUE(
        BackupRotation::surplus(kPrefix, {unverified, named(2026, 12, 16, 11)}, kNow, {0, 0, 0}).isEmpty());
    for (const char* other : {"base1 2026-03-07 09-05-01.db", "base2 2026-03-07 09-05-01 unverified.db",
                              "base1 2026-03-07 09-05 unverified.db", "base1 unverified.db"})
        EXPECT_FALSE(BackupRotation::unverifiedOf(kPrefix, QString::fromUtf8(other))) << other;
}

// Last 2, days 3, months 3 on the 16th of December at noon.
TEST(BackupRotation, KeepsTheLastTheDailyAndTheMonthlyBackups) {
    struct Row {
        QString name;
        bool kept;
        const char* why;
    };
    const std::vector<Row> rows{
        {named(2026, 12, 17, 9), true, "dated after now: a clock set back, left alone"},
        {named(2026, 12, 16, 11), true, "newest"},
        {named(2026, 12, 16, 7), true, "second newest (the future one takes no place)"},
        {named(2026, 12, 16, 3), false, "today, but neither among the last 2 nor the newest of the day"},
        {named(2026, 12, 15, 23), true, "newest of yesterday"},
        {named(2026, 12, 15, 19), false, "older of yesterday"},
        {named(2026, 12, 14, 20), true, "newest of the third day"},
        {named(2026, 12, 13, 20), false, "four days back is beyond 3 days; December is kept by the 16th"},
        {named(2026, 11, 30, 22), true, "newest of November"},
        {named(2026, 11, 2, 10), false, "older of November"},
        {named(2026, 10, 5, 10), true, "newest of October, the third month"},
        {named(2026, 9, 30, 10), false, "September is beyond 3 months"},
        {named(2025, 12, 20, 10), false, "a year back"},
        {QStringLiteral("base1 before restore 2020-01-01 10-00-00.db"), true,
         "kept before a restore: not rotated"},
        {QStringLiteral("base1 2020-01-01 10-00-00.db.part"), true, "not a finished backup"},
        {QStringLiteral("base2 2020-01-01 10-00-00.db"), true, "another database's backup"},
    };
    QStringList names;
    for (const Row& r : rows)
        names << r.name;
    // The result goes into a set, so each row checks whether its name is present whatever order
    // surplus lists names in.
    const QSet<QString> removed = [&] {
        // The policy here keeps the last 2, the newest of each of 3 days counting today, and the
        // newest of each of 3 months counting December.
        const QStringList l = BackupRotation::surplus(kPrefix, names, kNow, {2, 3, 3});
        return QSet<QString>(l.begin(), l.end());
    }();
    for (const Row& r : rows)
        EXPECT_EQ(!removed.contains(r.name), r.kept) << r.name.toStdString() << ": " << r.why;
}

// Hourly names from midnight on 1 November 2025 to noon on 16 December 2026 inclusive. The
// expected set matches the last 10 backups (03:00 to 12:00 today), the newest of each of 14 days
// counting today, and the newest of each of 12 months counting December.
TEST(BackupRotation, HourlyBackupsOverAYearWithTheDefaultPolicy) {
    QStringList names;
    for (QDateTime t(QDate(2025, 11, 1), QTime(0, 0)); t <= kNow; t = t.addSecs(3600))
        names << BackupRotation::fileName(kPrefix, t);
    const QStringList removed = BackupRotation::surplus(kPrefix, names, kNow, RetentionPolicy{});
    QStringList kept;
    for (const QString& n : names)
        if (!removed.contains(n))
            kept << n;
    // 10 latest hours of today, the last of 13 earlier days (3rd to 15th December), the last of
    // each of 11 earlier months (January to November).
    ASSERT_EQ(kept.size(), 10 + 13 + 11);
    // December 2025 falls outside the 12 months, so the oldest name kept is the last hour of
    // January.
    EXPECT_EQ(kept.first(), named(2026, 1, 31, 23));
    EXPECT_TRUE(kept.contains(named(2026, 11, 30, 23)));
    EXPECT_TRUE(kept.contains(named(2026, 12, 3, 23)));
    EXPECT_FALSE(kept.contains(named(2026, 12, 2, 23)));
    EXPECT_TRUE(kept.contains(named(2026, 12, 16, 3)));
    EXPECT_FALSE(kept.contains(named(2026, 12, 16, 2)));
}

TEST(BackupRotation, NeverRemovesTheOnlyBackupEvenWhenThePolicyKeepsNothing) {
    const QStringList names{named(2020, 1, 1, 10), named(2020, 1, 2, 10)};
    // Even a policy of zeros keeps the newest backup; only the older one is listed.
    EXPECT_EQ(BackupRotation::surplus(kPrefix, names, kNow, {0, 0, 0}), QStringList{named(2020, 1, 1, 10)});
    EXPECT_TRUE(BackupRotation::surplus(kPrefix, {named(2020, 1, 1, 10)}, kNow, {0, 0, 0}).isEmpty());
}

TEST(BackupRotation, KeptCopiesAndWorkFilesAreKnownByTheirNames) {
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 1));
    EXPECT_EQ(BackupRotation::beforeRestoreName(kPrefix, t, 2),
              QStringLiteral("base1 before restore 2026-03-07 09-05-01 (2).db"));
    EXPECT_EQ(BackupRotation::workName(QStringLiteral("base1 2026-03-07 09-05-01.db")),
              QStringLiteral("base1 2026-03-07 09-05-01.db.part"));
    struct Row {
        const char* name;
        int keptNumber; // 0: no kept copy
        const char* work;
    };
    // A name without a number is copy 1, while an explicit (1) is rejected, so written numbers
    // begin at 2. A SQLite -journal file beside a work file maps back to that .part name.
    const std::vector<Row> rows{
        {"base1 before restore 2026-03-07 09-05-01.db", 1, nullptr},
        {"base1 before restore 2026-03-07 09-05-01 (12).db", 12, nullptr},
        {"base1 before restore 2026-03-07 09-05-01 (1).db", 0, nullptr},
        {"base1 before restore 2026-03-07 09-05-01 (x).db", 0, nullptr},
        {"base1 before restore 2026-03-07 09-05.db", 0, nullptr},
        {"base2 before restore 2026-03-07 09-05-01.db", 0, nullptr},
        {"base1 2026-03-07 09-05-01.db", 0, nullptr},
        {"base1 2026-03-07 09-05-01.db.part", 0, "base1 2026-03-07 09-05-01.db.part"},
        {"base1 2026-03-07 09-05-01.db.part-journal", 0, "base1 2026-03-07 09-05-01.db.part"},
        {"base1 2026-03-07 09-05-01 unverified.db.part", 0, "base1 2026-03-07 09-05-01 unverified.db.part"},
        {"base1 before restore 2026-03-07 09-05-01.db.part", 0,
         "base1 before restore 2026-03-07 09-05-01.db.part"},
        {"base2 2026-03-07 09-05-01.db.part", 0, nullptr},
        {"base1 2026-03-07 09-05-01 (copy).db.part", 0, nullptr},
        {"notes.part", 0, nullptr},
    };
    for (const Row& r : rows) {
        const QString name = QString::fromUtf8(r.name);
        const auto kept = BackupRotation::keptCopyOf(kPrefix, name);
        EXPECT_EQ(kept ? kept->number : 0, r.keptNumber) << r.name;
        if (kept) {
            EXPECT_EQ(kept->time, t) << r.name;
        }
        // A null work pointer becomes an empty QString, so those rows expect no work file at all.
        EXPECT_EQ(BackupRotation::workFileOf(kPrefix, name).value_or(QString()), QString::fromUtf8(r.work))
            << r.name;
    }
}

// Room made for a backup at noon on the 16th, with backups of the three days before.
TEST(BackupRotation, RoomMadeAheadOfABackupNeverCostsTheNewestThereIs) {
    // The 17th is dated after now, so, as in the other tests, it takes no place and is never
    // listed.
    const QStringList names{named(2026, 12, 13, 10), named(2026, 12, 14, 10), named(2026, 12, 15, 10),
                            named(2026, 12, 17, 9)};
    struct Row {
        RetentionPolicy policy;
        QStringList removed;
        const char* why;
    };
    const std::vector<Row> rows{
        {{5, 0, 0}, {}, "the policy keeps them all with the new one"},
        {{3, 0, 0}, {named(2026, 12, 13, 10)}, "the new one takes a place among the last 3"},
        {{2, 0, 0}, {named(2026, 12, 14, 10), named(2026, 12, 13, 10)}, "and two of the last 2"},
        {{0, 0, 0},
         {named(2026, 12, 14, 10), named(2026, 12, 13, 10)},
         "the policy would keep the new one alone, but it may yet fail: the 15th stays"},
        {{1, 3, 0}, {named(2026, 12, 13, 10)}, "the last 3 days are the 14th to the 16th"},
    };
    // surplusAhead counts the backup about to be made at now as already there. With {3,0,0}, the
    // new one, the 15th and the 14th fill the three places, so only the 13th goes. With {1,3,0},
    // the days cover the 14th to the 16th.
    for (const Row& r : rows)
        EXPECT_EQ(BackupRotation::surplusAhead(kPrefix, names, kNow, r.policy), r.removed) << r.why;
}

// The value is rounded up to one decimal with a comma, so 1 byte shows as 0,1 КБ and 1025 bytes
// shows as 1,1 КБ rather than 1,0.
TEST(BackupSizes, RoundUpSoThatFreeingTheShownAmountIsEnough) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0,0 КБ"},
        {1, "0,1 КБ"},
        {1024, "1,0 КБ"},
        {1025, "1,1 КБ"},
        {1024 * 1024, "1,0 МБ"},
        {12 * 1024 * 1024 + 1, "12,1 МБ"},
        {qint64(5) << 30, "5,0 ГБ"},
    };
    // Structured bindings unpack each pair; the byte count is printed on failure.
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(sizeText(bytes), QString::fromUtf8(text)) << bytes;
}
