/*
 * Reads one bed's price row from Солярии and builds the two window labels of its panel. The labels
 * take the stored texts as they are and add only the separator and the currency unit.
 */
#include "beds/BedPriceTable.h"

#include "beds/BedPriceSettings.h"
#include "core/Params.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant {

std::optional<BedPriceRow> loadBedPriceRow(Database& db, int bed) {
    Table t(db, BedPriceSettings::kTable);
    if (!t.locate(BedPriceSettings::kNumber, QString::number(bed)))
        return std::nullopt;
    BedPriceRow row;
    row.pricePerMinute = t.field(BedPriceSettings::kMinutePrice);
    row.windowEnabled = ValueText::isYes(t.field(BedPriceSettings::kWindowFlag));
    row.windowStart = t.field(BedPriceSettings::kWindowStart);
    row.windowEnd = t.field(BedPriceSettings::kWindowEnd);
    row.windowPrice = t.field(BedPriceSettings::kWindowPrice);
    return row;
}

BedPanelWindowTexts bedPanelWindowTexts(const BedPriceRow& row, const QString& currencyWord) {
    if (!row.windowEnabled)
        return {};
    // The unit carries two leading spaces, so a stored "10" shows as "10  KZT" or "10  руб.".
    const QString unit = Params::isKzt(currencyWord) ? QStringLiteral("  KZT") : QStringLiteral("  руб.");
    return {row.windowStart + QStringLiteral(" - ") + row.windowEnd, row.windowPrice + unit};
}

} // namespace helvant
