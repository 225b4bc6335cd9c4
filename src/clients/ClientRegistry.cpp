/*
 * Implements the client-list operations on a shared Table cursor. Reads go through field(), and
 * each write follows the same order: the card is validated, the cursor is moved into insert or
 * edit mode, and the fields are filled and posted inside writeCurrent, which cancels and rethrows
 * on any failure. Access checks keep the anonymous client and an empty list from being changed.
 * The optional Table::Mark makes an edit target the record a dialog showed rather than whatever is
 * current now.
 */
#include "clients/ClientRegistry.h"
#include "core/SharedTables.h"

#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Decimal.h"
#include "core/NumberRule.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant::ClientRegistry {

namespace {

const QString& kNumber = ClientTable::number;
const QString& kSurname = ClientTable::surname;
const QString& kFirstName = ClientTable::firstName;
const QString& kPatronymic = ClientTable::patronymic;
const QString& kPhone = ClientTable::phone;
const QString& kEmail = ClientTable::email;
const QString& kBirthDate = ClientTable::birthDate;
const QString& kPass = ClientTable::pass;
const QString& kCard = ClientTable::card;
const QString& kDiscount = ClientTable::discount;
const QString& kSpent = ClientTable::spent;
const QString& kSaved = ClientTable::added;

// Requires a non-empty text; quickSearchFilter checks this before calling.
bool startsWithDigit(const QString& text) {
    const QChar c = text.front();
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A failed write must not leave pending fields behind for the next edit of the shared cursor.
template <typename F> void writeCurrent(Table& clients, F&& fill) {
    // Any exception from filling or posting cancels the pending edit and is rethrown unchanged.
    try {
        fill();
        clients.post();
    } catch (...) {
        clients.cancel();
        throw;
    }
}

// Before anything is written: a refused card leaves no record begun on the shared cursor.
void checkCard(const ClientCard& card) {
    if (!hasName(card))
        throw DataError(noNameMessage);
    if (!cardNumberFits(card.cardNumber))
        throw DataError(QStringLiteral("№ Карты длиннее %1 символов").arg(cardNumberMaxLength));
}

// The spent total and the discount are not written here: addClient sets the first, and the
// discount has its own setter.
void writeCard(Table& clients, const ClientCard& card, const Clock& clock) {
    clients.setField(kSurname, card.surname);
    clients.setField(kFirstName, card.firstName);
    clients.setField(kPatronymic, card.patronymic);
    clients.setField(kPhone, card.phone);
    clients.setField(kEmail, card.email);
    clients.setField(kCard, card.cardNumber);
    clients.setField(kBirthDate, card.birthDate);
    // The time of the last save, not of the first: the card shows when it was last touched.
    clients.setField(kSaved, ValueText::dateTimeText(clock.now()));
}

bool hasCurrent(const Table& clients) {
    return !clients.eof();
}

} // namespace

Filter quickSearchFilter(const QString& text) {
    if (text.isEmpty())
        return Filter();
    // For "12", the filter matches client number 12 or any pass number starting with "12"; for a
    // name such as "Ив", it matches any of the three name fields starting with it.
    if (startsWithDigit(text))
        return Filter::anyOf({Filter::equal(kNumber, text), Filter::startsWith(kPass, text)});
    return Filter::anyOf({Filter::startsWith(kSurname, text), Filter::startsWith(kFirstName, text),
                          Filter::startsWith(kPatronymic, text)});
}

void quickSearch(Table& clients, const QString& text) {
    clients.setFilter(quickSearchFilter(text));
}

Access changeAccess(const Table& clients) {
    if (!hasCurrent(clients))
        return Access::NoClient;
    // The anonymous client stays in the list but can never be edited or deleted.
    if (currentNumber(clients) == ClientTable::anonymousClient)
        return Access::Untouchable;
    return Access::Allowed;
}

DeleteCheck checkDelete(const Table& clients) {
    switch (changeAccess(clients)) {
    case Access::NoClient:
        return DeleteCheck::NoClient;
    case Access::Untouchable:
        return DeleteCheck::Untouchable;
    case Access::Allowed:
        break;
    }
    // A client holding a pass is refused, so deleting never orphans an open pass.
    return clients.field(kPass).isEmpty() ? DeleteCheck::Confirm : DeleteCheck::HoldsPass;
}

ClientCard readCard(const Table& clients) {
    ClientCard card;
    card.surname = clients.field(kSurname);
    card.firstName = clients.field(kFirstName);
    card.patronymic = clients.field(kPatronymic);
    card.phone = clients.field(kPhone);
    card.email = clients.field(kEmail);
    card.birthDate = clients.field(kBirthDate);
    card.cardNumber = clients.field(kCard);
    return card;
}

bool hasName(const ClientCard& card) {
    return !card.surname.trimmed().isEmpty() || !card.firstName.trimmed().isEmpty() ||
           !card.patronymic.trimmed().isEmpty();
}

void addClient(Table& clients, const ClientCard& card, const Clock& clock) {
    // The card is validated before insert, so a refused card never opens a record.
    checkCard(card);
    clients.insert();
    writeCurrent(clients, [&] {
        writeCard(clients, card, clock);
        clients.setField(kSpent, QStringLiteral("0"));
    });
}

bool editClient(Table& clients, const ClientCard& card, const Clock& clock,
                const std::optional<Table::Mark>& shown) {
    // With a mark, the card is checked first, and editMarked then positions and opens the shown
    // record, cancelled if it has become one that may not be changed. Without a mark, access is
    // checked first, so a forbidden client returns false even for a bad card.
    if (shown) {
        checkCard(card);
        // First whether the list still holds the client shown: it may have read itself again.
        clients.editMarked(*shown);
        if (changeAccess(clients) != Access::Allowed) {
            clients.cancel();
            return false;
        }
    } else {
        if (changeAccess(clients) != Access::Allowed)
            return false;
        checkCard(card);
        clients.edit();
    }
    writeCurrent(clients, [&] { writeCard(clients, card, clock); });
    return true;
}

bool deleteClient(Table& clients) {
    if (checkDelete(clients) != DeleteCheck::Confirm)
        return false;
    clients.remove();
    // Deleting the last listed client leaves the cursor on the one before, not past the end.
    if (clients.eof() && !clients.isEmpty())
        clients.last();
    return true;
}

std::optional<QString> personalDiscount(const QString& typed) {
    // The accepting rule decides the range; an unacceptable text returns nothing and nothing is
    // written.
    const auto value = NumberRules::personalDiscount().accept(typed);
    if (!value)
        return std::nullopt;
    // A zero discount is stored as an empty field, and discountForEditing shows an empty field as
    // "0".
    if (value->isZero())
        return QString();
    return formatAmount(*value);
}

QString discountForEditing(const Table& clients) {
    const QString stored = clients.field(kDiscount);
    return stored.isEmpty() ? QStringLiteral("0") : stored;
}

bool setPersonalDiscount(Table& clients, const QString& typed, const std::optional<Table::Mark>& shown) {
    const auto text = personalDiscount(typed);
    if (!text)
        return false;
    if (shown) {
        // The mark selects the record itself, so no current-record check is needed here.
        clients.editMarked(*shown);
    } else {
        if (!hasCurrent(clients))
            return false;
        clients.edit();
    }
    writeCurrent(clients, [&] { clients.setField(kDiscount, *text); });
    return true;
}

bool cardNumberFits(const QString& text) {
    return text.size() <= cardNumberMaxLength;
}

bool setCardNumber(Table& clients, const QString& text) {
    // Length is checked before the cursor enters edit mode, so a too-long number leaves nothing
    // pending.
    if (!cardNumberFits(text) || !hasCurrent(clients))
        return false;
    clients.edit();
    writeCurrent(clients, [&] { clients.setField(kCard, text); });
    return true;
}

std::int64_t currentNumber(const Table& clients) {
    // The number is read as an integer field, so the anonymous-client comparison in changeAccess
    // is numeric.
    return clients.fieldInt(kNumber);
}

QString currentLabel(const Table& clients) {
    return ValueText::clientLabel(currentNumber(clients), clients.field(kSurname), clients.field(kFirstName),
                                  clients.field(kPatronymic));
}

} // namespace helvant::ClientRegistry
