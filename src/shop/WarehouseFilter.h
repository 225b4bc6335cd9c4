#pragma once

#include "core/Filter.h"

#include <QString>
#include <QStringList>

namespace helvant {

// The warehouse's three ways of narrowing the goods list: by stock, by group, by the beginning of
// the name. They exclude one another: choosing one resets the other two.
class WarehouseFilter {
public:
    enum class Stock { All, InStock, OutOfStock };
    enum class Kind { None, Stock, Group, Search };

    // The stock list's entries, in the order of Stock.
    static QStringList stockTexts();
    // The group list's first entry.
    static inline const QString allGroups = QStringLiteral("Товары во всех группах");

    void chooseStock(Stock stock);
    // An empty group or allGroups shows every group.
    void chooseGroup(const QString& group);
    // An empty text shows everything.
    void search(const QString& text);
    // Every article, with the choices back at their first entries.
    void reset() { *this = WarehouseFilter(); }

    Kind kind() const { return m_kind; }
    Stock stock() const { return m_stock; }
    const QString& group() const { return m_group; }
    const QString& searchText() const { return m_search; }

    // The goods list's filter for the current choice.
    Filter filter() const;

private:
    Kind m_kind = Kind::None;
    Stock m_stock = Stock::All;
    QString m_group;
    QString m_search;
};

} // namespace helvant
