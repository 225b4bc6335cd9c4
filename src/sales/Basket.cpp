/*
 * Keeps the basket of the sale being assembled in a database table, addressed by 1-based row. Row
 * 1 holds the session line, and the rows after it are goods lines and lines whose code starts with
 * the pass prefix. Each line stores a price, a discounted price or the no-discount mark, a
 * quantity and a sum text. The sum is recomputed from the quantity and the unit price that applies
 * whenever a line is added or its quantity changes. reset must run before setSessionLine, which
 * needs the session code on row 1. kindAt sorts rows by position and code, and the edit and
 * removal methods use it so that they touch goods lines only.
 */
#include "sales/Basket.h"

#include "core/Database.h"
#include "core/NumberRule.h"
#include "core/SaleTables.h"
#include "core/SharedTables.h"
#include "core/ValueText.h"

namespace helvant {

namespace F = SaleTables::Basket;

// Reads the current record of the goods table. The discount and piece flags are true only when
// ValueText::isYes accepts the stored text, so any other text counts as no.
GoodsItem GoodsItem::fromRecord(const Table& goods) {
    GoodsItem item;
    item.code = goods.field(GoodsTable::code);
    item.name = goods.field(GoodsTable::itemName);
    item.priceText = goods.field(GoodsTable::price);
    item.takesDiscount = ValueText::isYes(goods.field(GoodsTable::takesDiscount));
    item.piece = ValueText::isYes(goods.field(QStringLiteral("ШтучныйТовар")));
    return item;
}

// Gives nothing when the quantity rule rejects the text, where positiveQuantity throws instead; an
// accepted quantity times the unit is cut to kopecks by goodsLineSum.
std::optional<Decimal> quantitySum(const QString& quantityText, const Decimal& unit) {
    const auto quantity = NumberRules::quantity().accept(quantityText);
    if (!quantity)
        return std::nullopt;
    return goodsLineSum(*quantity, unit);
}

namespace {

// The throwing form of quantitySum's check, used where a rejected quantity must stop the write
// before the table is touched; the message quotes the typed text and the rule's own message.
Decimal positiveQuantity(const QString& text) {
    const auto q = NumberRules::quantity().accept(text);
    if (!q)
        throw NumberFormatError(
            QStringLiteral("Количество «%1»: %2").arg(text, NumberRules::quantity().message()).toStdString());
    return *q;
}

} // namespace

Basket::Basket(Database& db) : m_db(db), m_table(db, SaleTables::basket) {}

// The discount only decides how the discounted price starts: the no-discount mark at zero
// discount, "0" otherwise. Emptying and reinserting run in one transaction that is committed only
// after the new session row is posted.
void Basket::reset(const Decimal& discount) {
    Transaction tx(m_db);
    m_table.clearFilter();
    m_table.removeAll();
    m_table.insert();
    m_table.setField(F::code, SaleTables::sessionCode);
    m_table.setField(F::name, QStringLiteral("Загар в солярии №1"));
    m_table.setField(F::quantity, QStringLiteral("0"));
    m_table.setField(F::price, QStringLiteral("0"));
    m_table.setField(F::discountedPrice, discount.isZero() ? SaleTables::noDiscount : QStringLiteral("0"));
    m_table.setField(F::sum, QStringLiteral("0"));
    m_table.post();
    tx.commit();
}

// Overwrites row 1 only and throws DataError when the basket is empty or row 1 lacks the session
// code, as before the first reset. With no discounted price the no-discount mark is stored.
void Basket::setSessionLine(const SessionLine& line) {
    m_table.first();
    if (m_table.eof() || m_table.field(F::code) != SaleTables::sessionCode)
        throw DataError(QStringLiteral("В корзине нет строки сеанса"));
    m_table.edit();
    m_table.setField(F::name, QStringLiteral("Загар в солярии №%1").arg(line.bed));
    m_table.setField(F::quantity, ValueText::wholeText(line.paidMinutes));
    m_table.setField(F::price, formatAmount(line.price));
    m_table.setField(F::discountedPrice,
                     line.discounted ? formatAmount(*line.discounted) : SaleTables::noDiscount);
    m_table.setField(F::sum, formatAmount(line.sum));
    m_table.post();
}

// Only row 1 can be the session line; a session code on any other row counts as goods. A code with
// the pass prefix is a pass line on any row, and everything else is goods.
Basket::LineKind Basket::kindAt(int row) const {
    const QString code = m_table.fieldAt(row, F::code);
    if (row == 1 && code == SaleTables::sessionCode)
        return LineKind::Session;
    if (code.startsWith(SaleTables::passCodePrefix))
        return LineKind::Pass;
    return LineKind::Goods;
}

bool Basket::hasPassLine() const {
    const int n = lineCount();
    for (int row = 1; row <= n; ++row)
        if (kindAt(row) == LineKind::Pass)
            return true;
    return false;
}

// parseOrZero makes an empty or unreadable sum count as 0 instead of failing the total.
Decimal Basket::total() const {
    Decimal sum;
    const int n = lineCount();
    for (int row = 1; row <= n; ++row)
        sum += Decimal::parseOrZero(m_table.fieldAt(row, F::sum));
    return sum;
}

// On a match the found record becomes current, which addGoods relies on when it reads and edits
// that record.
bool Basket::locateCode(const QString& code) {
    return m_table.locate(F::code, code);
}

// Works on the current record, so callers position the table first: addGoods through locateCode,
// and entryForLine through moveTo.
Decimal Basket::unitOfCurrentLine() const {
    if (ValueText::isYes(m_table.field(F::takesDiscount)))
        return Decimal::parse(m_table.field(F::discountedPrice));
    return Decimal::parse(m_table.field(F::price));
}

Basket::AddResult Basket::addGoods(const GoodsItem& item, const Decimal& discount) {
    // A match on record 1 is treated as no match, so an item whose code equals the session line's
    // never edits the session line and falls through to insert.
    if (locateCode(item.code) && m_table.recordNumber() != 1) {
        if (!item.piece)
            return AddResult::AlreadyThere;
        // Example: a stored quantity "2" becomes 3, and at a unit price of 12,50 the sum becomes
        // 37,50.
        const std::int64_t quantity = ValueText::parseWhole(m_table.field(F::quantity)) + 1;
        const Decimal sum = goodsLineSum(Decimal(quantity), unitOfCurrentLine());
        m_table.edit();
        m_table.setField(F::quantity, ValueText::wholeText(quantity));
        m_table.setField(F::sum, formatAmount(sum));
        m_table.post();
        return AddResult::Incremented;
    }
    // Measured goods never get a line here; the caller shows the quantity dialog and then calls
    // addMeasured.
    if (!item.piece)
        return AddResult::AskQuantity;
    const GoodsUnitPrice unit = goodsUnitPrice(item.priceText, item.takesDiscount, discount);
    m_table.insert();
    m_table.setField(F::code, item.code);
    m_table.setField(F::name, item.name);
    m_table.setField(F::price, item.priceText);
    m_table.setField(F::quantity, QStringLiteral("1"));
    m_table.setField(F::takesDiscount, ValueText::flagText(item.takesDiscount));
    m_table.setField(F::discountedPrice, unit.discountedText());
    // For an item without the discount, the sum is the stored price text itself, so its formatting
    // is kept as stored.
    m_table.setField(F::sum, goodsFirstUnitSumText(unit));
    m_table.post();
    return AddResult::Added;
}

// Static and table-free: it builds the dialog's fields from the item alone, with the quantity
// starting at "1".
QuantityEntry Basket::entryForItem(const GoodsItem& item, const Decimal& discount) {
    const GoodsUnitPrice unit = goodsUnitPrice(item.priceText, item.takesDiscount, discount);
    return {item.code,       item.name,          item.priceText, unit.discountedText(),
            unit.applying(), QStringLiteral("1")};
}

// The quantity is checked before insert, so a rejected text leaves the table unchanged. No check
// is made for a line of the same code.
void Basket::addMeasured(const GoodsItem& item, const QString& quantityText, const Decimal& discount) {
    const Decimal quantity = positiveQuantity(quantityText);
    const GoodsUnitPrice unit = goodsUnitPrice(item.priceText, item.takesDiscount, discount);
    m_table.insert();
    m_table.setField(F::code, item.code);
    m_table.setField(F::name, item.name);
    m_table.setField(F::price, item.priceText);
    m_table.setField(F::quantity, formatAmount(quantity));
    m_table.setField(F::takesDiscount, ValueText::flagText(item.takesDiscount));
    m_table.setField(F::discountedPrice, unit.discountedText());
    m_table.setField(F::sum, formatAmount(goodsLineSum(quantity, unit.applying())));
    m_table.post();
}

// m_table is mutable, so this const method can move the current record to the row. The discounted
// text is shown only for a line that takes the discount.
std::optional<QuantityEntry> Basket::entryForLine(int row) const {
    if (row < 1 || row > lineCount() || kindAt(row) != LineKind::Goods)
        return std::nullopt;
    m_table.moveTo(row);
    const bool discounted = ValueText::isYes(m_table.field(F::takesDiscount));
    return QuantityEntry{
        m_table.field(F::code),  m_table.field(F::name),
        m_table.field(F::price), discounted ? m_table.field(F::discountedPrice) : SaleTables::noDiscount,
        unitOfCurrentLine(),     m_table.field(F::quantity)};
}

// An out-of-range or non-goods row is ignored silently, whereas a rejected quantity throws before
// any edit. The sum uses the unit read into the entry.
void Basket::changeQuantity(int row, const QString& quantityText) {
    const auto entry = entryForLine(row);
    if (!entry)
        return;
    const Decimal quantity = positiveQuantity(quantityText);
    m_table.moveTo(row);
    m_table.edit();
    m_table.setField(F::quantity, formatAmount(quantity));
    m_table.setField(F::sum, formatAmount(goodsLineSum(quantity, entry->unit)));
    m_table.post();
}

// The sum is the pass's sale price as it stands, not cut to kopecks. Whether a pass line already
// exists is not checked here.
void Basket::addPassLine(const QString& code, const QString& name, const QString& priceText,
                         const QString& flag, const PassSalePrice& price) {
    m_table.insert();
    m_table.setField(F::code, code);
    m_table.setField(F::name, name);
    m_table.setField(F::price, priceText);
    m_table.setField(F::quantity, QStringLiteral("1"));
    m_table.setField(F::takesDiscount, flag);
    m_table.setField(F::discountedPrice, price.discountedText());
    m_table.setField(F::sum, formatAmount(price.price));
    m_table.post();
}

// Gives false, and deletes nothing, for the session line, a pass line or a row outside
// 1..lineCount.
bool Basket::removeLine(int row) {
    if (row < 1 || row > lineCount() || kindAt(row) != LineKind::Goods)
        return false;
    m_table.moveTo(row);
    m_table.remove();
    return true;
}

void Basket::removeGoods() {
    Transaction tx(m_db);
    // Walks from the last row upward, so that deleting a row cannot shift a row that has not yet
    // been visited.
    for (int row = lineCount(); row >= 1; --row)
        if (kindAt(row) == LineKind::Goods) {
            m_table.moveTo(row);
            m_table.remove();
        }
    tx.commit();
}

} // namespace helvant
