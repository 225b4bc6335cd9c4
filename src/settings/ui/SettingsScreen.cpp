#include "settings/ui/SettingsScreen.h"

#include "admin/Administrators.h"
#include "admin/Passwords.h"
#include "admin/Rights.h"
#include "beds/LampHours.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "core/Params.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "core/ui/BackgroundWork.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/Guard.h"
#include "core/ui/Prompt.h"
#include "core/ui/TableCursorModel.h"
#include "passes/PassTables.h"
#include "passes/PassTypes.h"
#include "sales/DiscountTables.h"
#include "sales/PricingValidation.h"
#include "scanner/ScannerLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace helvant {

namespace {

namespace BedField {
const QString table = QStringLiteral("Солярии");
const QString number = QStringLiteral("№");
const QString minutePrice = QStringLiteral("Цена минуты");
const QString windowFlag = QStringLiteral("Скидка");
const QString windowStart = QStringLiteral("СкидкаС");
const QString windowEnd = QStringLiteral("СкидкаДо");
const QString windowPrice = QStringLiteral("СкидкаЦена");
} // namespace BedField

const QString kLampTable = QStringLiteral("Настойки соляриев");
const QString kRubles = QStringLiteral("рубли");
const QString kKzt = QStringLiteral("KZT");

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

template <typename W> W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QTableView* grid(TableCursorModel* model, const QString& name, const std::vector<int>& widths) {
    auto* view = new QTableView;
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    // The design widths, widened where a title would not fit.
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const int column = static_cast<int>(c);
        view->setColumnWidth(column, std::max(widths[c], view->horizontalHeader()->sectionSizeHint(column)));
    }
    return view;
}

// Keeps the table's cursor on the row selected in the grid, and calls moved after each move.
void followSelection(QTableView* view, Table& table, std::function<void()> moved) {
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [&table, moved](const QModelIndex& current) {
                         if (current.isValid())
                             table.moveTo(current.row() + 1);
                         if (moved)
                             moved();
                     });
}

// Selects the grid's row of the table's current record.
void showCurrent(QTableView* view, const Table& table) {
    const int row = table.recordNumber() - 1;
    if (row >= 0)
        view->selectRow(row);
}

QLineEdit* digitsField(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

} // namespace

