/*
 * Takes a sale's pass minutes off the client's pass inside one transaction. When the pass reaches
 * zero, it is detached from the client.
 */
#include "passes/PassDeduction.h"

#include "core/Database.h"
#include "core/Filter.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "passes/PassTables.h"

namespace helvant::PassDeduction {

void deductPass(Database& db, Table& clients, std::int64_t minutesTaken,
                std::optional<std::int64_t> pricedBalance) {
    // This runs before the client is looked at, so a sale that did not use a pass passes here even
    // for a client without one.
    if (minutesTaken == 0)
        return;
    const QString number = clients.field(PassTables::clientPass);
    if (number.isEmpty()) {
        // Priced with a pass that another station has used up since.
        throw DataError(QStringLiteral("У клиента нет абонемента, минуты списать нельзя"),
                        pricedBalance ? DataError::Stale::Changed : DataError::Stale::No);
    }
    if (minutesTaken < 0)
        throw DataError(QStringLiteral("Нельзя списать с абонемента %1 минут").arg(minutesTaken));

    Table passes(db, PassTables::passes);
    passes.setFilter(Filter::equal(PassTables::passNumber, number));
    if (passes.isEmpty())
        throw DataError(QStringLiteral("Абонемент № %1 не найден").arg(number));
    passes.first();
    Transaction tx(db);
    // The balance is read from the record being edited inside the transaction, and any refusal
    // below throws before anything is posted.
    passes.editLatest();
    const std::int64_t left = passes.fieldInt(PassTables::passLeft);
    // If the sale was priced with 30 minutes and the pass now has 10, the sale is refused as
    // Changed, even when 10 would cover it.
    if (pricedBalance && *pricedBalance != left)
        throw DataError(balanceChangedMessage.arg(number).arg(*pricedBalance).arg(left),
                        DataError::Stale::Changed);
    if (minutesTaken > left)
        throw DataError(QStringLiteral("На абонементе № %1 осталось %2 минут, списать %3 нельзя")
                            .arg(number)
                            .arg(left)
                            .arg(minutesTaken));

    passes.setField(PassTables::passLeft, ValueText::wholeText(left - minutesTaken));
    passes.post();
    // With 10 left and 10 taken, 0 is written and `№_абон` is emptied. Both writes land in the
    // same commit.
    if (left == minutesTaken) {
        clients.edit();
        clients.setField(PassTables::clientPass, QString());
        clients.post();
    }
    tx.commit();
}

} // namespace helvant::PassDeduction
