#pragma once

#include "core/Filter.h"
#include "core/Table.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace helvant {

class Clock;

// What the client dialog shows and writes: the fields an administrator types.
struct ClientCard {
    QString surname;
    QString firstName;
    QString patronymic;
    QString phone;
    QString email;
    QString birthDate; // the stored date text, or empty
    QString cardNumber;
    bool operator==(const ClientCard&) const = default;
};

// The operations on the client list. Each works on the current record of the shared client
// cursor (table `Клиенты`), so every screen that shows the list sees the result.
namespace ClientRegistry {

inline constexpr int cardNumberMaxLength = 20;

inline const QString holdsPassMessage =
    QStringLiteral("Удалить клиента нельзя, т.к. у него есть незакрытый абонемент");
inline const QString deleteQuestion = QStringLiteral("Удалить выбранного клиента?");
inline const QString noNameMessage = QStringLiteral("Введите фамилию, имя или отчество клиента");

// The list filter for a quick-search text: nothing for an empty text; for a text starting with a
// digit, the client of that number or a pass number starting with it; otherwise a surname, first
// name or patronymic starting with it, ignoring letter case. The text is always a literal.
Filter quickSearchFilter(const QString& text);
// Sets the list filter from the search text (clears it for an empty text); the sort stays.
void quickSearch(Table& clients, const QString& text);

enum class Access {
    NoClient,    // the list is empty
    Untouchable, // client 1
    Allowed,
};
// Whether the current client may be edited or deleted.
Access changeAccess(const Table& clients);

enum class DeleteCheck {
    NoClient,
    Untouchable,
    HoldsPass, // refused with holdsPassMessage
    Confirm,   // ask deleteQuestion first
};
DeleteCheck checkDelete(const Table& clients);

ClientCard readCard(const Table& clients);
// A card names its client when the surname, first name or patronymic holds more than blanks:
// a client without a name could be told from no other and is never stored.
bool hasName(const ClientCard& card);
// Stores a new client: the card's fields, `Потрачено` "0" and `Добавлен` now. The cursor stays
// on the new record when the filter lists it.
// Throws DataError (noNameMessage) for a card without a name and for a card number longer than
// cardNumberMaxLength; nothing is stored then.
void addClient(Table& clients, const ClientCard& card, const Clock& clock);
// Rewrites the current client's card and `Добавлен`. False (nothing written) when the client
// may not be changed. Throws DataError, writing nothing, for the cards addClient refuses.
// With `shown` (the record as a dialog showed it), a client another station changed or deleted
// since is refused with Table::changedElsewhere / deletedElsewhere, nothing written.
bool editClient(Table& clients, const ClientCard& card, const Clock& clock,
                const std::optional<Table::Mark>& shown = std::nullopt);
// Deletes the current client when checkDelete allows it; false otherwise.
bool deleteClient(Table& clients);

// The text of `Скидка` for a typed personal discount (0 to 80; 0 empties the field); nothing
// when it is not acceptable. The dialog enables its button by this.
std::optional<QString> personalDiscount(const QString& typed);
// What the discount field starts with: the current client's `Скидка`, or "0" when it is empty.
QString discountForEditing(const Table& clients);
// Stores the typed discount in the current client; false when it is not acceptable. With `shown`,
// refused as editClient refuses a client another station changed or deleted since.
bool setPersonalDiscount(Table& clients, const QString& typed,
                         const std::optional<Table::Mark>& shown = std::nullopt);

bool cardNumberFits(const QString& text);
// Stores the text as the current client's card number (also an empty one); false when too long.
bool setCardNumber(Table& clients, const QString& text);

// The current client's number; throws DataError when there is no current client.
std::int64_t currentNumber(const Table& clients);
// The current client's label, "12. Иванова А. П.".
QString currentLabel(const Table& clients);

} // namespace ClientRegistry

} // namespace helvant
