/*
 * Rebuilds the Sale screen's pass catalogue from the pass types marked in use. Each type becomes a
 * goods-like record with a code, a group, a price and a display name.
 */
#include "passes/PassCatalogue.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "passes/PassTables.h"

namespace helvant::PassCatalogue {

void rebuild(Database& db) {
    Table catalogue(db, PassTables::catalogue);
    Table types(db, PassTables::types);
    // A suspended type is not sold.
    types.setFilter(Filter::equal(PassTables::typeInUse, ValueText::yes));
    // Taken once, so every record of one rebuild carries the same added time.
    const QString now = ValueText::dateTimeText(db.clock().now());

    // The removal and every insert are committed together only at the end.
    Transaction tx(db);
    catalogue.removeAll();
    for (types.first(); !types.eof(); types.next()) {
        const QString number = types.field(PassTables::typeNumber);
        const QString name = types.field(PassTables::typeName);
        const QString minutes = types.field(PassTables::typeMinutes);
        const QString beds = types.field(PassTables::typeBeds);
        catalogue.insert();
        // Type 3 gets the code "A3".
        catalogue.setField(GoodsTable::code, QStringLiteral("A") + number);
        catalogue.setField(GoodsTable::group, GoodsGroupTable::passGroup);
        catalogue.setField(GoodsTable::itemName,
                           QStringLiteral("%1. %2 (%3 мин, солярии %4)").arg(number, name, minutes, beds));
        // The type name is stored with its number in front, e.g. "3. Утро", while the number
        // itself is kept in its own field.
        catalogue.setField(PassTables::typeName, number + QStringLiteral(". ") + name);
        catalogue.setField(PassTables::typeMinutes, minutes);
        catalogue.setField(PassTables::typeBeds, beds);
        catalogue.setField(PassTables::typeMonths, types.field(PassTables::typeMonths));
        catalogue.setField(PassTables::typeNumber, number);
        catalogue.setField(GoodsTable::barcode, QString());
        // The price and the discount flag are copied as stored text, without being read as
        // numbers.
        catalogue.setField(GoodsTable::price, types.field(PassTables::typePrice));
        catalogue.setField(GoodsTable::takesDiscount, types.field(PassTables::typeDiscount));
        catalogue.setField(GoodsTable::byPiece, ValueText::yes);
        catalogue.setField(GoodsTable::added, now);
        catalogue.setField(GoodsTable::inStock, QStringLiteral("-")); // passes are not stocked
        catalogue.post();
    }
    tx.commit();
}

} // namespace helvant::PassCatalogue
