/*
 * Shows the administrators in a grid and edits them: adding a new one, switching the selected
 * one's access, the senior password, and the functions reserved to the senior administrator.
 * Hashing a new or senior password goes through BackgroundWork. Its first callback leaves the hash
 * in a shared string, and its second callback stores that hash. The grid's model reads the Table
 * m_admins, so each change to the table's filter or rows is followed by a model reload and a
 * refresh of the access button's caption. open is meant for each showing of the settings;
 * fillFromSettings loads the reserved functions.
 */
#include "admin/ui/AdministratorsTab.h"

#include "admin/Administrators.h"
#include "admin/Passwords.h"
#include "admin/Rights.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "core/ui/BackgroundWork.h"
#include "core/ui/CheckList.h"
#include "core/ui/FormWidgets.h"
#include "core/ui/Guard.h"
#include "core/ui/TableCursorModel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace helvant {

using namespace FormWidgets;

// Builds the grid from the fields that Administrators::gridFields lists, then the forms, then the
// connections. The closing updateButtons sets the add button and the login mark for the
// still-empty login.
AdministratorsTab::AdministratorsTab(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_prompt(prompt), m_work(new BackgroundWork(prompt, this)),
      m_admins(std::make_unique<Table>(ctx.db, Administrators::kTable)) {
    setObjectName(QStringLiteral("TabAdmins"));
    std::vector<TableCursorModel::Column> columns;
    for (const QString& f : Administrators::gridFields())
        columns.push_back({f, {}});
    m_model = new TableCursorModel(*m_admins, columns, this);
    m_grid = grid(m_model, QStringLiteral("DBGridAdmins"), {});
    m_grid->setAccessibleName(QStringLiteral("Администраторы"));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // refreshCaption is the callback for selection changes, so the access button's text follows
    // the selected administrator's in-use field.
    followSelection(m_grid, *m_admins, [this] { refreshCaption(); });

    m_showUnused = named(new QCheckBox(Administrators::kShowUnusedText), QStringLiteral("CheckBoxAdmins"));
    // open and this toggle both build the list filter from the box's state, so the first showing
    // uses the checked filter.
    m_showUnused->setChecked(true);
    m_access = button(QStringLiteral("Не использовать больше выбранного администратора"),
                      QStringLiteral("ButtonAdminAccess"), this);
    buildForms();

    // Setting the filter alone doesn't change the grid: the model must reload, and the caption
    // must follow the new current record.
    connect(m_showUnused, &QCheckBox::toggled, this, guarded(m_prompt, [this] {
                m_admins->setFilter(Administrators::listFilter(m_showUnused->isChecked()));
                m_model->reload();
                refreshCaption();
            }));
    connect(m_access, &QPushButton::clicked, this, guarded(m_prompt, [this] { switchAccess(); }));
    connect(m_login, &QLineEdit::textChanged, this, guarded(m_prompt, [this] { updateButtons(); }));
    connect(m_add, &QPushButton::clicked, this, [this] { addAdministrator(); });
    connect(m_changeSenior, &QPushButton::clicked, this, [this] { changeSeniorPassword(); });
    // The field is cleared as well, so no typed senior password remains once the stored one is
    // gone.
    connect(m_deleteSenior, &QPushButton::clicked, this, guarded(m_prompt, [this] {
                Administrators::deleteSeniorPassword(m_ctx.params);
                m_seniorPassword->clear();
            }));
    // Always-reserved functions can't be unchecked: the box is set back with setCheckedQuietly.
    // Nothing is stored until Применить изменения, and storeRights then reads every box.
    connect(m_rights, &CheckList::changed, this, [this](int function, bool checked) {
        if (!checked && Rights::alwaysReserved(function))
            m_rights->setCheckedQuietly(function, true);
    });
    connect(m_rightsApply, &QPushButton::clicked, this, guarded(m_prompt, [this] { storeRights(); }));
    // After any background job the add button is evaluated again, since updateButtons keeps it off
    // while work is busy.
    connect(m_work, &BackgroundWork::finished, this, [this] { updateButtons(); });
    updateButtons();
}

AdministratorsTab::~AdministratorsTab() = default;

void AdministratorsTab::buildForms() {
    auto* addBox = new QGroupBox(QStringLiteral("Добавить нового администратора"));
    auto* form = new QFormLayout(addBox);
    m_login = named(new QLineEdit, QStringLiteral("EditLogin"));
    m_login->setAccessibleName(QStringLiteral("Логин"));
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
    m_date = named(new QLabel, QStringLiteral("LabelAdminDate"));
    m_add =
        button(QStringLiteral("Добавить нового администратора"), QStringLiteral("ButtonAddAdmin"), addBox);
    form->addRow(QStringLiteral("Логин (только буквы и цифры)"), loginRow);
    form->addRow(QStringLiteral("Пароль (только буквы и цифры)"), m_password);
    form->addRow(QStringLiteral("Фамилия"), m_surname);
    form->addRow(QStringLiteral("Имя"), m_firstName);
    form->addRow(QStringLiteral("Отчество"), m_patronymic);
    form->addRow(QStringLiteral("Телефон"), m_phone);
    form->addRow(QStringLiteral("Дата добавления"), m_date);
    form->addRow(m_add);

    auto* seniorBox = new QVBoxLayout;
    auto* seniorLabel = new QLabel(
        QStringLiteral("Введите пароль старшего администратора (только латинские буквы и цифры):"));
    seniorLabel->setWordWrap(true);
    m_seniorPassword = named(new QLineEdit, QStringLiteral("EditSeniorPassword"));
    m_seniorPassword->setAccessibleName(QStringLiteral("Пароль старшего администратора"));
    m_seniorPassword->setEchoMode(QLineEdit::Password);
    m_changeSenior = button(QStringLiteral("Изменить пароль"), QStringLiteral("ButtonChangeSenior"), this);
    m_deleteSenior = button(QStringLiteral("Удалить пароль"), QStringLiteral("ButtonDeleteSenior"), this);
    auto* seniorButtons = new QHBoxLayout;
    seniorButtons->addWidget(m_changeSenior);
    seniorButtons->addWidget(m_deleteSenior);
    seniorBox->addWidget(seniorLabel);
    seniorBox->addWidget(m_seniorPassword);
    seniorBox->addLayout(seniorButtons);

    auto* rightsBox =
        new QGroupBox(QStringLiteral("Выбранные ф-ции будут доступны только ст. администратору"));
    auto* rightsLayout = new QVBoxLayout(rightsBox);
    const QStringList texts(Rights::texts().begin(), Rights::texts().end());
    m_rights = named(new CheckList(texts), QStringLiteral("CheckListBoxRights"));
    m_rightsApply =
        button(QStringLiteral("Применить изменения"), QStringLiteral("ButtonRightsApply"), rightsBox);
    rightsLayout->addWidget(m_rights);
    rightsLayout->addWidget(m_rightsApply);
    seniorBox->addWidget(rightsBox);

    auto* lower = new QHBoxLayout;
    lower->addWidget(addBox);
    lower->addLayout(seniorBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_showUnused);
    layout->addWidget(m_access);
    layout->addLayout(lower);
}

void AdministratorsTab::refreshCaption() {
    // With no current record (an empty list, for example), the access button is disabled and keeps
    // its old text.
    const bool none = !onRecord(*m_admins);
    m_access->setEnabled(!none);
    if (!none)
        m_access->setText(Administrators::accessButtonText(m_admins->field(Administrators::kInUse)));
}

void AdministratorsTab::reloadList() {
    m_admins->refresh();
    m_model->reload();
    showCurrent(m_grid, *m_admins);
    refreshCaption();
}

void AdministratorsTab::updateButtons() {
    // The login is checked against the database on every keystroke. While hashing runs, the button
    // stays off even for a usable login. The mark beside the login shows the same state as the
    // button.
    const bool loginOk = !m_work->busy() && Administrators::loginUsable(m_ctx.db, m_login->text());
    m_add->setEnabled(loginOk);
    m_loginMark->setPixmap(
        style()
            ->standardIcon(loginOk ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton)
            .pixmap(16, 16));
}

void AdministratorsTab::switchAccess() {
    // A click with no current record does nothing.
    if (!onRecord(*m_admins))
        return;
    Administrators::switchAccess(*m_admins);
    // reloadList refreshes the table itself, so the switched value is seen under the current
    // filter, and then puts the grid back on the current record.
    reloadList();
}

void AdministratorsTab::addAdministrator() {
    Administrators::NewAdministrator admin{m_login->text(),     m_password->text(),   m_surname->text(),
                                           m_firstName->text(), m_patronymic->text(), m_phone->text()};
    // Checked again at the click. An unusable login adds nothing and shows no message.
    if (!Administrators::loginUsable(m_ctx.db, admin.login))
        return;
    // The shared string carries the hash from the background step to the finishing step, each
    // lambda holding its own pointer. The password is copied out first, so the background step
    // reads no widget.
    auto stored = std::make_shared<QString>();
    const QString password = admin.password;
    // Stays off until the work ends: the finishing step and the finished signal both call
    // updateButtons.
    m_add->setEnabled(false);
    m_work->run([stored, password] { *stored = Passwords::hash(password); },
                [this, admin, stored] {
                    // Only the hash is stored, never the typed password. The form is cleared only
                    // after the record was added.
                    Administrators::addHashed(m_ctx.db, m_ctx.clock, admin, *stored);
                    for (QLineEdit* e : {m_login, m_password, m_surname, m_firstName, m_patronymic, m_phone})
                        e->clear();
                    m_admins->refresh();
                    m_model->reload();
                    refreshCaption();
                    updateButtons();
                });
}

void AdministratorsTab::changeSeniorPassword() {
    auto stored = std::make_shared<QString>();
    // Uses the same shared-string handoff as addAdministrator. The field isn't cleared after
    // storing; open clears it on the next showing.
    const QString password = m_seniorPassword->text();
    m_work->run([stored, password] { *stored = Passwords::hash(password); },
                [this, stored] { Administrators::storeSeniorHash(m_ctx.params, *stored); });
}

void AdministratorsTab::storeRights() {
    // One flag per function, where index i matches row i of the check list built from
    // Rights::texts.
    Rights::Flags checked{};
    for (int i = 0; i < Rights::kCount; ++i)
        checked[static_cast<std::size_t>(i)] = m_rights->isChecked(i);
    Rights::storeReserved(m_ctx.params, checked);
    // The hook is optional and runs only after the flags were stored.
    if (m_rightsChanged)
        m_rightsChanged();
}

void AdministratorsTab::fillFromSettings() {
    const Rights::Flags reserved = Rights::reserved(m_ctx.params);
    for (int i = 0; i < Rights::kCount; ++i)
        m_rights->setCheckedQuietly(i, reserved[static_cast<std::size_t>(i)]);
}

void AdministratorsTab::open() {
    // Nothing typed for the senior password outlives the screen's closing.
    m_seniorPassword->clear();
    // Keeps the first ten characters of the text that dateTimeText gives for now, shown on the
    // Дата добавления row.
    m_date->setText(ValueText::dateTimeText(m_ctx.clock.now()).left(10));
    // The filter is rebuilt from the check box on each showing, so the list is read afresh.
    m_admins->setFilter(Administrators::listFilter(m_showUnused->isChecked()));
    m_model->reload();
    refreshCaption();
    updateButtons();
}

} // namespace helvant
