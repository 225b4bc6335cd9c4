#include "beds/BedPriceTable.h"

#include "core/Params.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant {

std::optional<BedPriceRow> loadBedPriceRow(Database& db, int bed) {
    Table t(db, QStringLiteral("Солярии"));
    if (!t.locate(QStringLiteral("№"), QString::number(bed)))
        return std::nullopt;
    BedPriceRow row;
    row.pricePerMinute = t.field(QStringLiteral("Цена минуты"));
    row.windowEnabled = ValueText::isYes(t.field(QStringLiteral("Скидка")));
    row.windowStart = t.field(QStringLiteral("СкидкаС"));
    row.windowEnd = t.field(QStringLiteral("СкидкаДо"));
    row.windowPrice = t.field(QStringLiteral("СкидкаЦена"));
    return row;
}

BedPanelWindowTexts bedPanelWindowTexts(const BedPriceRow& row, const QString& currencyWord) {
    if (!row.windowEnabled)
        return {};
    const QString unit = Params::isKzt(currencyWord) ? QStringLiteral("  KZT") : QStringLiteral("  руб.");
    return {row.windowStart + QStringLiteral(" - ") + row.windowEnd, row.windowPrice + unit};
}

} // namespace helvant
