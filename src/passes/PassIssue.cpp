/*
 * Prepares the sale of a new pass. It formats the validity, checks that the chosen number is free,
 * decides whether a pass may be offered, and writes the offered pass into the single staged row
 * that posting the sale reads.
 */
#include "passes/PassIssue.h"
#include "core/SharedTables.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Date.h"
#include "core/Filter.h"
#include "core/Plural.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "passes/PassTables.h"

namespace helvant::PassIssue {

QString monthsText(const QString& months) {
    // A whole number goes through monthsCountText for the right word form. Any other text is
    // followed by " месяцев" as it stands.
    if (const auto n = ValueText::tryParseWhole(months))
        return monthsCountText(*n);
    return months + QStringLiteral(" месяцев");
}

QString passValidUntil(const Date& today, int months) {
    return ValueText::dateText(today.addMonths(months));
}

NumberCheck checkPassNumber(Database& db, const QString& number) {
    // An empty number is reported without querying the table.
    if (number.isEmpty())
        return NumberCheck::Empty;
    Table passes(db, PassTables::passes);
    passes.setFilter(Filter::equal(PassTables::passNumber, number));
    return passes.isEmpty() ? NumberCheck::Free : NumberCheck::Taken;
}

bool mayOfferPass(const QString& clientLabel, std::int64_t passMinutes, bool basketHoldsPass) {
    const auto client = ValueText::clientNumberOfLabel(clientLabel);
    // Without a registered client the pass would be sold to nobody.
    return client && *client != ClientTable::anonymousClient && passMinutes == 0 && !basketHoldsPass;
}

void issuePass(Database& db, const PassOffer& offer, const QString& number) {
    // Both checks run before any write, so a refused number leaves the staged row as it was.
    switch (checkPassNumber(db, number)) {
    case NumberCheck::Empty:
        throw DataError(QStringLiteral("Не указан № абонемента"));
    case NumberCheck::Taken:
        throw DataError(numberTakenText);
    case NumberCheck::Free:
        break;
    }
    const auto months = ValueText::tryParseWhole(offer.months);
    if (!months)
        throw DataError(
            QStringLiteral("Срок действия абонемента \"%1\" не является целым числом").arg(offer.months));

    const Clock& clock = db.clock();
    Table staged(db, PassTables::stagedPass);
    Transaction tx(db);
    // One row serves every sale.
    if (staged.isEmpty()) {
        staged.insert();
    } else {
        staged.first();
        staged.edit();
    }
    staged.setField(PassTables::stagedCode, QString());
    staged.setField(PassTables::passNumber, number);
    staged.setField(PassTables::passClient, offer.clientLabel);
    staged.setField(PassTables::passType, offer.typeNumber);
    staged.setField(PassTables::passName, offer.name);
    staged.setField(PassTables::passMinutes, offer.minutes);
    // A new pass starts with its full minutes left.
    staged.setField(PassTables::passLeft, offer.minutes);
    staged.setField(PassTables::passBeds, offer.beds);
    staged.setField(PassTables::passIssued, ValueText::dateTimeText(clock.now()));
    // A type of "3" sold on 31.01 of a non-leap year gives 30.04.
    staged.setField(PassTables::passLastDay, passValidUntil(clock.today(), static_cast<int>(*months)));
    staged.post();
    tx.commit();
}

} // namespace helvant::PassIssue
