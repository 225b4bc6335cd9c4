/*
 * Tests the shop's catalogue logic without any window. WarehouseFilter builds the goods filter,
 * and GoodsCatalogue's static functions decide button captions and states and change the goods and
 * groups tables. Each test adds groups and articles through ShopFixture helpers, acts on ctx.goods
 * or the database, and reads the tables back with rows(), which joins each record's fields with
 * "|". Calls that act on the current article come after select() names that article.
 */
#include "shop/GoodsCatalogue.h"
#include "shop/StockChange.h"
#include "shop/WarehouseFilter.h"

#include "core/DataError.h"

#include "ShopFixture.h"
#include "support/Printers.h"

using namespace helvant;

namespace helvant {
// Lets gtest print a ButtonState in failure messages as its quoted caption followed by enabled or
// disabled.
inline void PrintTo(const ButtonState& s, std::ostream* os) {
    *os << '"' << s.caption.toStdString() << (s.enabled ? "\" enabled" : "\" disabled");
}
} // namespace helvant

namespace {

class CatalogueTest : public ShopFixture {};

using Stock = WarehouseFilter::Stock;

// Covers which articles each stock, search and group choice lists, and that each choice resets the
// other two.
TEST_F(CatalogueTest, FiltersExcludeOneAnotherAndCompareStockAsANumber) {
    addGroup("Кремы");
    addGroup("Масла");
    addArticle("Кремы", "Крем дневной", "2,5");
    addArticle("Кремы", "КРЕМ ночной", "0");
    addArticle("Масла", "Масло кремовое", "-1");
    addArticle("Масла", "Скраб", "10");
    addArticle("Масла", "Пробник", "0,0");
    addArticle("Масла", "Без остатка", "");

    // Applies the filter to ctx.goods and returns the names it lists.
    const auto show = [&](const WarehouseFilter& f) {
        ctx.goods.setFilter(f.filter());
        return listed();
    };
    WarehouseFilter f;
    // All cases share one filter and run in order, so each case starts from the choice made by the
    // case before it.
    const struct {
        std::function<void()> choose;
        QStringList expected;
        const char* why;
    } cases[] = {
        {[&] { f.chooseStock(Stock::InStock); },
         {u("Крем дневной"), u("Скраб")},
         "fractions count, below 0 not"},
        {[&] { f.chooseStock(Stock::OutOfStock); },
         {u("КРЕМ ночной"), u("Пробник")},
         "0,0 is none too; an empty stock is no number"},
        {[&] { f.chooseStock(Stock::All); },
         {u("Крем дневной"), u("КРЕМ ночной"), u("Масло кремовое"), u("Скраб"), u("Пробник"),
          u("Без остатка")},
         "all"},
        {[&] { f.search(u("крем")); },
         {u("Крем дневной"), u("КРЕМ ночной")},
         "Cyrillic case ignored, prefix only"},
        {[&] { f.chooseGroup(u("Масла")); },
         {u("Масло кремовое"), u("Скраб"), u("Пробник"), u("Без остатка")},
         "a group after a search shows exactly the group"},
        {[&] { f.chooseGroup(WarehouseFilter::allGroups); },
         {u("Крем дневной"), u("КРЕМ ночной"), u("Масло кремовое"), u("Скраб"), u("Пробник"),
          u("Без остатка")},
         "every group"},
        {[&] { f.search(u("%")); }, {}, "a percent sign is a literal"},
    };
    // With stock in-stock, only values numerically above zero are listed: 2,5 is, -1 is not. With
    // out-of-stock, "0" and "0,0" are listed and an empty stock is not. The search "крем" matches
    // "КРЕМ ночной" but not "Масло кремовое", so it ignores Cyrillic case and matches only at the
    // start of a name. "%" lists nothing, so it is not a wildcard.
    for (const auto& c : cases) {
        c.choose();
        EXPECT_EQ(show(f), c.expected) << c.why;
    }

    // Each choice resets the other two.
    f.search(u("кр"));
    f.chooseGroup(u("Кремы"));
    EXPECT_EQ(f.kind(), WarehouseFilter::Kind::Group);
    EXPECT_EQ(f.searchText(), QString());
    EXPECT_EQ(f.stock(), Stock::All);
    f.chooseStock(Stock::InStock);
    EXPECT_EQ(f.group(), QString());
    f.search(u("кр"));
    EXPECT_EQ(f.stock(), Stock::All);
    EXPECT_EQ(f.kind(), WarehouseFilter::Kind::Search);
}

// Groups come in the order they were added, and the pass group is left out.
TEST_F(CatalogueTest, GroupListsLeaveOutThePassGroupInTableOrder) {
    addGroup("Масла");
    addGroup("Кремы");
    // The delivered database holds "Абонементы" already.
    EXPECT_EQ(GoodsCatalogue::groupNames(db()), (QStringList{u("Масла"), u("Кремы")}));
}

// Typed prices are cut, not rounded, to kopecks: 19,999 becomes 19,99 and 12,349 becomes 12,34.
// 0,005 is above zero, so it is accepted but stored as 0. A point is accepted and stored as a
// comma.
TEST_F(CatalogueTest, PriceIsTakenAboveZeroAndCutToKopecks) {
    addGroup("Кремы");
    addArticle("Кремы", "Крем");
    const struct {
        const char* typed;
        bool enabled;
        const char* stored;
    } cases[] = {
        {"0,005", true, "0"},           {"19,999", true, "19,99"},
        {"12,349", true, "12,34"},      {"7.5", true, "7,5"},
        {"0", false, nullptr},          {"0,00", false, nullptr},
        {"-5", false, nullptr},         {"12,3,4", false, nullptr},
        {"abc", false, nullptr},        {"", false, nullptr},
        {"99999,99", true, "99999,99"}, {"100000", false, nullptr}, // the field's 8 characters
        {"1E+10000", false, nullptr},
    };
    // Every rejected text also makes changePrice throw, so the button state and the change agree.
    // Крем is selected again before each case.
    for (const auto& c : cases) {
        const ButtonState state = GoodsCatalogue::priceButton(u(c.typed));
        EXPECT_EQ(state.enabled, c.enabled) << c.typed;
        EXPECT_EQ(state.caption, c.enabled ? u("Изменить цену") : u("Сначала введите цену")) << c.typed;
        select("Крем");
        if (c.enabled) {
            EXPECT_EQ(GoodsCatalogue::changePrice(ctx.goods, u(c.typed)), u(c.stored));
            // The goods table holds a single row carrying the new price.
            EXPECT_EQ(rows(ShopTables::goods, {ShopTables::Goods::price}), QStringList{u(c.stored)})
                << c.typed;
        } else {
            EXPECT_THROW(GoodsCatalogue::changePrice(ctx.goods, u(c.typed)), NumberFormatError) << c.typed;
        }
    }
}

// With the discount on, the caption offers to switch it off, and the other way round. Two switches
// bring back "Да".
TEST_F(CatalogueTest, BarcodeAndDiscountFlagAreStoredAndShown) {
    addGroup("Кремы");
    addArticle("Кремы", "Крем", "1", "Да", "4600000000017");
    select("Крем");
    EXPECT_EQ(GoodsCatalogue::articlePanel(ctx.goods).discountCaption, u("Не предоставлять скидку"));
    GoodsCatalogue::switchDiscount(ctx.goods);
    EXPECT_EQ(GoodsCatalogue::articlePanel(ctx.goods).discountCaption, u("Предоставлять скидку"));
    GoodsCatalogue::switchDiscount(ctx.goods);
    // An empty barcode replaces the stored one.
    GoodsCatalogue::changeBarcode(ctx.goods, QString());
    EXPECT_EQ(rows(ShopTables::goods, {ShopTables::Goods::takesDiscount, ShopTables::Goods::barcode}),
              QStringList{u("Да|")})
        << "an empty barcode is stored too";
}

// Removing is refused while the stock is above zero, and the caption gives the stock.
TEST_F(CatalogueTest, AnArticleGoesOnlyWithStockExactlyZero) {
    addGroup("Кремы");
    const QString cream = addArticle("Кремы", "Крем", "2,5");
    addArticle("Кремы", "Пробник", "0,0");
    select("Крем");
    EXPECT_EQ(GoodsCatalogue::articlePanel(ctx.goods).remove, (ButtonState{u("В наличии 2,5 шт."), false}));
    EXPECT_EQ(GoodsCatalogue::removeArticle(ctx.goods),
              (ButtonState{u("В наличии 2,5 шт., сначала спишите их"), false}));
    select("Пробник");
    // Unlike the out-of-stock filter, removal refuses 0,0. A returned state means a refusal, and
    // the record count stays at 2.
    EXPECT_TRUE(GoodsCatalogue::removeArticle(ctx.goods).has_value()) << "0,0 is not the text \"0\"";
    EXPECT_EQ(ctx.goods.recordCount(), 2);

    // Writing off the whole 2,5 through StockChange makes Крем removable. nullopt means the
    // article was removed.
    StockChange::apply(ctx, cream, StockChange::Action::WriteOff, u("2,5"));
    select("Крем");
    EXPECT_EQ(GoodsCatalogue::articlePanel(ctx.goods).remove, (ButtonState{u("Удалить"), true}));
    EXPECT_EQ(GoodsCatalogue::removeArticle(ctx.goods), std::nullopt);
    EXPECT_EQ(rows(ShopTables::goods, {ShopTables::Goods::name}), QStringList{u("Пробник")});
}

// A group with only nameless articles may be removed. A group holding a named article is refused,
// with the article count in the caption, and so is the pass group.
TEST_F(CatalogueTest, AGroupGoesOnlyWithoutNamedArticlesAndNeverThePassGroup) {
    addGroup("Пустая");
    addGroup("Безымянная");
    addArticle("Безымянная", "");
    addGroup("Один");
    addArticle("Один", "Крем");
    addGroup("Два");
    addArticle("Два", "Крем");
    addArticle("Два", "");
    const struct {
        const char* group;
        ButtonState state;
    } cases[] = {
        {"Пустая", {u("Удалить"), true}},
        {"Безымянная", {u("Удалить"), true}},
        {"Один", {u("В группе 1 товар"), false}},
        {"Два", {u("В группе 2 товара"), false}},
        {"Абонементы", {u("Абонементы не удаляются"), false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoodsCatalogue::groupDeletion(db(), u(c.group)), c.state) << c.group;

    // Removing a group leaves its nameless article in the goods table.
    GoodsCatalogue::removeGroup(db(), u("Безымянная"));
    EXPECT_EQ(GoodsCatalogue::groupNames(db()), (QStringList{u("Пустая"), u("Один"), u("Два")}));
    EXPECT_EQ(rows(ShopTables::goods, {ShopTables::Goods::group, ShopTables::Goods::name}).first(),
              u("Безымянная|"))
        << "the nameless article stays";
    // The pass group is refused with a DataError whose text mentions абонементы, and its record
    // stays first in the groups table.
    EXPECT_THROW(GoodsCatalogue::removeGroup(db(), u("Один")), DataError);
    try {
        GoodsCatalogue::removeGroup(db(), u("Абонементы"));
        ADD_FAILURE() << "the pass group went";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.text().contains(u("абонементы"))) << e.text().toStdString();
    }
    EXPECT_EQ(rows(ShopTables::groups, {ShopTables::Groups::name}).first(), u("Абонементы"));
}

// A name clashes only when it is the same text, letter case included, in the chosen group. The
// name is checked before the price.
TEST_F(CatalogueTest, NewArticleNamesAreCheckedInTheChosenGroupAndThePriceMustBeANumber) {
    addGroup("Кремы");
    addGroup("Масла");
    addArticle("Кремы", "Крем для загара");
    const struct {
        const char* group;
        const char* name;
        const char* price;
        ButtonState state;
        const char* why;
    } cases[] = {
        {"Кремы", "", "0,00", {u("Сначала введите название"), false}, "no name"},
        {"Кремы", "Крем для загара", "0,00", {u("Товар уже есть!"), false}, "same name, same group"},
        {"Кремы", "Крем", "0,00", {u("Добавить товар"), true}, "the beginning of a name"},
        {"Кремы", "крем для загара", "0,00", {u("Добавить товар"), true}, "letter case counts"},
        {"Масла", "Крем для загара", "0,00", {u("Добавить товар"), true}, "same name, other group"},
        {"Кремы", "Крем", "12,5", {u("Добавить товар"), true}, "a price"},
        {"Кремы", "Крем", "двенадцать", {u("Неверная цена"), false}, "a price that is no number"},
        {"Кремы", "Крем", "-1", {u("Неверная цена"), false}, "a negative price"},
        {"Кремы", "Крем", "99999,999", {u("Добавить товар"), true}, "the largest price, cut to kopecks"},
        {"Кремы", "Крем", "100000", {u("Неверная цена"), false}, "a price past its bound"},
        {"Кремы", "Крем", "", {u("Неверная цена"), false}, "no price"},
    };
    // Unlike priceButton, a zero price is allowed when adding. 99999,999 passes because it is cut
    // to 99999,99, while 100000 and an empty price fail.
    for (const auto& c : cases)
        EXPECT_EQ(GoodsCatalogue::addArticleButton(db(), u(c.group), u(c.name), u(c.price)), c.state)
            << c.why;
}

// The returned price is the stored one, cut to kopecks, and the goods table is left positioned on
// the new article.
TEST_F(CatalogueTest, AddingStoresTheArticleWithoutAMovement) {
    addGroup("Кремы");
    data.clock.set(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 3)));
    GoodsCatalogue::NewArticle a{u("Кремы"), u("Крем"), u("460"), u("19,999"), u("Да"), u("Нет"), 12};
    EXPECT_EQ(GoodsCatalogue::addArticle(ctx.goods, a, data.clock), u("19,99"));
    EXPECT_EQ(ctx.goods.field(ShopTables::Goods::name), u("Крем")) << "the list stands on the new article";
    a.name = u("Масло");
    // Without a quantity, the stock is stored as 0. The added time comes from the clock passed in,
    // and sold starts at 0.
    a.quantity.reset();
    GoodsCatalogue::addArticle(ctx.goods, a, data.clock);
    const QStringList fields{
        ShopTables::Goods::group, ShopTables::Goods::name,          ShopTables::Goods::barcode,
        ShopTables::Goods::price, ShopTables::Goods::takesDiscount, ShopTables::Goods::byPiece,
        ShopTables::Goods::added, ShopTables::Goods::inStock,       ShopTables::Goods::sold};
    EXPECT_EQ(rows(ShopTables::goods, fields),
              (QStringList{u("Кремы|Крем|460|19,99|Да|Нет|04.03.2026 9:05:03|12|0"),
                           u("Кремы|Масло|460|19,99|Да|Нет|04.03.2026 9:05:03|0|0")}));
    // Adding writes no record to the goods movement table.
    EXPECT_TRUE(rows(u("ДвижениеТоваров"), {u("Код")}).isEmpty());
    a.price = u("abc");
    // A price that is not a number throws before anything is stored, so there are still two
    // articles.
    EXPECT_THROW(GoodsCatalogue::addArticle(ctx.goods, a, data.clock), NumberFormatError);
    EXPECT_EQ(rows(ShopTables::goods, {ShopTables::Goods::code}).size(), 2);
}

// Group names are compared as exact text, letter case included. addGroup appends the new group
// after the existing ones.
TEST_F(CatalogueTest, GroupNamesAreCheckedExactly) {
    addGroup("Кремы");
    const struct {
        const char* name;
        ButtonState state;
    } cases[] = {
        {"", {u("Сначала введите название"), false}},
        {"Кремы", {u("Группа уже есть!"), false}},
        {"кремы", {u("Добавить группу"), true}},
        {"Кремы для лица", {u("Добавить группу"), true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoodsCatalogue::addGroupButton(db(), u(c.name)), c.state) << c.name;
    GoodsCatalogue::addGroup(ctx.goodsGroups, u("Масла"));
    EXPECT_EQ(GoodsCatalogue::groupNames(db()), (QStringList{u("Кремы"), u("Масла")}));
}

} // namespace
