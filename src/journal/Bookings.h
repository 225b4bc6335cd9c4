#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace helvant {

class Table;

// Bookings in the journal: a bed's cell of a slot holds the booked client's label, whose text
// before the first "." is the client's number.
namespace Bookings {

inline const QString deleteQuestion = QStringLiteral("Удалить данную запись?");
// Shown instead of opening a sale when a booking names a client the list does not have.
QString unknownClientMessage(const QString& bookingText);

// The choose-client dialog's caption for booking bed at the current slot of the journal.
QString bookingCaption(int bed, const Table& journal);

// The client number a booking names: the text before the first ".", as a whole number.
std::optional<std::int64_t> clientNumber(const QString& bookingText);
// The booking a bed panel's next-booking line names ("14:00 12. Иванова А. П."): the text after
// the slot time and its blank; nothing when the line does not start with a slot time.
std::optional<QString> bookingOfNextBookingLine(const QString& line);

// Writes the client's label into bed's cell of the current slot.
void book(Table& journal, int bed, const QString& clientLabel);
// Empties bed's cell of the current slot.
void cancel(Table& journal, int bed);
// The booking in bed's cell of the current slot; empty when free or when there is no slot.
QString bookingAt(const Table& journal, int bed);

// Makes the listed client of that number the current one; false (the list stays where it was)
// when the list shows no such client.
bool locateClient(Table& clients, std::int64_t number);

} // namespace Bookings

} // namespace helvant