SettingsScreen::SettingsScreen(AppContext& ctx, Prompt& prompt, ScannerLink& scanner,
                               CurrencyLabels& currency, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_prompt(prompt), m_scanner(scanner),
      m_currencyLabels(currency), m_work(new BackgroundWork(prompt, this)) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Настройки"));

    m_beds = std::make_unique<Table>(ctx.db, BedField::table);
    m_beds->setSort(BedField::number);
    m_admins = std::make_unique<Table>(ctx.db, Administrators::kTable);
    m_passTypes = std::make_unique<Table>(ctx.db, PassTables::types);
    m_lamps = std::make_unique<Table>(ctx.db, kLampTable);
    m_sums = std::make_unique<Table>(ctx.db, QStringLiteral("СписокКонтрСумм"));
    m_intervals = std::make_unique<Table>(ctx.db, QStringLiteral("СписокИнтервалов"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(buildBedsTab(), QStringLiteral("Солярии"));
    m_tabs->addTab(buildAdminsTab(), QStringLiteral("Администраторы"));
    m_tabs->addTab(buildPassTypesTab(), QStringLiteral("Абонементы"));
    m_tabs->addTab(buildDiscountsTab(), QStringLiteral("Накопительные скидки"));
    m_tabs->addTab(buildLampsTab(), QStringLiteral("Лампы"));
    m_tabs->addTab(buildScannerTab(), QStringLiteral("Сканер штрих-кода"));
    m_tabs->setCurrentIndex(2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);

    connect(m_work, &BackgroundWork::finished, this, [this] { updateButtons(); });
    connect(&m_scanner, &ScannerLink::logLine, this,
            [this](const QString& line) { m_scannerLog->appendPlainText(line); });
    connect(&m_scanner, &ScannerLink::openChanged, this,
            [this](bool open) { m_scannerConnect->setText(ScannerLink::buttonCaption(open)); });
    resize(sizeHint().expandedTo(QSize(1000, 640)));
    applyBedCountToPassBeds(m_ctx.bedsInUse());
}

SettingsScreen::~SettingsScreen() = default;

// ---- "Солярии" -------------------------------------------------------------------------------

QWidget* SettingsScreen::buildBedsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabBeds"));
    m_bedModel = new TableCursorModel(*m_beds,
                                      {{BedField::number, {}},
                                       {BedField::minutePrice, {}},
                                       {BedField::windowFlag, {}},
                                       {BedField::windowStart, QStringLiteral("С")},
                                       {BedField::windowEnd, QStringLiteral("До")},
                                       {BedField::windowPrice, QStringLiteral("Цена со скидкой")}},
                                      this);
    m_bedModel->setDecorator([](int, int, int role) -> QVariant {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    });
    m_bedGrid = grid(m_bedModel, QStringLiteral("DBGridBeds"), {38, 96, 83, 78, 74, 111});
    followSelection(m_bedGrid, *m_beds, [this] { fillWindowFromBed(); });

    auto* side = new QVBoxLayout;

    auto* countBox = new QGroupBox(QStringLiteral("Количество используемых соляриев:"));
    auto* countRow = new QHBoxLayout(countBox);
    m_bedCount = named(new QComboBox, QStringLiteral("ComboBoxBedCount"));
    for (int n = 1; n <= kMaxBeds; ++n)
        m_bedCount->addItem(QString::number(n));
    m_bedCountApply = button(QStringLiteral("Применить"), QStringLiteral("ButtonBedCount"), countBox);
    countRow->addWidget(m_bedCount);
    countRow->addWidget(m_bedCountApply);
    side->addWidget(countBox);

    auto* priceBox = new QGroupBox(QStringLiteral("Изменить стоимость загара"));
    auto* priceRow = new QHBoxLayout(priceBox);
    m_minutePrice = named(new QLineEdit, QStringLiteral("EditMinutePrice"));
    m_changePrice = button(QStringLiteral("Изменить цену"), QStringLiteral("ButtonChangePrice"), priceBox);
    priceRow->addWidget(new QLabel(QStringLiteral("Цена одной минуты")));
    priceRow->addWidget(m_minutePrice);
    priceRow->addWidget(moneyLabel());
    priceRow->addWidget(m_changePrice);
    side->addWidget(priceBox);

    auto* windowBox = new QGroupBox;
    auto* windowLayout = new QGridLayout(windowBox);
    m_windowOn =
        named(new QCheckBox(QStringLiteral("Предоставлять скидку")), QStringLiteral("CheckBoxWindow"));
    auto spin = [](const QString& name, int lo, int hi, int value) {
        auto* s = named(new QSpinBox, name);
        s->setRange(lo, hi);
        s->setValue(value);
        return s;
    };
    using namespace PricingValidation;
    m_startHour = spin(QStringLiteral("SpinStartHour"), minHour, maxHour, 9);
    m_startMinute = spin(QStringLiteral("SpinStartMinute"), minMinute, maxMinute, 0);
    m_endHour = spin(QStringLiteral("SpinEndHour"), minHour, maxHour, 12);
    m_endMinute = spin(QStringLiteral("SpinEndMinute"), minMinute, maxMinute, 0);
    m_windowPrice = named(new QLineEdit, QStringLiteral("EditWindowPrice"));
    m_windowApply = button(QStringLiteral("Применить"), QStringLiteral("ButtonWindowApply"), windowBox);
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
    windowLayout->addWidget(moneyLabel(), 4, 3);
    windowLayout->addWidget(m_windowApply, 5, 0, 1, 4);
    side->addWidget(windowBox);

    auto* currencyBox = new QGroupBox(QStringLiteral("Валюта: "));
    auto* currencyRow = new QHBoxLayout(currencyBox);
    m_currency = named(new QComboBox, QStringLiteral("ComboBoxCurrency"));
    m_currency->addItems({kRubles, kKzt});
    m_currencyApply = button(QStringLiteral("Применить"), QStringLiteral("ButtonCurrency"), currencyBox);
    currencyRow->addWidget(m_currency);
    currencyRow->addWidget(m_currencyApply);
    side->addWidget(currencyBox);
    side->addStretch();

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_bedGrid, 1);
    layout->addLayout(side);

    for (QSpinBox* s : {m_startHour, m_startMinute, m_endHour, m_endMinute})
        connect(s, &QSpinBox::valueChanged, this, [this] { normalizeWindowFields(); });
    connect(m_minutePrice, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_windowPrice, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_bedCountApply, &QPushButton::clicked, this, guarded(m_prompt, [this] { applyBedCount(); }));
    connect(m_currencyApply, &QPushButton::clicked, this, guarded(m_prompt, [this] { applyCurrency(); }));
    connect(m_changePrice, &QPushButton::clicked, this, guarded(m_prompt, [this] { changeMinutePrice(); }));
    connect(m_windowApply, &QPushButton::clicked, this, guarded(m_prompt, [this] { applyWindow(); }));
    return page;
}

QLabel* SettingsScreen::moneyLabel() {
    auto* label = new QLabel(QStringLiteral("руб."));
    m_currencyLabels.add(label);
    return label;
}

int SettingsScreen::selectedBed() const {
    if (m_beds->isEmpty() || m_beds->eof())
        return 0;
    return m_beds->field(BedField::number).toInt();
}

void SettingsScreen::reloadBeds() {
    m_beds->refresh();
    m_bedModel->reload();
    showCurrent(m_bedGrid, *m_beds);
}

void SettingsScreen::fillWindowFromBed() {
    if (selectedBed() == 0)
        return;
    auto readTime = [](const QString& text, QSpinBox* hour, QSpinBox* minute) {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() != 2)
            return;
        bool hourOk = false;
        bool minuteOk = false;
        const int h = parts[0].toInt(&hourOk);
        const int m = parts[1].toInt(&minuteOk);
        if (hourOk && minuteOk) {
            hour->setValue(h);
            minute->setValue(m);
        }
    };
    readTime(m_beds->field(BedField::windowStart), m_startHour, m_startMinute);
    readTime(m_beds->field(BedField::windowEnd), m_endHour, m_endMinute);
    m_windowPrice->setText(m_beds->field(BedField::windowPrice));
    m_windowOn->setChecked(m_beds->field(BedField::windowFlag) == ValueText::yes);
    updateButtons();
}

