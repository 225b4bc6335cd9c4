/*
 * Edits one client card, either in add mode or in edit mode on the table's current record.
 * prepareAdd and prepareEdit fill the fields and set m_add and m_shown; card() turns the fields
 * back into a ClientCard; apply hands that card to ClientRegistry::addClient or editClient inside
 * runGuardedWrite. When the write reports that another station changed or deleted the client,
 * apply either reads the record into the fields again or closes the dialog. The action button
 * stays disabled while ClientRegistry::hasName rejects the card, and every change to a name field
 * checks this again.
 */
#include "clients/ui/ClientDialog.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Date.h"
#include "core/ValueText.h"
#include "core/ui/ActiveScreenScope.h"
#include "core/ui/Guard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helvant {

namespace {

QLineEdit* namedEdit(const char* objectName) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(objectName));
    return e;
}

} // namespace

ClientDialog::ClientDialog(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowFlag(Qt::Tool);
    setModal(true);

    m_surname = namedEdit("SurnameEdit");
    m_firstName = namedEdit("FirstNameEdit");
    m_patronymic = namedEdit("PatronymicEdit");
    m_phone = namedEdit("PhoneEdit");
    m_email = namedEdit("EmailEdit");
    m_cardNumber = namedEdit("CardNumberEdit");
    m_cardNumber->setMaxLength(ClientRegistry::cardNumberMaxLength);

    m_birthTick = new QCheckBox;
    m_birthTick->setObjectName(QStringLiteral("BirthDateTick"));
    m_birthTick->setAccessibleName(QStringLiteral("Дата рождения известна"));
    m_birthDate = new QDateEdit;
    m_birthDate->setObjectName(QStringLiteral("BirthDatePicker"));
    m_birthDate->setAccessibleName(QStringLiteral("Дата рождения"));
    m_birthDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_birthDate->setCalendarPopup(true);
    auto* birthRow = new QHBoxLayout;
    birthRow->addWidget(m_birthTick);
    birthRow->addWidget(m_birthDate, 1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Фамилия:"), m_surname);
    form->addRow(QStringLiteral("Имя:"), m_firstName);
    form->addRow(QStringLiteral("Отчество:"), m_patronymic);
    form->addRow(QStringLiteral("Телефон:"), m_phone);
    form->addRow(QStringLiteral("e-mail"), m_email);
    form->addRow(QStringLiteral("Дата рождения"), birthRow);
    form->addRow(QStringLiteral("№ Карты клиента"), m_cardNumber);

    m_cancel = new QPushButton(QStringLiteral("Отмена"));
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_action = new QPushButton;
    m_action->setObjectName(QStringLiteral("ActionButton"));
    m_action->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Ticking or unticking the box is the administrator's decision about the date, so an
    // unreadable stored date is no longer written back. From then on card() gives either the
    // picked date or an empty text.
    connect(m_birthTick, &QCheckBox::toggled, this, [this](bool on) {
        m_birthDate->setEnabled(on);
        m_unreadBirthDate.clear(); // the administrator decided about the date
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_action, &QPushButton::clicked, this, [this] { apply(); });
    // Only the three name fields decide whether the card names its client, so only they run
    // checkName again.
    for (QLineEdit* e : {m_surname, m_firstName, m_patronymic})
        connect(e, &QLineEdit::textChanged, this, [this] { checkName(); });
    // The dialog is in add mode from construction, so card() and isAddMode give consistent answers
    // before either run method is called.
    prepareAdd();
}

void ClientDialog::checkName() {
    // Until a name is typed the button can't store the card; its hint says what is missing.
    const bool named = ClientRegistry::hasName(card());
    m_action->setEnabled(named);
    m_action->setToolTip(named ? QString() : ClientRegistry::noNameMessage);
}

void ClientDialog::prepareAdd() {
    m_add = true;
    m_shown.reset();
    setWindowTitle(QStringLiteral("Добавление клиента"));
    m_action->setText(QStringLiteral("Добавить"));
    for (QLineEdit* e : {m_surname, m_firstName, m_patronymic, m_phone, m_email, m_cardNumber})
        e->clear();
    m_birthTick->setChecked(false);
    m_birthDate->setEnabled(false);
    m_birthDate->setDate(m_ctx.clock.now().date());
    m_unreadBirthDate.clear();
    checkName();
}

void ClientDialog::prepareEdit() {
    // The mark is taken before the fields are filled. editClient later receives it, and readAgain
    // compares its rowId with the cursor to know the record is still the one shown.
    m_shown = m_ctx.clients.mark();
    const ClientCard card = ClientRegistry::readCard(m_ctx.clients);
    m_add = false;
    setWindowTitle(QStringLiteral("Изменить данные о клиенте"));
    m_action->setText(QStringLiteral("Изменить"));
    m_surname->setText(card.surname);
    m_firstName->setText(card.firstName);
    m_patronymic->setText(card.patronymic);
    m_phone->setText(card.phone);
    m_email->setText(card.email);
    m_cardNumber->setText(card.cardNumber);
    const auto birth = Date::tryParse(card.birthDate);
    // setChecked may emit toggled, and its handler clears m_unreadBirthDate, so the unreadable
    // text is kept only afterwards. setEnabled is set here too, because toggled does not fire when
    // the box keeps its state.
    m_birthTick->setChecked(birth.has_value());
    m_birthDate->setEnabled(birth.has_value());
    // Without a readable stored date the disabled picker shows today's date from the context's
    // clock, so ticking the box starts from today.
    m_birthDate->setDate(birth ? QDate(birth->year(), birth->month(), birth->day())
                               : m_ctx.clock.now().date());
    m_unreadBirthDate = birth ? QString() : card.birthDate;
    checkName();
}

ClientCard ClientDialog::card() const {
    ClientCard card;
    card.surname = m_surname->text();
    card.firstName = m_firstName->text();
    card.patronymic = m_patronymic->text();
    card.phone = m_phone->text();
    card.email = m_email->text();
    card.cardNumber = m_cardNumber->text();
    // A stored birth date that Date::tryParse rejects, with the tick left alone, is written back
    // as it was. With the tick set, the picker's date is written in the form ValueText::dateText
    // gives.
    if (m_birthTick->isChecked())
        card.birthDate = ValueText::dateText(m_birthDate->date());
    else
        card.birthDate = m_unreadBirthDate;
    return card;
}

void ClientDialog::putScannedCode(const QString& code) {
    m_cardNumber->setText(code);
}

bool ClientDialog::runAdd() {
    prepareAdd();
    return runModal();
}

bool ClientDialog::runEdit() {
    prepareEdit();
    return runModal();
}

bool ClientDialog::runModal() {
    ActiveScreenScope scanner(m_ctx, screenCode);
    m_surname->setFocus();
    return exec() == QDialog::Accepted;
}

void ClientDialog::apply() {
    // apply writes nothing while the card has no name.
    if (!m_action->isEnabled())
        return;
    const DataError::Stale stale =
        runGuardedWrite(m_prompt, [this] {
            // In edit mode a false from editClient closes the dialog as rejected. Otherwise the
            // dialog is accepted only after the write returned without an error.
            if (m_add)
                ClientRegistry::addClient(m_ctx.clients, card(), m_ctx.clock);
            else if (!ClientRegistry::editClient(m_ctx.clients, card(), m_ctx.clock, m_shown))
                return reject();
            accept();
        }).stale;
    // The message said why; what the administrator typed is not written over the other
    // station's change.
    if (stale == DataError::Stale::Deleted)
        reject();
    else if (stale == DataError::Stale::Changed)
        readAgain();
}

void ClientDialog::readAgain() {
    runGuarded(m_prompt, [this] {
        Table& clients = m_ctx.clients;
        // The cursor must still stand on the record that was shown. With no mark, no current
        // record or another row, the dialog closes as rejected; otherwise prepareEdit replaces the
        // typed fields with the stored ones and the dialog stays open.
        if (!m_shown || clients.eof() || clients.rowId() != m_shown->rowId)
            return reject();
        prepareEdit();
    });
}

} // namespace helvant
