/*
 * Dialog for adding an article to a chosen group. Every change of name, price or group asks
 * GoodsCatalogue again whether the add button may be used and what it says; name and group changes
 * also filter the context's shared goods list to the chosen group and call the list-changed
 * callback. run marks the dialog as the active screen, resets the fields and shows it modally. add
 * stores the article through GoodsCatalogue, with a starting quantity only when the stock box is
 * ticked, and empties the form for the next article. Failures of catalogue calls go through
 * runGuarded to the prompt.
 */
#include "shop/ui/AddGoodsDialog.h"

#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/ValueText.h"
#include "core/ui/ActiveScreenScope.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/Guard.h"
#include "shop/GoodsCatalogue.h"
#include "shop/ShopTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace helvant {

namespace {

// The empty price: the field's starting text, the text whose click clears the field in
// eventFilter, and what prepare and add put back.
const QString kNoPrice = QStringLiteral("0,00");

// Builds a yes/no list with the given object name and starting choice; discount starts at no and
// by-piece at yes.
QComboBox* yesNoList(const char* objectName, const QString& chosen) {
    auto* list = new QComboBox;
    list->setObjectName(QString::fromLatin1(objectName));
    list->addItems({ValueText::yes, ValueText::no});
    list->setCurrentText(chosen);
    return list;
}

} // namespace

AddGoodsDialog::AddGoodsDialog(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt) {
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Добавить товар"));
    setModal(true);

    m_group = new QComboBox;
    m_group->setObjectName(QStringLiteral("GroupList"));
    m_group->setMinimumWidth(300);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("NameEdit"));
    m_barcode = new QLineEdit;
    m_barcode->setObjectName(QStringLiteral("BarcodeEdit"));
    m_price = new QLineEdit(kNoPrice);
    m_price->setObjectName(QStringLiteral("PriceEdit"));
    // The dialog receives the price field's events through its own eventFilter.
    m_price->installEventFilter(this);
    auto* currencyLabel = new QLabel(QStringLiteral("руб."));
    currencyLabel->setObjectName(QStringLiteral("CurrencyLabel"));
    currency.add(currencyLabel);
    m_discount = yesNoList("DiscountList", ValueText::no);
    m_piece = yesNoList("PieceList", ValueText::yes);
    m_bringIn = new QCheckBox(QStringLiteral("Внести на склад"));
    m_bringIn->setObjectName(QStringLiteral("StockBox"));
    m_quantity = new QSpinBox;
    m_quantity->setObjectName(QStringLiteral("QuantityEdit"));
    m_quantity->setAccessibleName(QStringLiteral("Количество"));
    // The starting quantity runs from 1 to 10000 and is editable only while "Внести на склад" is
    // ticked, through the toggled connection below.
    m_quantity->setRange(1, 10000);
    m_quantity->setValue(1);
    m_quantity->setEnabled(false);
    m_add = new QPushButton(QStringLiteral("Добавить товар"));
    m_add->setObjectName(QStringLiteral("AddButton"));
    m_add->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    // Puts each caption above its widget and makes the widget the caption's buddy.
    const auto field = [layout](const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption);
        label->setBuddy(w);
        layout->addWidget(label);
        layout->addWidget(w);
    };
    field(QStringLiteral("Выберите группу товаров:"), m_group);
    field(QStringLiteral("Введите название товара:"), m_name);
    field(QStringLiteral("Введите штрих-код товара:"), m_barcode);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(m_price, 1);
    priceRow->addWidget(currencyLabel);
    auto* priceLabel = new QLabel(QStringLiteral("Введите цену на товар"));
    priceLabel->setBuddy(m_price);
    layout->addWidget(priceLabel);
    layout->addLayout(priceRow);
    auto* lists = new QFormLayout;
    lists->addRow(QStringLiteral("Предоставлять скидку на товар?"), m_discount);
    lists->addRow(QStringLiteral("Товар продаётся поштучно?"), m_piece);
    layout->addLayout(lists);
    auto* stockRow = new QHBoxLayout;
    stockRow->addWidget(m_bringIn);
    stockRow->addWidget(m_quantity, 1);
    layout->addLayout(stockRow);
    layout->addWidget(m_add);
    // The dialog takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A name change both filters the list and rechecks the button; a price change only needs the
    // recheck.
    connect(m_name, &QLineEdit::textChanged, this, [this] { nameChanged(); });
    connect(m_price, &QLineEdit::textChanged, this, [this] { check(); });
    // The name is checked against the group chosen now, not the one chosen when it was typed.
    connect(m_group, &QComboBox::currentIndexChanged, this, [this] { nameChanged(); });
    // Unticking disables the quantity, and add then leaves the quantity unset whatever the spin
    // box shows.
    connect(m_bringIn, &QCheckBox::toggled, m_quantity, &QWidget::setEnabled);
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
}

