/*
 * Declares the sales part of the database schema: the cumulative discount's control sums, the
 * interval discounts, and a sale counters table with a unique index on its date field. The
 * counters table, its fields, its index and its seeding step all carry the same stationsSince
 * value. A new database gets one control sum, "0", through deliver.
 */
#include "sales/SalesSchema.h"

#include "sales/DiscountTables.h"
#include "sales/SaleNumber.h"

namespace helvant {

SchemaPart salesSchemaPart() {
    using namespace Schema;
    namespace D = DiscountTables;
    SchemaPart part;
    part.tables = {
        {D::kSums, {text(D::kSum)}, false},
        {D::kIntervals, {text(D::kFrom), text(D::kTo), text(D::kDiscount)}, false},
        {SaleCounterTable::name,
         {text(SaleCounterTable::date), number(SaleCounterTable::last)},
         false,
         stationsSince},
    };
    // Each field of the counters table gets the table's own since value. The loop relies on that
    // table staying last in the list, because it uses back().
    for (FieldDef& f : part.tables.back().fields)
        f.since = stationsSince;
    part.indexes = {uniqueIndex(QStringLiteral("ix_sale_counters"), SaleCounterTable::name,
                                {SaleCounterTable::date}, stationsSince)};
    part.steps = {{stationsSince, seedSaleCounters}};
    part.deliver = [](Database& db) {
        insertRow(db, D::kSums, {D::kSum}, {QStringLiteral("0")});
    };
    return part;
}

} // namespace helvant
