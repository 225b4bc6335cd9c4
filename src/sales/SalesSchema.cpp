#include "sales/SalesSchema.h"

#include "sales/DiscountTables.h"

namespace helvant {

SchemaPart salesSchemaPart() {
    using namespace Schema;
    namespace D = DiscountTables;
    SchemaPart part;
    part.tables = {
        {D::kSums, {text(D::kSum)}, false},
        {D::kIntervals, {text(D::kFrom), text(D::kTo), text(D::kDiscount)}, false},
    };
    part.deliver = [](Database& db) {
        insertRow(db, D::kSums, {D::kSum}, {QStringLiteral("0")});
    };
    return part;
}

} // namespace helvant
