/*
 * A tool-window modal dialog that unlocks the senior rights. enter reads the stored login data and
 * checks the typed password against a copy of it through BackgroundWork. The finishing step writes
 * back what the check left in that copy, then sets seniorUnlocked, emits unlocked and closes. A
 * check that fails, ends after Esc, or finds the rights already unlocked only stores. m_left is
 * set by reject and cleared by run.
 */
#include "admin/ui/SeniorPasswordDialog.h"

#include "admin/Administrators.h"
#include "admin/Login.h"
#include "core/AppContext.h"
#include "core/ui/BackgroundWork.h"
#include "core/ui/Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace helvant {

SeniorPasswordDialog::SeniorPasswordDialog(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_ctx(ctx), m_prompt(prompt), m_work(new BackgroundWork(prompt, this)) {
    setObjectName(QStringLiteral("TForm18"));
    setWindowTitle(kCaption);
    setModal(true);

    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("Edit1"));
    m_password->setAccessibleName(QStringLiteral("Пароль старшего администратора"));
    m_password->setEchoMode(QLineEdit::Password);
    m_enter = new QPushButton(QStringLiteral("Вход"));
    m_enter->setObjectName(QStringLiteral("Button1"));
    m_enter->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(m_password, 1);
    row->addWidget(m_enter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите пароль")));
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Room for the whole caption in the title bar, whose font is often larger, and its close button.
    m_password->setMinimumWidth(fontMetrics().horizontalAdvance(kCaption) * 5 / 4 + 40 -
                                m_enter->sizeHint().width());

    connect(m_enter, &QPushButton::clicked, this, [this] { enter(); });
    connect(m_work, &BackgroundWork::finished, this, [this] {
        m_enter->setEnabled(true);
        emit checked();
    });
}

void SeniorPasswordDialog::run() {
    m_left = false;
    m_password->clear();
    m_password->setFocus();
    exec();
}

bool SeniorPasswordDialog::checking() const {
    return m_work->busy();
}

void SeniorPasswordDialog::enter() {
    if (checking())
        return;
    runGuarded(m_prompt, [this] {
        // Without a stored senior password, or with the rights already unlocked, no check is
        // started.
        if (m_ctx.seniorUnlocked || m_ctx.params.read(ParamKey::seniorPassword).isEmpty())
            return;
        const QString password = m_password->text();
        const Login::Stored before = Login::readStored(m_ctx.db, m_ctx.params, QString());
        // The pair carries the verdict and the stored data that checkSenior works on in place. It
        // starts as false with a copy of before.
        auto result = std::make_shared<std::pair<bool, Login::Stored>>(false, before);
        m_enter->setEnabled(false);
        m_work->run([=] { result->first = Login::checkSenior(password, result->second); },
                    [this, before, result] {
                        Login::storeRewritten(m_ctx.db, m_ctx.params, before, result->second);
                        // The data is stored first, whatever the outcome. seniorUnlocked is tested
                        // again because it may have been set elsewhere while the check ran.
                        if (!result->first || m_left || m_ctx.seniorUnlocked)
                            return;
                        m_ctx.seniorUnlocked = true;
                        m_password->clear();
                        emit unlocked();
                        accept();
                    });
    });
}

void SeniorPasswordDialog::reject() {
    m_left = true;
    QDialog::reject();
}

} // namespace helvant
