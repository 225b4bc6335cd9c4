/*
 * Declares the three per-bed tables (last-sale record, lamp hours, prices), their indexes on the
 * bed number, and the rows a new database receives, one per bed up to kMaxBeds. The field lists
 * serve both the table definitions and the inserted rows, so each value in deliver sits at the
 * position of its field. The shared-board statements are attached as a step tied to
 * Schema::boardShareSince.
 */
#include "beds/BedSchema.h"

#include "beds/BedPriceSettings.h"
#include "beds/BoardShare.h"
#include "beds/CancelInfo.h"
#include "beds/LampHours.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/SharedTables.h"
#include "core/ValueText.h"

namespace helvant {

namespace {

namespace L = LampHours;
namespace P = BedPriceSettings;
namespace C = CancelInfo;

// The order matters twice: numbered makes the first field a number column, and deliver's values
// follow this order.
const QStringList& lampFields() {
    static const QStringList fields{L::kNumber,   L::kName,        L::kType,       L::kLamps,
                                    L::kResource, L::kLampMinutes, L::kLampHours,  L::kLeft,
                                    L::kReplaced, L::kPredicted,   L::kBedMinutes, L::kBedHours};
    return fields;
}

const QStringList& priceFields() {
    static const QStringList fields{P::kNumber,      P::kMinutePrice, P::kWindowFlag,
                                    P::kWindowStart, P::kWindowEnd,   P::kWindowPrice};
    return fields;
}

const QStringList& cancelFields() {
    static const QStringList fields{C::bed, C::client, C::date, C::sale, C::sum, C::minutes};
    return fields;
}

// The bed number first, as a number; the rest text.
std::vector<FieldDef> numbered(const QStringList& fields) {
    // The list must not be empty: front() is taken without a check.
    std::vector<FieldDef> defs{Schema::number(fields.front())};
    for (qsizetype i = 1; i < fields.size(); ++i)
        defs.push_back(Schema::text(fields[i]));
    return defs;
}

void deliver(Database& db) {
    // Each lamp row takes this date as the day its lamps were replaced, with 800 left of a
    // resource of 800.
    const QString today = db.clock().today().text();
    for (int bed = 1; bed <= kMaxBeds; ++bed) {
        Schema::insertRow(db, L::kTable, lampFields(),
                          {bed, QStringLiteral("Солярий №%1").arg(bed), QStringLiteral("Вертикальный"),
                           QString(), QStringLiteral("800"), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("800"), today, QString(), QStringLiteral("0"),
                           QStringLiteral("0")});
        // Price 15 per minute; the window is off but preset to 9:00–12:00 at 10, so switching it
        // on starts from usable values.
        Schema::insertRow(db, P::kTable, priceFields(),
                          {bed, QStringLiteral("15"), ValueText::no, QStringLiteral("9:00"),
                           QStringLiteral("12:00"), QStringLiteral("10")});
        // The delivered record has an empty date and 0 minutes, so the poll's check for a sale
        // made today never matches it.
        Schema::insertRow(
            db, C::table, cancelFields(),
            {bed, QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    }
}

} // namespace

SchemaPart bedsSchemaPart() {
    using Schema::index;
    SchemaPart part;
    part.tables = {
        {C::table, numbered(cancelFields()), false},
        {L::kTable, numbered(lampFields()), false},
        {P::kTable, numbered(priceFields()), false},
    };
    part.indexes = {
        index(QStringLiteral("ix_13"), L::kTable, {L::kNumber}, 1),
        index(QStringLiteral("ix_14"), P::kTable, {P::kNumber}, 1),
        index(QStringLiteral("ix_15"), C::table, {C::bed}, 1),
    };
    part.deliver = deliver;
    part.steps = {{Schema::boardShareSince, BoardShare::schemaStatements}};
    return part;
}

} // namespace helvant