void SettingsScreen::normalizeWindowFields() {
    const auto times = PricingValidation::normalizeWindow(
        {m_startHour->value(), m_startMinute->value(), m_endHour->value(), m_endMinute->value()});
    // Each setValue comes back here; once the fields agree with the rule nothing changes.
    if (m_endHour->value() != times.endHour)
        m_endHour->setValue(times.endHour);
    if (m_endMinute->value() != times.endMinute)
        m_endMinute->setValue(times.endMinute);
}

void SettingsScreen::applyBedCount() {
    const QString chosen = m_bedCount->currentText();
    m_ctx.params.write(ParamKey::bedCount, chosen);
    m_ctx.bedCount = chosen.toInt();
    if (m_bedCountChanged)
        m_bedCountChanged();
}

void SettingsScreen::applyCurrency() {
    const QString chosen = m_currency->currentText();
    m_ctx.params.write(ParamKey::currency, chosen);
    m_ctx.currencyWord = chosen;
}

void SettingsScreen::changeMinutePrice() {
    const auto price = PricingValidation::checkPrice(m_minutePrice->text());
    if (!price || selectedBed() == 0)
        return;
    m_beds->edit();
    m_beds->setField(BedField::minutePrice, formatAmount(*price));
    m_beds->post();
    reloadBeds();
}

void SettingsScreen::applyWindow() {
    normalizeWindowFields();
    const auto record = PricingValidation::windowRecord(
        {m_startHour->value(), m_startMinute->value(), m_endHour->value(), m_endMinute->value()},
        m_windowPrice->text(), m_windowOn->isChecked());
    if (!record || selectedBed() == 0)
        return;
    m_beds->edit();
    m_beds->setField(BedField::windowPrice, record->windowPrice);
    m_beds->setField(BedField::windowStart, record->windowStart);
    m_beds->setField(BedField::windowEnd, record->windowEnd);
    m_beds->setField(BedField::windowFlag, record->windowFlag);
    m_beds->post();
    reloadBeds();
}

// ---- "Администраторы" ------------------------------------------------------------------------

