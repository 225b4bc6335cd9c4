#pragma once

#include "core/Decimal.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace helvant {

class Clock;
class Database;
class Table;

// What a button shows and whether it can be pressed.
struct ButtonState {
    QString caption;
    bool enabled = false;
    bool operator==(const ButtonState&) const = default;
};

// The goods catalogue: articles, their groups, prices, barcodes, discount flags, and which
// articles and groups may go. The operations on "the selected article" work on the current record
// of the cursor they are given (the shared goods list).
namespace GoodsCatalogue {

// The groups offered in the warehouse's lists, in table order: every group but the pass group.
QStringList groupNames(Database& db);

// The selected article as the warehouse's selection panel shows it.
struct ArticlePanel {
    ButtonState remove;
    QString group;
    QString piece;
    QString added;
    QString price;
    QString discountCaption;
};
// An empty list gives empty texts and nothing to press.
ArticlePanel articlePanel(const Table& goods);

// A new price within NumberRules::goodsPrice(), cut to kopecks; nothing otherwise.
std::optional<Decimal> newPrice(const QString& text);
ButtonState priceButton(const QString& text);
// Stores the price cut to kopecks into the selected article and returns its text. Throws
// NumberFormatError for a text that newPrice refuses.
QString changePrice(Table& goods, const QString& text);
// Stores the text as it is, also an empty one.
void changeBarcode(Table& goods, const QString& barcode);
// The `Код` of the article with this barcode, the first in table order when several share it;
// nothing for an empty or unknown code.
std::optional<QString> articleOfBarcode(Database& db, const QString& barcode);
// "Да" becomes "Нет", anything else "Да".
void switchDiscount(Table& goods);
// Deletes the selected article when its stock reads exactly "0". Otherwise nothing is deleted
// and the button's refusal is returned.
std::optional<ButtonState> removeArticle(Table& goods);

// The delete-group button for a group: open when the group has no articles or only one without
// a name; the pass group is never deleted.
ButtonState groupDeletion(Database& db, const QString& group);
// Deletes the group's record; its articles stay. Throws DataError when groupDeletion refuses it.
void removeGroup(Database& db, const QString& group);

struct NewArticle {
    QString group;
    QString name;
    QString barcode;
    QString price;
    QString discount;            // "Да" or "Нет"
    QString piece;               // "Да" or "Нет"
    std::optional<int> quantity; // brought into stock at once
};
// The add-goods button for the chosen group, the name and the price as typed.
ButtonState addArticleButton(Database& db, const QString& group, const QString& name, const QString& price);
// Appends the article through the cursor, which then stands on it, and returns the price as
// stored. No movement is logged for the initial stock. Throws NumberFormatError for a price that
// is no number.
QString addArticle(Table& goods, const NewArticle& article, const Clock& clock);

ButtonState addGroupButton(Database& db, const QString& name);
void addGroup(Table& groups, const QString& name);

} // namespace GoodsCatalogue

} // namespace helvant
