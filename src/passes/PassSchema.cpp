/*
 * Defines the four pass tables and the indexes on the sold passes. Sold passes and the staged pass
 * share one field list, and the staged pass adds `Код`.
 */
#include "passes/PassSchema.h"

#include "core/SharedTables.h"
#include "passes/PassTables.h"

namespace helvant {

namespace {

// Every field is stored as text, including the minutes and the dates. Dates are therefore compared
// only after parsing.
std::vector<FieldDef> passFields() {
    using namespace Schema;
    namespace P = PassTables;
    return {text(P::passNumber), text(P::passClient),  text(P::passType),
            text(P::passName),   text(P::passMinutes), text(P::passLeft),
            text(P::passBeds),   text(P::passIssued),  text(P::passLastDay)};
}

} // namespace

SchemaPart passesSchemaPart() {
    using namespace Schema;
    namespace P = PassTables;
    namespace G = GoodsTable;
    // The staged row keeps the field order of a sold pass and adds `Код` last.
    std::vector<FieldDef> staged = passFields();
    staged.push_back(text(P::stagedCode));
    SchemaPart part;
    part.tables = {
        {P::passes, passFields(), false},
        {P::catalogue,
         {text(G::code), alphabetic(G::group), alphabetic(G::itemName), alphabetic(P::typeName),
          text(P::typeMinutes), text(P::typeBeds), text(P::typeMonths), text(P::typeNumber), text(G::barcode),
          text(G::price), text(G::takesDiscount), text(G::byPiece), text(G::added), text(G::inStock)},
         false,
         1,
         true},
        {P::stagedPass, staged, false, 1, true},
        {P::types,
         {text(P::typeNumber), alphabetic(P::typeName), text(P::typeMinutes), text(P::typePrice),
          text(P::typeBeds), text(P::typeMonths), text(P::typeIssued), text(P::typeInUse),
          text(P::typeDiscount)},
         false},
    };
    // The indexes cover the sold passes' number, last day and client label. Look-ups by exact
    // number and the client-label prefix filter both read through these fields.
    part.indexes = {
        index(QStringLiteral("ix_7"), P::passes, {P::passNumber}, 1),
        index(QStringLiteral("ix_8"), P::passes, {P::passLastDay}, 1),
        index(QStringLiteral("ix_9"), P::passes, {P::passClient}, 1),
    };
    return part;
}

} // namespace helvant