QWidget* SettingsScreen::buildAdminsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabAdmins"));
    std::vector<TableCursorModel::Column> columns;
    for (const QString& f : Administrators::gridFields())
        columns.push_back({f, {}});
    m_adminModel = new TableCursorModel(*m_admins, columns, this);
    m_adminGrid = grid(m_adminModel, QStringLiteral("DBGridAdmins"), {});
    m_adminGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    followSelection(m_adminGrid, *m_admins, [this] { refreshAdminCaption(); });

    m_showUnusedAdmins =
        named(new QCheckBox(Administrators::kShowUnusedText), QStringLiteral("CheckBoxAdmins"));
    m_showUnusedAdmins->setChecked(true);
    m_adminAccess = button(QStringLiteral("Не использовать больше выбранного администратора"),
                           QStringLiteral("ButtonAdminAccess"), page);

    auto* addBox = new QGroupBox(QStringLiteral("Добавить нового администратора"));
    auto* form = new QFormLayout(addBox);
    m_login = named(new QLineEdit, QStringLiteral("EditLogin"));
    m_loginMark = named(new QLabel, QStringLiteral("LoginMark"));
    auto* loginRow = new QHBoxLayout;
    loginRow->addWidget(m_login);
    loginRow->addWidget(m_loginMark);
    m_password = named(new QLineEdit, QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_surname = named(new QLineEdit, QStringLiteral("EditSurname"));
    m_firstName = named(new QLineEdit, QStringLiteral("EditFirstName"));
    m_patronymic = named(new QLineEdit, QStringLiteral("EditPatronymic"));
    m_phone = named(new QLineEdit, QStringLiteral("EditPhone"));
    m_adminDate = named(new QLabel, QStringLiteral("LabelAdminDate"));
    m_addAdmin =
        button(QStringLiteral("Добавить нового администратора"), QStringLiteral("ButtonAddAdmin"), addBox);
    form->addRow(QStringLiteral("Логин (только буквы и цифры)"), loginRow);
    form->addRow(QStringLiteral("Пароль (только буквы и цифры)"), m_password);
    form->addRow(QStringLiteral("Фамилия"), m_surname);
    form->addRow(QStringLiteral("Имя"), m_firstName);
    form->addRow(QStringLiteral("Отчество"), m_patronymic);
    form->addRow(QStringLiteral("Телефон"), m_phone);
    form->addRow(QStringLiteral("Дата добавления"), m_adminDate);
    form->addRow(m_addAdmin);

    auto* seniorBox = new QVBoxLayout;
    auto* seniorLabel = new QLabel(
        QStringLiteral("Введите пароль старшего администратора (только латинские буквы и цифры):"));
    seniorLabel->setWordWrap(true);
    m_seniorPassword = named(new QLineEdit, QStringLiteral("EditSeniorPassword"));
    m_seniorPassword->setEchoMode(QLineEdit::Password);
    m_changeSenior = button(QStringLiteral("Изменить пароль"), QStringLiteral("ButtonChangeSenior"), page);
    m_deleteSenior = button(QStringLiteral("Удалить пароль"), QStringLiteral("ButtonDeleteSenior"), page);
    auto* seniorButtons = new QHBoxLayout;
    seniorButtons->addWidget(m_changeSenior);
    seniorButtons->addWidget(m_deleteSenior);
    seniorBox->addWidget(seniorLabel);
    seniorBox->addWidget(m_seniorPassword);
    seniorBox->addLayout(seniorButtons);

    auto* rightsBox =
        new QGroupBox(QStringLiteral("Выбранные ф-ции будут доступны только ст. администратору"));
    auto* rightsLayout = new QVBoxLayout(rightsBox);
    m_rights = named(new QListWidget, QStringLiteral("CheckListBoxRights"));
    for (const QString& text : Rights::texts()) {
        auto* item = new QListWidgetItem(text, m_rights);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_rightsApply =
        button(QStringLiteral("Применить изменения"), QStringLiteral("ButtonRightsApply"), rightsBox);
    rightsLayout->addWidget(m_rights);
    rightsLayout->addWidget(m_rightsApply);
    seniorBox->addWidget(rightsBox);

    auto* lower = new QHBoxLayout;
    lower->addWidget(addBox);
    lower->addLayout(seniorBox);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_adminGrid, 1);
    layout->addWidget(m_showUnusedAdmins);
    layout->addWidget(m_adminAccess);
    layout->addLayout(lower);

    connect(m_showUnusedAdmins, &QCheckBox::toggled, this, guarded(m_prompt, [this] {
                m_admins->setFilter(Administrators::listFilter(m_showUnusedAdmins->isChecked()));
                m_adminModel->reload();
                refreshAdminCaption();
            }));
    connect(m_adminAccess, &QPushButton::clicked, this, guarded(m_prompt, [this] {
                if (m_admins->isEmpty() || m_admins->eof())
                    return;
                Administrators::switchAccess(*m_admins);
                m_admins->refresh();
                m_adminModel->reload();
                showCurrent(m_adminGrid, *m_admins);
                refreshAdminCaption();
            }));
    connect(m_login, &QLineEdit::textChanged, this, guarded(m_prompt, [this] { updateButtons(); }));
    connect(m_addAdmin, &QPushButton::clicked, this, [this] { addAdministrator(); });
    connect(m_changeSenior, &QPushButton::clicked, this, [this] { changeSeniorPassword(); });
    connect(m_deleteSenior, &QPushButton::clicked, this, guarded(m_prompt, [this] {
                Administrators::deleteSeniorPassword(m_ctx.params);
                m_seniorPassword->clear();
            }));
    connect(m_rights, &QListWidget::itemChanged, this, [this] {
        QListWidgetItem* settings = m_rights->item(Rights::kSettings);
        if (settings->checkState() != Qt::Checked)
            settings->setCheckState(Qt::Checked);
    });
    connect(m_rightsApply, &QPushButton::clicked, this, guarded(m_prompt, [this] { storeRights(); }));
    return page;
}

void SettingsScreen::refreshAdminCaption() {
    const bool none = m_admins->isEmpty() || m_admins->eof();
    m_adminAccess->setEnabled(!none);
    if (!none)
        m_adminAccess->setText(Administrators::accessButtonText(m_admins->field(Administrators::kInUse)));
}

void SettingsScreen::addAdministrator() {
    Administrators::NewAdministrator admin{m_login->text(),     m_password->text(),   m_surname->text(),
                                           m_firstName->text(), m_patronymic->text(), m_phone->text()};
    if (!Administrators::loginUsable(m_ctx.db, admin.login))
        return;
    auto stored = std::make_shared<QString>();
    const QString password = admin.password;
    m_addAdmin->setEnabled(false);
    m_work->run([stored, password] { *stored = Passwords::hash(password); },
                [this, admin, stored] {
                    Administrators::addHashed(m_ctx.db, m_ctx.clock, admin, *stored);
                    for (QLineEdit* e : {m_login, m_password, m_surname, m_firstName, m_patronymic, m_phone})
                        e->clear();
                    m_admins->refresh();
                    m_adminModel->reload();
                    refreshAdminCaption();
                    updateButtons();
                });
}

void SettingsScreen::changeSeniorPassword() {
    auto stored = std::make_shared<QString>();
    const QString password = m_seniorPassword->text();
    m_work->run([stored, password] { *stored = Passwords::hash(password); },
                [this, stored] { Administrators::storeSeniorHash(m_ctx.params, *stored); });
}

void SettingsScreen::storeRights() {
    Rights::Flags checked{};
    for (int i = 0; i < Rights::kCount; ++i)
        checked[static_cast<std::size_t>(i)] = m_rights->item(i)->checkState() == Qt::Checked;
    Rights::storeReserved(m_ctx.params, checked);
    if (m_rightsChanged)
        m_rightsChanged();
}

// ---- "Абонементы" ----------------------------------------------------------------------------

