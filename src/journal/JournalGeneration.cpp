#include "journal/JournalGeneration.h"

#include "core/DataError.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SharedTables.h"
#include "core/Table.h"

namespace helvant {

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

    // One statement for the whole date: its slots appear together or not at all.
    QStringList rows;
    QVariantList values;
    for (const QString& time : times) {
        rows << QStringLiteral("(?, ?)");
        values << dateText << time;
    }
    {
        Transaction tx(m_db);
        m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES %4")
                      .arg(Schema::quote(JournalTable::name), Schema::quote(JournalTable::date),
                           Schema::quote(JournalTable::time), rows.join(QStringLiteral(", "))),
                  values);
        tx.commit();
    }
    m_db.touch(JournalTable::name);
    m_last = next;
    ++m_daysDone;
    return m_daysDone * 100 / m_plan.daysToGenerate;
}

} // namespace helvant
