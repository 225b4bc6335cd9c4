/*
 * Builds the settings tab for the beds: a grid over the bed price table and a side column for the
 * bed count, the minute price, the discount window and the currency. The grid's selection drives
 * the side column: moving to a bed copies its stored window into the spin boxes and price field,
 * and every edit re-enables or disables the action buttons through updateButtons. Each apply
 * button writes through BedPriceSettings or AppContext, then reloads the table so the grid shows
 * the stored values before the optional hooks run. The owner calls fillFromSettings and open; open
 * refreshes the beds and selects the first one when the cursor stands on no record.
 */
#include "beds/ui/BedsTab.h"

#include "beds/BedPriceSettings.h"
#include "core/AppContext.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/FormWidgets.h"
#include "core/ui/Guard.h"
#include "core/ui/TableCursorModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace helvant {

using namespace FormWidgets;

namespace {

// These two texts are the only items of the currency combo box; applyCurrency stores whichever is
// shown, and fillFromSettings maps the stored setting back to one of them.
const QString kRubles = QStringLiteral("рубли");
const QString kKzt = QStringLiteral("KZT");

} // namespace

BedsTab::BedsTab(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_prompt(prompt),
      m_beds(std::make_unique<Table>(ctx.db, BedPriceSettings::kTable)) {
    setObjectName(QStringLiteral("TabBeds"));
    // The table is sorted by bed number before the model is built, so the grid rows follow the bed
    // numbers.
    m_beds->setSort(BedPriceSettings::kNumber);
    // Six columns of the bed table; the three with a caption here are the discount window columns.
    m_model = new TableCursorModel(*m_beds,
                                   {{BedPriceSettings::kNumber, {}},
                                    {BedPriceSettings::kMinutePrice, {}},
                                    {BedPriceSettings::kWindowFlag, {}},
                                    {BedPriceSettings::kWindowStart, QStringLiteral("С")},
                                    {BedPriceSettings::kWindowEnd, QStringLiteral("До")},
                                    {BedPriceSettings::kWindowPrice, QStringLiteral("Цена со скидкой")}},
                                   this);
    // Every cell of every column is centred; other roles return an empty QVariant so the model's
    // own data stands.
    m_model->setDecorator([](int, int, int role) -> QVariant {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    });
    // One width per model column, in the same order as the column list above.
    m_grid = grid(m_model, QStringLiteral("DBGridBeds"), {38, 96, 83, 78, 74, 111});
    m_grid->setAccessibleName(QStringLiteral("Солярии"));
    // Moving the grid's selection to another bed refills the window fields and the button states
    // from that bed.
    followSelection(m_grid, *m_beds, [this] { fillWindowFromBed(); });
    // The side widgets must exist before the connections below, which dereference the pointers
    // buildSide sets.
    buildSide(currency);

    // Any change to the start or end time checks the window rule again; the initial values set in
    // buildSide ran before this connection and so never triggered it.
    for (QSpinBox* s : {m_startHour, m_startMinute, m_endHour, m_endMinute})
        connect(s, &QSpinBox::valueChanged, this, [this] { normalizeWindowFields(); });
    connect(m_minutePrice, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_windowPrice, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_bedCountApply, &QPushButton::clicked, this, guarded(m_prompt, [this] { applyBedCount(); }));
    connect(m_currencyApply, &QPushButton::clicked, this, guarded(m_prompt, [this] { applyCurrency(); }));
    connect(m_changePrice, &QPushButton::clicked, this, guarded(m_prompt, [this] { changeMinutePrice(); }));
    connect(m_windowApply, &QPushButton::clicked, this, guarded(m_prompt, [this] { applyWindow(); }));
    // Sets the starting button states from the current record and the still empty price fields.
    updateButtons();
}

BedsTab::~BedsTab() = default;

// Creates every side widget and stores it in its member, then puts the grid and the side column
// into one row, with the grid taking the spare width.
void BedsTab::buildSide(CurrencyLabels& currency) {
    auto* side = new QVBoxLayout;

    auto* countBox = new QGroupBox(QStringLiteral("Количество используемых соляриев:"));
    auto* countRow = new QHBoxLayout(countBox);
    m_bedCount = named(new QComboBox, QStringLiteral("ComboBoxBedCount"));
    // Items run from 1 to kMaxBeds, so an item's index is the bed count minus one, which
    // fillFromSettings relies on.
    for (int n = 1; n <= kMaxBeds; ++n)
        m_bedCount->addItem(QString::number(n));
    m_bedCountApply = button(QStringLiteral("Применить"), QStringLiteral("ButtonBedCount"), countBox);
    m_bedCountApply->setAccessibleName(QStringLiteral("Применить количество соляриев"));
    countRow->addWidget(m_bedCount);
    countRow->addWidget(m_bedCountApply);
    side->addWidget(countBox);

    auto* priceBox = new QGroupBox(QStringLiteral("Изменить стоимость загара"));
    auto* priceRow = new QHBoxLayout(priceBox);
    m_minutePrice = named(new QLineEdit, QStringLiteral("EditMinutePrice"));
    m_changePrice = button(QStringLiteral("Изменить цену"), QStringLiteral("ButtonChangePrice"), priceBox);
    priceRow->addWidget(new QLabel(QStringLiteral("Цена одной минуты")));
    priceRow->addWidget(m_minutePrice);
    priceRow->addWidget(currency.moneyLabel());
    priceRow->addWidget(m_changePrice);
    side->addWidget(priceBox);

    auto* windowBox = new QGroupBox;
    auto* windowLayout = new QGridLayout(windowBox);
    m_windowOn =
        named(new QCheckBox(QStringLiteral("Предоставлять скидку")), QStringLiteral("CheckBoxWindow"));
    // The range is set before the value, so an initial value outside the range is clamped by
    // QSpinBox; the window starts at 9:00 to 12:00 until a bed is read.
    auto spin = [](const QString& name, int lo, int hi, int value) {
        auto* s = named(new QSpinBox, name);
        s->setRange(lo, hi);
        s->setValue(value);
        return s;
    };
    using namespace BedPriceSettings;
    m_startHour = spin(QStringLiteral("SpinStartHour"), minHour, maxHour, 9);
    m_startHour->setAccessibleName(QStringLiteral("Начало окна, часы"));
    m_startMinute = spin(QStringLiteral("SpinStartMinute"), minMinute, maxMinute, 0);
    m_startMinute->setAccessibleName(QStringLiteral("Начало окна, минуты"));
    m_endHour = spin(QStringLiteral("SpinEndHour"), minHour, maxHour, 12);
    m_endHour->setAccessibleName(QStringLiteral("Конец окна, часы"));
    m_endMinute = spin(QStringLiteral("SpinEndMinute"), minMinute, maxMinute, 0);
    m_endMinute->setAccessibleName(QStringLiteral("Конец окна, минуты"));
    m_windowPrice = named(new QLineEdit, QStringLiteral("EditWindowPrice"));
    m_windowPrice->setAccessibleName(QStringLiteral("Цена минуты в окне"));
    m_windowApply = button(QStringLiteral("Применить"), QStringLiteral("ButtonWindowApply"), windowBox);
    m_windowApply->setAccessibleName(QStringLiteral("Применить окно"));
    windowLayout->addWidget(m_windowOn, 0, 0, 1, 4);
    windowLayout->addWidget(new QLabel(QStringLiteral("Период действия скидки")), 1, 0, 1, 4);
    windowLayout->addWidget(new QLabel(QStringLiteral("С")), 2, 0);
    windowLayout->addWidget(m_startHour, 2, 1);
    windowLayout->addWidget(m_startMinute, 2, 2);
    windowLayout->addWidget(new QLabel(QStringLiteral("До")), 3, 0);
    windowLayout->addWidget(m_endHour, 3, 1);
    windowLayout->addWidget(m_endMinute, 3, 2);
    windowLayout->addWidget(new QLabel(QStringLiteral("Цена одной минуты")), 4, 0, 1, 2);
    windowLayout->addWidget(m_windowPrice, 4, 2);
    windowLayout->addWidget(currency.moneyLabel(), 4, 3);
    windowLayout->addWidget(m_windowApply, 5, 0, 1, 4);
    side->addWidget(windowBox);

    auto* currencyBox = new QGroupBox(QStringLiteral("Валюта: "));
    auto* currencyRow = new QHBoxLayout(currencyBox);
    m_currency = named(new QComboBox, QStringLiteral("ComboBoxCurrency"));
    m_currency->addItems({kRubles, kKzt});
    m_currencyApply = button(QStringLiteral("Применить"), QStringLiteral("ButtonCurrency"), currencyBox);
    m_currencyApply->setAccessibleName(QStringLiteral("Применить валюту"));
    currencyRow->addWidget(m_currency);
    currencyRow->addWidget(m_currencyApply);
    side->addWidget(currencyBox);
    side->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(side);
}

// Returns 0 when the table cursor stands on no record; every caller treats 0 as no bed selected.
int BedsTab::selectedBed() const {
    if (!onRecord(*m_beds))
        return 0;
    return m_beds->field(BedPriceSettings::kNumber).toInt();
}

// The table is refreshed before the model reloads so the model reads the new rows; showCurrent
// then moves the grid selection back to the cursor's row.
void BedsTab::reloadBeds() {
    m_beds->refresh();
    m_model->reload();
    showCurrent(m_grid, *m_beds);
}

// A stored time that readWindowTime cannot read leaves that pair of spin boxes as it was. Each
// setValue runs normalizeWindowFields, so the start is written first and the stored end
// afterwards, and the end is then checked against the new start.
void BedsTab::fillWindowFromBed() {
    if (selectedBed() == 0)
        return;
    auto readTime = [](const QString& stored, QSpinBox* hour, QSpinBox* minute) {
        if (const auto time = BedPriceSettings::readWindowTime(stored)) {
            hour->setValue(time->first);
            minute->setValue(time->second);
        }
    };
    readTime(m_beds->field(BedPriceSettings::kWindowStart), m_startHour, m_startMinute);
    readTime(m_beds->field(BedPriceSettings::kWindowEnd), m_endHour, m_endMinute);
    m_windowPrice->setText(m_beds->field(BedPriceSettings::kWindowPrice));
    // The check box is ticked only when the stored flag equals ValueText::yes; any other text
    // leaves it clear.
    m_windowOn->setChecked(m_beds->field(BedPriceSettings::kWindowFlag) == ValueText::yes);
    updateButtons();
}

// Only the end fields are ever written here; the start fields stay as the user or the stored
// record set them.
void BedsTab::normalizeWindowFields() {
    const auto times = BedPriceSettings::normalizeWindow(
        {m_startHour->value(), m_startMinute->value(), m_endHour->value(), m_endMinute->value()});
    // Each setValue comes back here; once the fields agree with the rule nothing changes.
    if (m_endHour->value() != times.endHour)
        m_endHour->setValue(times.endHour);
    if (m_endMinute->value() != times.endMinute)
        m_endMinute->setValue(times.endMinute);
}

// Each button needs a selected bed and a price that checkPrice accepts in its own field; the two
// fields are judged apart, so one can be enabled while the other is not.
void BedsTab::updateButtons() {
    const bool bed = selectedBed() != 0;
    m_changePrice->setEnabled(bed && BedPriceSettings::checkPrice(m_minutePrice->text()).has_value());
    m_windowApply->setEnabled(bed && BedPriceSettings::checkPrice(m_windowPrice->text()).has_value());
}

// The item text is always a number from 1 to kMaxBeds; the hook is optional and only runs after
// the count was stored.
void BedsTab::applyBedCount() {
    m_ctx.storeBedCount(m_bedCount->currentText().toInt());
    if (m_bedCountChanged)
        m_bedCountChanged();
}

void BedsTab::applyCurrency() {
    m_ctx.storeCurrency(m_currency->currentText());
}

// The price and the bed are checked again because the button state may be stale; nothing is stored
// when either is missing.
void BedsTab::changeMinutePrice() {
    const auto price = BedPriceSettings::checkPrice(m_minutePrice->text());
    if (!price || selectedBed() == 0)
        return;
    BedPriceSettings::storeMinutePrice(m_ctx.db, selectedBed(), *price);
    reloadBeds();
    if (m_pricesChanged)
        m_pricesChanged();
}

// The window rule is applied to the spin boxes first, so the stored window is the same one the
// fields show. windowRecord gives nothing for input it rejects, and then nothing is stored.
void BedsTab::applyWindow() {
    normalizeWindowFields();
    const auto record = BedPriceSettings::windowRecord(
        {m_startHour->value(), m_startMinute->value(), m_endHour->value(), m_endMinute->value()},
        m_windowPrice->text(), m_windowOn->isChecked());
    if (!record || selectedBed() == 0)
        return;
    BedPriceSettings::storeWindow(m_ctx.db, selectedBed(), *record);
    reloadBeds();
    if (m_pricesChanged)
        m_pricesChanged();
}

// The combo index is the count minus one: three beds in use select index 2, whose item reads "3".
void BedsTab::fillFromSettings() {
    // The initialisation has read the bed count already, or kept the one in force.
    m_bedCount->setCurrentIndex(m_ctx.bedsInUse() - 1);
    // Any stored currency that Params::isKzt does not recognise shows as rubles.
    m_currency->setCurrentText(Params::isKzt(m_ctx.params.read(ParamKey::currency)) ? kKzt : kRubles);
}

// Refreshes the beds, puts the cursor on the first bed when it stands on none and the table has
// rows, then shows that row and copies its window into the fields.
void BedsTab::open() {
    reloadBeds();
    if (m_beds->recordNumber() == 0 && !m_beds->isEmpty())
        m_beds->first();
    showCurrent(m_grid, *m_beds);
    fillWindowFromBed();
    updateButtons();
}

} // namespace helvant