QWidget* SettingsScreen::buildPassTypesTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabPassTypes"));
    m_passModel = new TableCursorModel(*m_passTypes,
                                       {{PassTables::typeName, {}},
                                        {PassTables::typeMinutes, QStringLiteral("Кол-во минут")},
                                        {PassTables::typePrice, {}},
                                        {PassTables::typeBeds, {}},
                                        {PassTables::typeMonths, QStringLiteral("Время действия")},
                                        {PassTables::typeIssued, {}},
                                        {PassTables::typeInUse, {}},
                                        {PassTables::typeDiscount, QStringLiteral("Со скидкой")}},
                                       this);
    m_passGrid = grid(m_passModel, QStringLiteral("DBGridPassTypes"), {233, 71, 46, 112, 88, 70, 78, 80});
    followSelection(m_passGrid, *m_passTypes, [this] { refreshPassCaptions(); });
    m_passIssue = button(PassTypes::suspendIssueText, QStringLiteral("ButtonPassIssue"), page);
    m_passDiscount = button(PassTypes::grantDiscountText, QStringLiteral("ButtonPassDiscount"), page);
    m_showUnusedPasses = named(new QCheckBox(QStringLiteral("Показывать неиспользуемые типы абонементов")),
                               QStringLiteral("CheckBoxPassTypes"));
    m_showUnusedPasses->setChecked(true);

    auto* addBox = new QGroupBox(QStringLiteral("Добавить новый тип выдаваемых абонементов"));
    auto* addLayout = new QGridLayout(addBox);
    m_passName = named(new QLineEdit, QStringLiteral("EditPassName"));
    m_passMinutes = digitsField(QStringLiteral("EditPassMinutes"));
    m_passPrice = digitsField(QStringLiteral("EditPassPrice"));
    m_passMonths = named(new QSpinBox, QStringLiteral("SpinPassMonths"));
    m_passMonths->setRange(1, 60);
    m_passMonths->setValue(3);
    m_passUnlimited =
        named(new QCheckBox(QStringLiteral("неограничено")), QStringLiteral("CheckBoxUnlimited"));
    m_passBeds = named(new QListWidget, QStringLiteral("CheckListBoxPassBeds"));
    for (int bed = 1; bed <= kMaxBeds; ++bed) {
        auto* item = new QListWidgetItem(QStringLiteral("№%1").arg(bed), m_passBeds);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_addPass =
        button(QStringLiteral("Добавить новый тип абонементов"), QStringLiteral("ButtonAddPassType"), addBox);
    addLayout->addWidget(new QLabel(QStringLiteral("Название")), 0, 0);
    addLayout->addWidget(m_passName, 0, 1, 1, 2);
    addLayout->addWidget(new QLabel(QStringLiteral("Кол-во минут")), 1, 0);
    addLayout->addWidget(m_passMinutes, 1, 1);
    addLayout->addWidget(new QLabel(QStringLiteral("Цена")), 2, 0);
    addLayout->addWidget(m_passPrice, 2, 1);
    addLayout->addWidget(moneyLabel(), 2, 2);
    addLayout->addWidget(new QLabel(QStringLiteral("Действителен")), 3, 0);
    addLayout->addWidget(m_passMonths, 3, 1);
    addLayout->addWidget(new QLabel(QStringLiteral("мес.")), 3, 2);
    addLayout->addWidget(m_passUnlimited, 4, 1, 1, 2);
    addLayout->addWidget(new QLabel(QStringLiteral("Солярии, в кот. действует абонемент")), 0, 3);
    addLayout->addWidget(m_passBeds, 1, 3, 4, 1);
    addLayout->addWidget(m_addPass, 5, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_passIssue);
    buttons->addWidget(m_passDiscount);
    buttons->addWidget(m_showUnusedPasses);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_passGrid, 1);
    layout->addLayout(buttons);
    layout->addWidget(addBox);

    connect(m_showUnusedPasses, &QCheckBox::toggled, this, guarded(m_prompt, [this] {
                PassTypes::showUnusedTypes(*m_passTypes, m_showUnusedPasses->isChecked());
                m_passModel->reload();
                refreshPassCaptions();
            }));
    auto toggled = [this](void (*change)(Database&, Table&)) {
        return guarded(m_prompt, [this, change] {
            if (m_passTypes->isEmpty() || m_passTypes->eof())
                return;
            change(m_ctx.db, *m_passTypes);
            m_passTypes->refresh();
            m_passModel->reload();
            showCurrent(m_passGrid, *m_passTypes);
            refreshPassCaptions();
        });
    };
    connect(m_passIssue, &QPushButton::clicked, this, toggled(&PassTypes::toggleIssue));
    connect(m_passDiscount, &QPushButton::clicked, this, toggled(&PassTypes::togglePassDiscount));
    for (QLineEdit* e : {m_passName, m_passMinutes, m_passPrice})
        connect(e, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_passMonths, &QSpinBox::valueChanged, this, [this] { updateButtons(); });
    connect(m_passUnlimited, &QCheckBox::toggled, this, [this](bool on) {
        m_passMonths->setEnabled(!on);
        updateButtons();
    });
    connect(m_passBeds, &QListWidget::itemChanged, this, [this] { updateButtons(); });
    connect(m_addPass, &QPushButton::clicked, this, guarded(m_prompt, [this] { addPassType(); }));
    return page;
}

