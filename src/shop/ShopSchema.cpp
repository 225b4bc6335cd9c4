/*
 * Builds the shop's part of the database schema: the movement log, the goods groups and the goods
 * tables with their fields, an index on the log's date and one on the goods barcode, and a deliver
 * step that inserts the passes group into the groups table.
 */
#include "shop/ShopSchema.h"

#include "shop/ShopTables.h"

namespace helvant {

SchemaPart shopSchemaPart() {
    using namespace Schema;
    namespace G = ShopTables::Goods;
    namespace M = ShopTables::Movements;
    SchemaPart part;
    part.tables = {
        {ShopTables::movements,
         {text(M::date), text(M::time), text(M::code), text(M::name), text(M::action), text(M::quantity),
          text(M::admin)},
         false},
        {ShopTables::groups, {alphabetic(ShopTables::Groups::name)}, false},
        {ShopTables::goods,
         {number(G::code), alphabetic(G::group), alphabetic(G::name), text(G::price), text(G::inStock),
          text(G::sold), text(G::takesDiscount), text(G::barcode), text(G::byPiece), text(G::added)},
         true},
    };
    part.indexes = {
        index(QStringLiteral("ix_5"), ShopTables::movements, {M::date}, 1),
        index(QStringLiteral("ix_12"), ShopTables::goods, {G::barcode}, 1),
    };
    part.deliver = [](Database& db) {
        insertRow(db, ShopTables::groups, {ShopTables::Groups::name}, {ShopTables::passGroup});
    };
    return part;
}

} // namespace helvant
