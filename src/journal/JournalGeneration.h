#pragma once

#include "core/Date.h"

#include <optional>

namespace helvant {

class Database;

// Keeps the journal's slots three weeks ahead: finds the last date it covers and appends the
// dates after it, each date's slots in one transaction. Nothing existing is changed or deleted.
class JournalGeneration {
public:
    // The check generates when the last date is at most this many days ahead, up to today + kDaysAhead.
    static constexpr int kGenerateWhenWithin = 13;
    static constexpr int kDaysAhead = 21;
    // The slot every generated date has, by which the check finds the dates.
    static inline const QString checkSlot = QStringLiteral("10:00");
    static inline const QString emptyJournalMessage =
        QStringLiteral("Журнал пуст: нет ни одной записи на 10:00, новые дни журнала не добавлены");

    struct Plan {
        Date lastDate;
        Date targetDate;
        int daysToGenerate = 0;
    };

    // The latest date of the journal's 10:00 slots. Throws DataError for an empty journal and
    // DateError quoting a date text that is not a calendar day.
    static Date lastDate(Database& db);
    // What the check has to generate; nothing when the journal already reaches far enough.
    static std::optional<Plan> check(Database& db, const Date& today);
    // The stored text of a slot start, "07:00" … "20:40".
    static QStringList slotTimes();

    JournalGeneration(Database& db, const Plan& plan);

    bool finished() const { return !(m_last < m_plan.targetDate); }
    // Appends the slots of the date after the last one, in one transaction, and returns the
    // percentage done (0 to 100). Does nothing and returns 100 once finished.
    int step();

    int daysDone() const { return m_daysDone; }
    const Plan& plan() const { return m_plan; }

private:
    Database& m_db;
    Plan m_plan;
    Date m_last;
    int m_daysDone = 0;
};

} // namespace helvant