void SettingsScreen::refreshPassCaptions() {
    const bool none = m_passTypes->isEmpty() || m_passTypes->eof();
    m_passIssue->setEnabled(!none);
    m_passDiscount->setEnabled(!none);
    if (none)
        return;
    m_passIssue->setText(PassTypes::issueButtonText(*m_passTypes));
    m_passDiscount->setText(PassTypes::discountButtonText(*m_passTypes));
}

namespace {
PassTypes::NewPassType newPassTypeOf(QLineEdit* name, QLineEdit* minutes, QLineEdit* price, QSpinBox* months,
                                     QCheckBox* unlimited, QListWidget* beds) {
    PassTypes::NewPassType type{name->text(),    minutes->text(),        price->text(),
                                months->value(), unlimited->isChecked(), {}};
    for (int i = 0; i < beds->count(); ++i)
        if (beds->item(i)->checkState() == Qt::Checked)
            type.beds.append(i + 1);
    return type;
}
} // namespace

void SettingsScreen::addPassType() {
    const auto type =
        newPassTypeOf(m_passName, m_passMinutes, m_passPrice, m_passMonths, m_passUnlimited, m_passBeds);
    if (!PassTypes::canAdd(type))
        return;
    PassTypes::addPassType(m_ctx.db, *m_passTypes, type);
    m_passModel->reload();
    showCurrent(m_passGrid, *m_passTypes);
    refreshPassCaptions();
    // Emptied fields disable the button, so a second click can't store the type twice.
    for (QLineEdit* e : {m_passName, m_passMinutes, m_passPrice})
        e->clear();
    updateButtons();
}

void SettingsScreen::applyBedCountToPassBeds(int bedCount) {
    const QSignalBlocker block(m_passBeds);
    for (int bed = 1; bed <= m_passBeds->count(); ++bed) {
        QListWidgetItem* item = m_passBeds->item(bed - 1);
        const bool inUse = bed == 1 || bed <= bedCount;
        item->setFlags(inUse ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
        // A bed out of use can't be unticked any more, so it is not left ticked either.
        if (!inUse)
            item->setCheckState(Qt::Unchecked);
    }
    updateButtons();
}

// ---- "Накопительные скидки" ------------------------------------------------------------------

QWidget* SettingsScreen::buildDiscountsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabDiscounts"));
    m_sumModel = new TableCursorModel(*m_sums, {{QStringLiteral("сумма"), QStringLiteral("Сумма")}}, this);
    m_sumGrid = grid(m_sumModel, QStringLiteral("DBGridSums"), {120});
    followSelection(m_sumGrid, *m_sums, [this] { updateButtons(); });
    m_intervalModel = new TableCursorModel(
        *m_intervals,
        {{QStringLiteral("от"), {}}, {QStringLiteral("до"), {}}, {QStringLiteral("скидка"), {}}}, this);
    m_intervalGrid = grid(m_intervalModel, QStringLiteral("DBGridIntervals"), {100, 100, 80});
    followSelection(m_intervalGrid, *m_intervals, [this] { updateButtons(); });

    m_newSum = digitsField(QStringLiteral("EditNewSum"));
    m_addSum = button(QStringLiteral("Добавить"), QStringLiteral("ButtonAddSum"), page);
    m_deleteSum = button(QStringLiteral("Удалить"), QStringLiteral("ButtonDeleteSum"), page);
    m_intervalDiscount = named(new QLineEdit, QStringLiteral("EditIntervalDiscount"));
    m_setDiscount = button(QStringLiteral("Установить скидку"), QStringLiteral("ButtonSetDiscount"), page);

    auto* sumsBox = new QGroupBox(QStringLiteral("Контрольные суммы"));
    auto* sumsLayout = new QVBoxLayout(sumsBox);
    sumsLayout->addWidget(m_sumGrid, 1);
    sumsLayout->addWidget(m_newSum);
    auto* sumButtons = new QHBoxLayout;
    sumButtons->addWidget(m_addSum);
    sumButtons->addWidget(m_deleteSum);
    sumsLayout->addLayout(sumButtons);
    auto* intervalsBox = new QGroupBox(QStringLiteral("Скидки в интервалах сумм"));
    auto* intervalsLayout = new QVBoxLayout(intervalsBox);
    intervalsLayout->addWidget(m_intervalGrid, 1);
    intervalsLayout->addWidget(m_intervalDiscount);
    intervalsLayout->addWidget(m_setDiscount);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(sumsBox);
    layout->addWidget(intervalsBox, 1);

    connect(m_newSum, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_intervalDiscount, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_addSum, &QPushButton::clicked, this, guarded(m_prompt, [this] { addControlSum(); }));
    connect(m_deleteSum, &QPushButton::clicked, this, guarded(m_prompt, [this] { deleteControlSum(); }));
    connect(m_setDiscount, &QPushButton::clicked, this, guarded(m_prompt, [this] { setIntervalDiscount(); }));
    return page;
}

void SettingsScreen::reloadDiscounts() {
    m_sums->refresh();
    m_intervals->refresh();
    m_sumModel->reload();
    m_intervalModel->reload();
    showCurrent(m_sumGrid, *m_sums);
    showCurrent(m_intervalGrid, *m_intervals);
    updateButtons();
}

