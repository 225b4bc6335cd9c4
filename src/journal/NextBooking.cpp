/*
 * Builds each bed's next-booking text for today. It scans the day's journal slots in time order,
 * starting from the coming 20-minute boundary. Each bed takes the first non-empty cell it meets,
 * and the scan stops once every bed has one.
 */
#include "journal/NextBooking.h"

#include "core/Date.h"
#include "core/Schema.h"
#include "core/Table.h"

namespace helvant::NextBooking {

QString startSlot(const QTime& now) {
    // For example, 13:05 gives 13*60 + (0+1)*20 = 800 minutes, which is 13:20. 13:45 gives 780 +
    // 60 = 840, which carries into 14:00.
    const int minutes = now.hour() * 60 + (now.minute() / 20 + 1) * 20;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

Texts find(Database& db, const Date& today, const QTime& now) {
    Texts texts;
    texts.fill(noBookingText);
    // Element 0 stands for no bed and stays empty.
    texts[0].clear();

    Table journal(db, JournalTable::name);
    journal.setSort(JournalTable::time);
    journal.setFilter(Filter::equal(JournalTable::date, today.text()));
    journal.first();
    if (!journal.locate(JournalTable::time, startSlot(now)))
        journal.first();

    std::array<QString, kMaxBeds + 1> fields;
    for (int bed = 1; bed <= kMaxBeds; ++bed)
        fields[static_cast<std::size_t>(bed)] = Schema::journalBedField(bed);
    std::array<bool, kMaxBeds + 1> found{};
    int searching = kMaxBeds;
    for (; !journal.eof() && searching > 0; journal.next()) {
        for (int bed = 1; bed <= kMaxBeds; ++bed) {
            const auto b = static_cast<std::size_t>(bed);
            if (found[b])
                continue;
            const QString booking = journal.field(fields[b]);
            if (!booking.isEmpty()) {
                texts[b] = journal.field(JournalTable::time) + QLatin1Char(' ') + booking;
                found[b] = true;
                --searching;
            }
        }
    }
    return texts;
}

} // namespace helvant::NextBooking
