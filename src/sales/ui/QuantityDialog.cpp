/*
 * A modal tool window that asks for the quantity of a measured goods item, either when it is added
 * to the basket or when a basket line is changed. prepare fills the labels from a QuantityEntry
 * and keeps its unit value in m_unit. Every change to the quantity text recomputes the sum with
 * quantitySum, and "Ввод" is enabled only while that sum has a value. run prepares the entry, runs
 * the dialog modally, and returns the raw typed text only when the dialog is accepted; parsing it
 * is left to the caller.
 */
#include "sales/ui/QuantityDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helvant {

namespace {

// Value labels can be selected with the mouse but not edited.
QLabel* valueLabel(const char* objectName) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(objectName));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

QuantityDialog::QuantityDialog(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TForm12"));
    setModal(true);

    m_code = valueLabel("CodeLabel");
    m_name = valueLabel("NameLabel");
    m_name->setMinimumWidth(260);
    m_name->setWordWrap(true);
    m_price = valueLabel("PriceLabel");
    m_discounted = valueLabel("DiscountedLabel");
    m_quantity = new QLineEdit;
    m_quantity->setObjectName(QStringLiteral("QuantityEdit"));
    m_quantity->setAccessibleName(QStringLiteral("Количество"));
    m_quantity->setMaxLength(quantityMaxLength);
    m_sum = valueLabel("SumLabel");

    auto* grid = new QGridLayout;
    const auto row = [grid](int r, const QString& caption, QWidget* value) {
        grid->addWidget(new QLabel(caption), r, 0);
        grid->addWidget(value, r, 1);
    };
    row(0, QStringLiteral("Код товара"), m_code);
    row(1, QStringLiteral("Наименование"), m_name);
    row(2, QStringLiteral("Цена"), m_price);
    row(3, QStringLiteral("Со скидкой"), m_discounted);
    row(4, QStringLiteral("Количество"), m_quantity);
    row(5, QStringLiteral("Сумма"), m_sum);
    grid->setColumnStretch(1, 1);

    m_cancel = new QPushButton(QStringLiteral("Отмена"));
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // Cancel never takes Enter, so Enter always goes to "Ввод", the default button.
    m_cancel->setAutoDefault(false);
    m_enter = new QPushButton(QStringLiteral("Ввод"));
    m_enter->setObjectName(QStringLiteral("EnterButton"));
    m_enter->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_enter);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The window keeps the size its layout asks for, growing when the wrapped name needs more
    // lines.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_quantity, &QLineEdit::textChanged, this, [this] { quantityChanged(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog is accepted only while "Ввод" is enabled, that is, only while quantitySum accepts
    // the text.
    connect(m_enter, &QPushButton::clicked, this, [this] {
        if (m_enter->isEnabled())
            accept();
    });
}

void QuantityDialog::prepare(const QuantityEntry& entry, Mode mode) {
    setWindowTitle(mode == Mode::Add ? QStringLiteral("Введите количество товара")
                                     : QStringLiteral("Изменить количество товара"));
    // m_unit has to be set before quantityChanged runs, because the sum is computed from it.
    m_unit = entry.unit;
    m_code->setText(entry.code);
    m_name->setText(entry.name);
    m_price->setText(entry.priceText);
    m_discounted->setText(entry.discountedText);
    m_quantity->setText(entry.quantity);
    // This is called directly because setText emits textChanged only when the text differs.
    // Without the call, an entry whose quantity text matches the previous one would keep the old
    // sum and button state.
    quantityChanged();
    m_quantity->setFocus();
    // Selecting all the text lets the first typed digit replace the proposed quantity.
    m_quantity->selectAll();
}

std::optional<QString> QuantityDialog::run(const QuantityEntry& entry, Mode mode) {
    prepare(entry, mode);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_quantity->text();
}

QString QuantityDialog::sumText() const {
    return m_sum->text();
}

void QuantityDialog::quantityChanged() {
    const auto sum = quantitySum(m_quantity->text(), m_unit);
    // A refused text leaves the sum label at its last accepted value; only the button is disabled.
    if (sum)
        m_sum->setText(formatAmount(*sum));
    m_enter->setEnabled(sum.has_value());
}

} // namespace helvant
