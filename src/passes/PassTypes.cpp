/*
 * Validates and stores new pass types, and flips the in-use and discount flags of the current
 * type. Each change is posted inside a transaction that also rebuilds the pass catalogue before
 * commit, so the table and the catalogue change together. After commit, the caller's `types`
 * cursor is refreshed; for a new type it is also moved onto that type. addPassType throws rather
 * than store a type that canAdd refuses. The two caption helpers read the current row's flags, so
 * each button names the change its toggle would make.
 */
#include "passes/PassTypes.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/NumberRule.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "passes/PassCatalogue.h"
#include "passes/PassTables.h"

#include <QStringList>

#include <algorithm>

namespace helvant::PassTypes {

namespace {

// The stored form of a typed whole number: " 0100" is stored as "100".
QString wholeText(const QString& typed) {
    // Expects text that already passed the typed-whole check, as canAdd ensures for minutes and
    // price; " 0100" parses to 100 and is stored as "100".
    return ValueText::wholeText(*ValueText::tryParseTypedWhole(typed));
}

bool numberTaken(Database& db, const QString& number) {
    // A cursor of its own, so filtering it leaves the caller's list and its filter untouched; any
    // row left after the filter means the number is held.
    Table types(db, PassTables::types);
    types.setFilter(Filter::equal(PassTables::typeNumber, number));
    return !types.isEmpty();
}

// Writes the current type's flag, rebuilds the catalogue and reads the list again.
void setFlag(Database& db, Table& types, const QString& field, bool on) {
    Transaction tx(db);
    types.edit();
    types.setField(field, ValueText::flagText(on));
    types.post();
    PassCatalogue::rebuild(db);
    tx.commit();
    // Read again after commit, so the list shows the flag just stored.
    types.refresh();
}

} // namespace

bool canAdd(const NewPassType& type) {
    if (type.name.isEmpty() || type.minutes.isEmpty() || type.price.isEmpty() || type.beds.isEmpty())
        return false;
    if (!NumberRules::passMinutes().accept(type.minutes) || !NumberRules::passPrice().accept(type.price))
        return false;
    if (!type.unlimited && (type.months < 1 || type.months > PassTables::maxMonths))
        return false;
    return std::all_of(type.beds.begin(), type.beds.end(),
                       [](int bed) { return bed >= 1 && bed <= AppContext::kMaxBeds; });
}

// Taken by value, so sorting and dropping duplicates leave the caller's list alone; {10, 2, 2, 1}
// becomes "1,2,10", and an empty list gives an empty string.
QString bedListText(QList<int> beds) {
    std::sort(beds.begin(), beds.end());
    beds.erase(std::unique(beds.begin(), beds.end()), beds.end());
    QStringList parts;
    for (int bed : beds)
        parts << QString::number(bed);
    return parts.join(QLatin1Char(','));
}

void showUnusedTypes(Table& types, bool show) {
    if (show)
        types.clearFilter();
    else
        types.setFilter(Filter::equal(PassTables::typeInUse, ValueText::yes));
}

QString addPassType(Database& db, Table& types, const NewPassType& type) {
    if (!canAdd(type))
        throw DataError(QStringLiteral("Тип абонемента не заполнен"));

    Transaction tx(db);
    Table all(db, PassTables::types);
    const int rows = all.recordCount();
    QString number;
    all.first();
    // A table whose only row has no number holds a blank first row: that row is edited into type 1
    // instead of a second row being added.
    if (rows == 1 && all.field(PassTables::typeNumber).isEmpty()) {
        number = QStringLiteral("1");
        all.edit();
    } else {
        // Types are never deleted, so rows + 1 is free; data from elsewhere may still hold it,
        // and two types with one number would mix up their sales.
        int next = rows + 1;
        // With 5 rows and a stray row already numbered 6, 6 is taken, so the new type gets 7.
        while (numberTaken(db, QString::number(next)))
            ++next;
        number = QString::number(next);
        all.insert();
    }
    all.setField(PassTables::typeNumber, number);
    all.setField(PassTables::typeName, type.name);
    all.setField(PassTables::typeMinutes, wholeText(type.minutes));
    all.setField(PassTables::typePrice, wholeText(type.price));
    all.setField(PassTables::typeBeds, bedListText(type.beds));
    // An unlimited type is stored with the maximum month count, so a reader needs no separate flag
    // for it.
    all.setField(PassTables::typeMonths,
                 QString::number(type.unlimited ? PassTables::maxMonths : type.months));
    all.setField(PassTables::typeIssued, QStringLiteral("0"));
    // In use at once, so the catalogue rebuilt below offers the new type.
    all.setField(PassTables::typeInUse, ValueText::yes);
    all.post();
    PassCatalogue::rebuild(db);
    tx.commit();

    types.refresh();
    // The new type is in use, so it is visible under either list filter and locate can find it.
    types.locate(PassTables::typeNumber, number);
    return number;
}

void toggleIssue(Database& db, Table& types) {
    // The flag is read from the current row before setFlag edits that same row.
    setFlag(db, types, PassTables::typeInUse, !ValueText::isYes(types.field(PassTables::typeInUse)));
}

void togglePassDiscount(Database& db, Table& types) {
    setFlag(db, types, PassTables::typeDiscount, !ValueText::isYes(types.field(PassTables::typeDiscount)));
}

QString issueButtonText(const Table& types) {
    return ValueText::isYes(types.field(PassTables::typeInUse)) ? suspendIssueText : resumeIssueText;
}

QString discountButtonText(const Table& types) {
    return ValueText::isYes(types.field(PassTables::typeDiscount)) ? dropDiscountText : grantDiscountText;
}

} // namespace helvant::PassTypes
