#include "journal/JournalGeneration.h"

#include "core/DataError.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SharedTables.h"
#include "core/Table.h"

namespace helvant {

namespace {

// Held while a station adds a date's slots: another station adding the same date waits.
constexpr qint64 kGenerationLock = 0x48764a6f75726e; // "HvJourn"

// The slot times the journal holds for the date.
QStringList slotsOf(Database& db, const QString& date) {
    Table journal(db, JournalTable::name);
    journal.setFilter(Filter::equal(JournalTable::date, date));
    QStringList times;
    for (journal.first(); !journal.eof(); journal.next())
        times << journal.field(JournalTable::time);
    return times;
}

} // namespace

Date JournalGeneration::lastDate(Database& db) {
    Table journal(db, JournalTable::name);
    journal.setFilter(Filter::equal(JournalTable::time, checkSlot));
    journal.first();
    if (journal.eof())
        throw DataError(emptyJournalMessage);
    Date last = Date::parse(journal.field(JournalTable::date));
    for (journal.next(); !journal.eof(); journal.next()) {
        const Date d = Date::parse(journal.field(JournalTable::date));
        if (d > last)
            last = d;
    }
    return last;
}

std::optional<JournalGeneration::Plan> JournalGeneration::check(Database& db, const Date& today) {
    const Date last = lastDate(db);
    if (last.daysSince(today) > kGenerateWhenWithin)
        return std::nullopt;
    const Date target = today.addDays(kDaysAhead);
    return Plan{last, target, target.daysSince(last)};
}

QStringList JournalGeneration::slotTimes() {
    return Schema::journalSlotTimes();
}

JournalGeneration::JournalGeneration(Database& db, const Plan& plan)
    : m_db(db), m_plan(plan), m_last(plan.lastDate) {}

int JournalGeneration::step() {
    if (finished() || m_plan.daysToGenerate <= 0)
        return 100;
    const Date next = m_last.addDays(1);
    const QString dateText = next.text();
    const QStringList times = slotTimes();

    // One statement for the whole date: its slots appear together or not at all. Stations
    // generating at once take turns; the later one adds only the slots the other has not made.
    m_db.runTransaction([&] {
        m_db.holdUntilCommit(kGenerationLock);
        const QStringList made = slotsOf(m_db, dateText);
        QStringList rows;
        QVariantList values;
        for (const QString& time : times) {
            if (made.contains(time))
                continue;
            rows << QStringLiteral("(?, ?)");
            values << dateText << time;
        }
        if (rows.isEmpty())
            return;
        m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES %4")
                      .arg(Schema::quote(JournalTable::name), Schema::quote(JournalTable::date),
                           Schema::quote(JournalTable::time), rows.join(QStringLiteral(", "))),
                  values);
    });
    m_db.touch(JournalTable::name);
    m_last = next;
    ++m_daysDone;
    return m_daysDone * 100 / m_plan.daysToGenerate;
}

} // namespace helvant
