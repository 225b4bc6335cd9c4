/*
 * Reads and writes bookings in the journal's bed cells, and links a booking's text to the client
 * list through the number before its first dot. book and cancel edit and post the current journal
 * record, so each acts on the slot the journal cursor is on.
 */
#include "journal/Bookings.h"

#include "core/Schema.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant::Bookings {

QString unknownClientMessage(const QString& bookingText) {
    return QStringLiteral("Клиент записи \"%1\" не найден в списке клиентов, продажа не открыта")
        .arg(bookingText);
}

QString bookingCaption(int bed, const Table& journal) {
    return QStringLiteral("Запись клиента в солярий №%1, %2 %3")
        .arg(bed)
        .arg(journal.field(JournalTable::date), journal.field(JournalTable::time));
}

std::optional<std::int64_t> clientNumber(const QString& bookingText) {
    const qsizetype dot = bookingText.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    return ValueText::tryParseWhole(bookingText.left(dot));
}

std::optional<QString> bookingOfNextBookingLine(const QString& line) {
    bool isNumber = false;
    // Only the first two characters, the slot hour, are tested. The booking is taken from index 6,
    // after the five-character time and its blank, so "14:00 12. Иванова" gives "12. Иванова".
    line.left(2).toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return line.mid(6);
}

void book(Table& journal, int bed, const QString& clientLabel) {
    journal.edit();
    journal.setField(Schema::journalBedField(bed), clientLabel);
    journal.post();
}

void cancel(Table& journal, int bed) {
    book(journal, bed, QString());
}

QString bookingAt(const Table& journal, int bed) {
    return journal.eof() ? QString() : journal.field(Schema::journalBedField(bed));
}

bool locateClient(Table& clients, std::int64_t number) {
    return clients.locate(ClientTable::number, QString::number(number));
}

} // namespace helvant::Bookings
