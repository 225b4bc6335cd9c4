#include "admin/WorkLog.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

QStringList rows(Database& db) {
    QStringList out;
    Table log(db, WorkLog::kTable);
    for (log.first(); !log.eof(); log.next())
        out << QStringList{log.field(WorkLog::kLogin), log.field(WorkLog::kDateIn),
                           log.field(WorkLog::kTimeIn), log.field(WorkLog::kDateOut),
                           log.field(WorkLog::kTimeOut)}
                   .join(QLatin1Char('|'));
    return out;
}

} // namespace

TEST(WorkLog, LoginOpensARecordWithTheStoredDateAndTimeForms) {
    TempDatabase t(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 3)));
    WorkLog::openRecord(*t.db, t.clock, QStringLiteral("anna"));
    EXPECT_EQ(rows(*t.db), QStringList{QStringLiteral("anna|14.03.2026| 9:05:03||")});
}

TEST(WorkLog, ProgramEndClosesOnlyTheLastRecordWhenItIsOursAndOpen) {
    TempDatabase t(QDateTime(QDate(2026, 3, 14), QTime(9, 0, 0)));
    WorkLog::closeAtEnd(*t.db, t.clock, QStringLiteral("anna")); // an empty log: nothing
    EXPECT_TRUE(rows(*t.db).isEmpty());

    // Run 1: anna logs in and the run does not end normally. Run 2: olga logs in and closes.
    WorkLog::openRecord(*t.db, t.clock, QStringLiteral("anna"));
    t.clock.set(QDateTime(QDate(2026, 3, 14), QTime(14, 0, 0)));
    WorkLog::openRecord(*t.db, t.clock, QStringLiteral("olga"));
    t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(0, 10, 7)));
    WorkLog::closeAtEnd(*t.db, t.clock, QStringLiteral("olga"));
    const QStringList afterTwoRuns{QStringLiteral("anna|14.03.2026| 9:00:00||"),
                                   QStringLiteral("olga|14.03.2026| 14:00:00|15.03.2026| 0:10:07")};
    EXPECT_EQ(rows(*t.db), afterTwoRuns);

    // Already closed, or someone else's: nothing is written.
    t.clock.advanceSeconds(60);
    WorkLog::closeAtEnd(*t.db, t.clock, QStringLiteral("olga"));
    WorkLog::closeAtEnd(*t.db, t.clock, QStringLiteral("anna"));
    EXPECT_EQ(rows(*t.db), afterTwoRuns);

    // A run without login ends as the senior administrator: it closes a senior record left open.
    WorkLog::openRecord(*t.db, t.clock, QStringLiteral("Старший администратор"));
    WorkLog::closeAtEnd(*t.db, t.clock, QStringLiteral("Старший администратор"));
    EXPECT_EQ(rows(*t.db).last(),
              QStringLiteral("Старший администратор|15.03.2026| 0:11:07|15.03.2026| 0:11:07"));
}