void SettingsScreen::addControlSum() {
    const auto sum = PricingValidation::checkNewControlSum(m_newSum->text());
    if (!sum)
        return;
    DiscountTables::addControlSum(m_ctx.db, *sum);
    m_newSum->clear();
    reloadDiscounts();
}

void SettingsScreen::deleteControlSum() {
    if (m_sums->isEmpty() || m_sums->eof())
        return;
    DiscountTables::deleteControlSum(m_ctx.db, m_sums->field(QStringLiteral("сумма")));
    reloadDiscounts();
}

void SettingsScreen::setIntervalDiscount() {
    if (m_intervals->isEmpty() || m_intervals->eof())
        return;
    DiscountTables::setIntervalDiscount(m_ctx.db, m_intervals->recordNumber() - 1,
                                        m_intervalDiscount->text());
    reloadDiscounts();
}

// ---- "Лампы" ---------------------------------------------------------------------------------

QWidget* SettingsScreen::buildLampsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabLamps"));
    std::vector<TableCursorModel::Column> columns;
    for (const char* f : {"№", "Ресурс ламп", "Осталось", "Время работы ламп", "Время работы солярия",
                          "Дата замены ламп", "Предполагаемая дата замены"})
        columns.push_back({QString::fromUtf8(f), {}});
    m_lampModel = new TableCursorModel(*m_lamps, columns, this);
    m_lampGrid = grid(m_lampModel, QStringLiteral("DBGridLamps"), {});
    m_lampGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    followSelection(m_lampGrid, *m_lamps, [this] { updateButtons(); });

    auto* box = new QGroupBox(QStringLiteral("Заменить лампы"));
    auto* boxLayout = new QGridLayout(box);
    m_resource = digitsField(QStringLiteral("EditResource"));
    m_lampDate = named(new QLabel, QStringLiteral("LabelLampDate"));
    m_replaceLamps =
        named(new QRadioButton(QStringLiteral("Заменить лампы")), QStringLiteral("RadioReplace"));
    m_changeResource =
        named(new QRadioButton(QStringLiteral("Изменить ресурс")), QStringLiteral("RadioResource"));
    m_replaceLamps->setChecked(true);
    m_lampsApply = button(QStringLiteral("Применить"), QStringLiteral("ButtonLampsApply"), box);
    boxLayout->addWidget(new QLabel(QStringLiteral("Ресурс ламп")), 0, 0);
    boxLayout->addWidget(m_resource, 0, 1);
    boxLayout->addWidget(new QLabel(QStringLiteral("часов")), 0, 2);
    boxLayout->addWidget(new QLabel(QStringLiteral("Дата замены ламп")), 1, 0);
    boxLayout->addWidget(m_lampDate, 1, 1, 1, 2);
    boxLayout->addWidget(m_replaceLamps, 2, 0, 1, 3);
    boxLayout->addWidget(m_changeResource, 3, 0, 1, 3);
    boxLayout->addWidget(m_lampsApply, 4, 0, 1, 3);
    boxLayout->setRowStretch(5, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_lampGrid, 1);
    layout->addWidget(box);
    connect(m_resource, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_lampsApply, &QPushButton::clicked, this, guarded(m_prompt, [this] { applyLamps(); }));
    return page;
}

void SettingsScreen::applyLamps() {
    const auto resource = LampHours::checkResource(m_resource->text());
    if (!resource || m_lamps->isEmpty() || m_lamps->eof())
        return;
    const int bed = static_cast<int>(m_lamps->fieldInt(QStringLiteral("№")));
    if (m_replaceLamps->isChecked()) {
        if (!m_prompt.askYesNo(LampHours::kReplaceQuestion))
            return;
        LampHours::replaceLamps(m_ctx.db, bed, *resource, m_ctx.clock.today());
    } else {
        LampHours::changeResource(m_ctx.db, bed, *resource);
    }
    m_lamps->refresh();
    m_lampModel->reload();
    showCurrent(m_lampGrid, *m_lamps);
}

// ---- "Сканер штрих-кода" ---------------------------------------------------------------------

