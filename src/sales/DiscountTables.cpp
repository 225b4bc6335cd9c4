/*
 * Reads and rewrites the control sums table and the intervals table of the cumulative discount.
 * Adding or deleting a sum first reads the stored sums, then computes the new list. rewrite then
 * replaces both tables inside one transaction and rebuilds every interval with discount "0".
 * setIntervalDiscount edits a single interval row. load reads both tables for effectiveDiscountOf.
 */
#include "sales/DiscountTables.h"

#include "core/Database.h"
#include "core/Table.h"
#include "sales/Pricing.h"
#include "sales/PricingValidation.h"

namespace helvant::DiscountTables {

namespace {

// Gives the sums in table order, which is ascending only because every rewrite writes them in
// sorted or stored order.
QStringList storedSums(Database& db) {
    QStringList sums;
    Table t(db, kSums);
    for (t.first(); !t.eof(); t.next())
        sums << t.field(kSum);
    return sums;
}

// Removes every row of both tables before writing, so any discounts set on intervals earlier are
// lost and become "0".
void rewrite(Database& db, const std::vector<std::int64_t>& sums) {
    Table s(db, kSums);
    s.removeAll();
    for (std::int64_t v : sums) {
        s.insert();
        s.setField(kSum, QString::number(v));
        s.post();
    }
    Table i(db, kIntervals);
    i.removeAll();
    for (const auto& row : PricingValidation::rebuildIntervals(sums)) {
        i.insert();
        i.setField(kFrom, row.from);
        i.setField(kTo, row.to);
        i.setField(kDiscount, row.discount);
        i.post();
    }
}

// Each text is read and cut to a whole number, so a stored fractional sum loses its fraction when
// the table is rewritten.
std::vector<std::int64_t> wholeSums(const QStringList& texts) {
    std::vector<std::int64_t> sums;
    for (const QString& t : texts)
        sums.push_back(Decimal::parse(t).toInteger());
    return sums;
}

} // namespace

Cumulative load(Database& db) {
    Cumulative c;
    for (const QString& s : storedSums(db))
        c.sums.push_back(Decimal::parse(s));
    Table t(db, kIntervals);
    for (t.first(); !t.eof(); t.next())
        c.discounts.push_back(Decimal::parseOrZero(t.field(kDiscount)));
    return c;
}

Decimal effectiveDiscountOf(Database& db, const QString& personalDiscount, const QString& spent,
                            std::int64_t clientNumber) {
    const Cumulative c = load(db);
    return effectiveDiscount(personalDiscount, spent, clientNumber, c.sums, c.discounts);
}

void addControlSum(Database& db, std::int64_t sum) {
    Transaction tx(db);
    const QStringList stored = storedSums(db);
    rewrite(db, PricingValidation::addControlSum(std::vector<QString>(stored.begin(), stored.end()), sum));
    tx.commit();
}

// The match is exact text, so "500" does not remove a stored "500,00". The sum "0", or a sum not
// stored, gives false with nothing written.
bool deleteControlSum(Database& db, const QString& sum) {
    if (!PricingValidation::canDeleteControlSum(sum))
        return false;
    Transaction tx(db);
    QStringList stored = storedSums(db);
    if (!stored.removeOne(sum))
        return false;
    rewrite(db, wholeSums(stored));
    tx.commit();
    return true;
}

// The typed text is checked before the table is opened. The 0-based interval maps to record
// interval + 1, and a negative index or one at or past the row count gives false.
bool setIntervalDiscount(Database& db, int interval, const QString& typed) {
    const auto text = PricingValidation::intervalDiscountText(typed);
    if (!text)
        return false;
    Table t(db, kIntervals);
    t.first();
    if (interval < 0 || interval >= t.recordCount())
        return false;
    t.moveTo(interval + 1);
    t.edit();
    t.setField(kDiscount, *text);
    t.post();
    return true;
}

} // namespace helvant::DiscountTables
