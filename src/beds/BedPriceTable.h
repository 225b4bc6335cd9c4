#pragma once

#include <QString>

#include <optional>

namespace helvant {

class Database;

// The price settings of one bed as stored in `Солярии`.
struct BedPriceRow {
    QString pricePerMinute;     // `Цена минуты`
    bool windowEnabled = false; // `Скидка` is "Да"
    QString windowStart;        // `СкидкаС`, "H:MM"
    QString windowEnd;          // `СкидкаДо`, "H:MM"
    QString windowPrice;        // `СкидкаЦена`
};

// The two bed-panel labels of a bed with a daily window; both empty when the bed has none.
struct BedPanelWindowTexts {
    QString window; // "9:00 - 12:00"
    QString price;  // "10  руб." or "10  KZT"
};

// The price record of one bed (table "Солярии"), found by its number.
std::optional<BedPriceRow> loadBedPriceRow(Database& db, int bed);

// Texts of the window labels on a bed panel; `currencyWord` is the settings' "рубли" or "KZT".
BedPanelWindowTexts bedPanelWindowTexts(const BedPriceRow& row, const QString& currencyWord);

} // namespace helvant
