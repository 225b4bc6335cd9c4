#pragma once

#include "core/Decimal.h"
#include "core/Table.h"
#include "sales/Pricing.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace helvant {

class Database;

// A shop item as the basket takes it from the goods list.
struct GoodsItem {
    QString code;
    QString name;
    QString priceText;          // `Цена` as stored
    bool takesDiscount = false; // `Со_скидкой` is "Да"
    bool piece = false;         // `ШтучныйТовар` is "Да": sold by the piece

    // The current record of a goods list (`Список товаров` or the pass catalogue).
    static GoodsItem fromRecord(const Table& goods);
};

// What the quantity dialog shows for one item or basket line.
struct QuantityEntry {
    QString code;
    QString name;
    QString priceText;
    QString discountedText; // the discounted unit price, or "-"
    Decimal unit;           // the price a quantity is summed with
    QString quantity;       // what the quantity field starts with
};

// The sum of a typed quantity at `unit`, cut to kopecks; nothing when the text is not a number
// above 0 (a sale of no or negative goods is refused).
std::optional<Decimal> quantitySum(const QString& quantityText, const Decimal& unit);

// The basket of the sale being assembled (table `Продажа`). The session line is always the
// first line; at most one pass line follows somewhere; the rest are goods. Rows are 1-based.
class Basket {
public:
    explicit Basket(Database& db);

    Table& table() { return m_table; }

    enum class LineKind { Session, Goods, Pass };

    // Empties the basket and puts in the session line of no minutes.
    void reset(const Decimal& discount);

    struct SessionLine {
        int bed = 1;
        std::int64_t paidMinutes = 0;
        Decimal price;                     // the effective price of a minute
        std::optional<Decimal> discounted; // shown only when the client has a discount
        Decimal sum;
    };
    void setSessionLine(const SessionLine& line);

    int lineCount() const { return m_table.recordCount(); }
    LineKind kindAt(int row) const;
    bool hasPassLine() const;
    // The sum of every line's `Сумма`.
    Decimal total() const;

    enum class AddResult {
        Added,        // a new line of one piece
        Incremented,  // one more piece on the item's line
        AskQuantity,  // measured goods: the quantity dialog decides
        AlreadyThere, // measured goods already in the basket: nothing happens
    };
    AddResult addGoods(const GoodsItem& item, const Decimal& discount);
    // The quantity dialog's entry for an item about to be added.
    static QuantityEntry entryForItem(const GoodsItem& item, const Decimal& discount);
    // A new line of measured goods. Throws NumberFormatError for a quantity that is not above 0.
    void addMeasured(const GoodsItem& item, const QString& quantityText, const Decimal& discount);

    // The quantity dialog's entry for a goods line; nothing for the session line or a pass line.
    std::optional<QuantityEntry> entryForLine(int row) const;
    // Writes a new quantity and sum into a goods line. Throws NumberFormatError for a quantity
    // that is not above 0.
    void changeQuantity(int row, const QString& quantityText);

    // The pass line of a pass being sold: code "A" + type, one piece at the pass's sale price.
    void addPassLine(const QString& code, const QString& name, const QString& priceText, const QString& flag,
                     const PassSalePrice& price);

    // Deletes a goods line; the session line and a pass line stay (false).
    bool removeLine(int row);
    // Deletes every goods line.
    void removeGoods();

private:
    bool locateCode(const QString& code);
    Decimal unitOfCurrentLine() const;

    Database& m_db;
    mutable Table m_table;
};

} // namespace helvant