QWidget* SettingsScreen::buildScannerTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabScanner"));
    auto* box = new QGroupBox(QStringLiteral("Настройки сканера"));
    auto* boxLayout = new QGridLayout(box);
    m_scannerPort = named(new QComboBox, QStringLiteral("ComboBoxScannerPort"));
    m_scannerPort->setEditable(true);
    for (int n = 1; n <= 30; ++n)
        m_scannerPort->addItem(QStringLiteral("COM%1").arg(n));
    m_scannerPort->setCurrentText(QStringLiteral("COM2"));
    m_scannerSpeed = named(new QComboBox, QStringLiteral("ComboBoxScannerSpeed"));
    m_scannerSpeed->setEditable(true);
    m_scannerSpeed->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                              QStringLiteral("57600"), QStringLiteral("115200")});
    m_scannerSpeed->setCurrentText(QStringLiteral("38400"));
    m_scannerConnect = button(QStringLiteral("Подключиться"), QStringLiteral("ButtonScannerConnect"), box);
    boxLayout->addWidget(new QLabel(QStringLiteral("Выберите COM-порт, к которому подключен сканер:")), 0, 0);
    boxLayout->addWidget(m_scannerPort, 0, 1);
    boxLayout->addWidget(new QLabel(QStringLiteral("Скорость:")), 1, 0);
    boxLayout->addWidget(m_scannerSpeed, 1, 1);
    boxLayout->addWidget(m_scannerConnect, 2, 0, 1, 2);

    m_scanned = named(new QPlainTextEdit, QStringLiteral("MemoScanned"));
    m_scannerLog = named(new QPlainTextEdit, QStringLiteral("MemoScannerLog"));
    m_scannerLog->setReadOnly(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("Результат сканирования:")));
    layout->addWidget(m_scanned, 1);
    layout->addWidget(new QLabel(QStringLiteral("Результат:")));
    layout->addWidget(m_scannerLog, 1);
    connect(m_scannerConnect, &QPushButton::clicked, this, guarded(m_prompt, [this] { connectScanner(); }));
    return page;
}

void SettingsScreen::connectScanner() {
    m_ctx.params.write({{ParamKey::scannerPort, m_scannerPort->currentText()},
                        {ParamKey::scannerSpeed, m_scannerSpeed->currentText()}});
    m_scanner.openScanner(m_scannerPort->currentText(), m_scannerSpeed->currentText());
}

void SettingsScreen::putScannedCode(const QString& code) {
    m_scanned->appendPlainText(code);
}

// ---- the whole screen ------------------------------------------------------------------------

void SettingsScreen::fillFromSettings() {
    const Rights::Flags reserved = Rights::reserved(m_ctx.params);
    const QSignalBlocker block(m_rights);
    for (int i = 0; i < Rights::kCount; ++i)
        m_rights->item(i)->setCheckState(reserved[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    // The initialisation has read the bed count already, or kept the one in force.
    m_bedCount->setCurrentIndex(m_ctx.bedsInUse() - 1);
    m_currency->setCurrentText(Params::isKzt(m_ctx.params.read(ParamKey::currency)) ? kKzt : kRubles);
    m_scannerPort->setCurrentText(m_ctx.params.read(ParamKey::scannerPort));
    m_scannerSpeed->setCurrentText(m_ctx.params.read(ParamKey::scannerSpeed));
}

void SettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    runGuarded(m_prompt, [this] { onOpen(); });
}

void SettingsScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_ctx.activeScreen = 1;
}

void SettingsScreen::onOpen() {
    m_ctx.activeScreen = screenCode;
    m_lamps->setSort(QStringLiteral("№"));
    m_lampModel->reload();
    PassTypes::showUnusedTypes(*m_passTypes, m_showUnusedPasses->isChecked());
    m_passModel->reload();
    for (QLineEdit* e : {m_passName, m_passMinutes, m_passPrice})
        e->clear();
    // Nothing typed for the senior password outlives the screen's closing.
    m_seniorPassword->clear();
    const QString today = ValueText::dateTimeText(m_ctx.clock.now()).left(10);
    m_adminDate->setText(today);
    m_lampDate->setText(today);
    m_admins->setFilter(Administrators::listFilter(m_showUnusedAdmins->isChecked()));
    m_adminModel->reload();
    reloadBeds();
    if (m_beds->recordNumber() == 0 && !m_beds->isEmpty())
        m_beds->first();
    showCurrent(m_bedGrid, *m_beds);
    fillWindowFromBed();
    reloadDiscounts();
    refreshAdminCaption();
    refreshPassCaptions();
    updateButtons();
}

void SettingsScreen::updateButtons() {
    const bool bed = selectedBed() != 0;
    m_changePrice->setEnabled(bed && PricingValidation::checkPrice(m_minutePrice->text()).has_value());
    m_windowApply->setEnabled(bed && PricingValidation::checkPrice(m_windowPrice->text()).has_value());

    const bool loginOk = !m_work->busy() && Administrators::loginUsable(m_ctx.db, m_login->text());
    m_addAdmin->setEnabled(loginOk);
    m_loginMark->setPixmap(
        style()
            ->standardIcon(loginOk ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton)
            .pixmap(16, 16));

    m_addPass->setEnabled(PassTypes::canAdd(
        newPassTypeOf(m_passName, m_passMinutes, m_passPrice, m_passMonths, m_passUnlimited, m_passBeds)));

    m_addSum->setEnabled(PricingValidation::checkNewControlSum(m_newSum->text()).has_value());
    const bool sum = !m_sums->isEmpty() && !m_sums->eof();
    m_deleteSum->setEnabled(sum &&
                            PricingValidation::canDeleteControlSum(m_sums->field(QStringLiteral("сумма"))));
    const bool interval = !m_intervals->isEmpty() && !m_intervals->eof();
    m_setDiscount->setEnabled(
        interval && PricingValidation::intervalDiscountText(m_intervalDiscount->text()).has_value());

    const bool lamp = !m_lamps->isEmpty() && !m_lamps->eof();
    m_lampsApply->setEnabled(lamp && LampHours::checkResource(m_resource->text()).has_value());
}

} // namespace helvant