void AddGoodsDialog::setGroups(const QStringList& groups) {
    // Blocking signals keeps the refill from running nameChanged, with its list filter and check,
    // for each change of the current item.
    const QSignalBlocker block(m_group);
    m_group->clear();
    m_group->addItems(groups);
    // An empty list leaves no group chosen, so chosenGroup gives an empty text.
    m_group->setCurrentIndex(groups.isEmpty() ? -1 : 0);
}

void AddGoodsDialog::appendGroup(const QString& group) {
    // Not blocked: adding the first group to an empty list makes it current, which fires
    // nameChanged.
    m_group->addItem(group);
}

void AddGoodsDialog::removeGroup(const QString& group) {
    // Only an exact, case-sensitive match is removed; a name that isn't listed changes nothing.
    const int i = m_group->findText(group, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i >= 0)
        m_group->removeItem(i);
}

QString AddGoodsDialog::chosenGroup() const {
    return m_group->currentText();
}

void AddGoodsDialog::prepare() {
    {
        // The name is cleared with signals blocked so the goods list filter is left alone; check
        // then runs explicitly so the button matches the emptied fields.
        const QSignalBlocker block(m_name);
        m_name->clear();
    }
    m_barcode->clear();
    m_price->setText(kNoPrice);
    check();
    m_name->setFocus();
}

void AddGoodsDialog::run() {
    // For as long as run lasts, including the modal exec, the scope marks screenCode as the
    // context's active screen.
    const ActiveScreenScope scanner(m_ctx, screenCode);
    prepare();
    exec();
}

void AddGoodsDialog::putScannedCode(const QString& code) {
    m_barcode->setText(code);
}

bool AddGoodsDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click into the price while it shows "0,00" empties it for typing.
    if (watched == m_price && event->type() == QEvent::MouseButtonPress && m_price->text() == kNoPrice)
        m_price->clear();
    return QDialog::eventFilter(watched, event);
}

void AddGoodsDialog::showChosenGroup() {
    // The filter is set on the context's shared goods table itself, and the callback lets its
    // owner show the table again.
    m_ctx.goods.setFilter(Filter::equal(ShopTables::Goods::group, chosenGroup()));
    if (m_listChanged)
        m_listChanged();
}

void AddGoodsDialog::nameChanged() {
    // A failure while filtering is reported through the prompt, and the button check runs either
    // way.
    runGuarded(m_prompt, [this] { showChosenGroup(); });
    check();
}

void AddGoodsDialog::check() {
    runGuarded(m_prompt, [this] {
        // Both the caption and the enabled state come from the catalogue, which sees the database,
        // the chosen group, the name and the price as typed.
        const ButtonState state =
            GoodsCatalogue::addArticleButton(m_ctx.db, chosenGroup(), m_name->text(), m_price->text());
        m_add->setText(state.caption);
        m_add->setEnabled(state.enabled);
    });
}

void AddGoodsDialog::add() {
    // add is public and is the default button's slot, so it goes by the button's state rather than
    // checking the inputs again.
    if (!m_add->isEnabled())
        return;
    GoodsCatalogue::NewArticle article{
        chosenGroup(),          m_name->text(), m_barcode->text(), m_price->text(), m_discount->currentText(),
        m_piece->currentText(), std::nullopt};
    if (m_bringIn->isChecked())
        article.quantity = m_quantity->value();
    QString stored;
    // On failure the prompt has reported it and the fields keep their text so it can be corrected.
    if (!runGuarded(m_prompt,
                    [&] { stored = GoodsCatalogue::addArticle(m_ctx.goods, article, m_ctx.clock); }))
        return;
    // The callback runs before the form is cleared, so the list shows the new record under the
    // chosen group.
    if (m_listChanged)
        m_listChanged();
    {
        // Cleared with signals blocked, so the list keeps its filter and shows the new record.
        const QSignalBlocker block(m_name);
        m_name->clear();
    }
    m_barcode->clear();
    m_price->setText(kNoPrice);
    // This comes after the price reset, which can run check, so "Добавлено" is not overwritten; it
    // stays, disabled, until the name or price changes again. Group, discount, by-piece and stock
    // box keep their choices for the next article.
    m_add->setText(QStringLiteral("Добавлено"));
    m_add->setEnabled(false);
    m_name->setFocus();
}

} // namespace helvant
