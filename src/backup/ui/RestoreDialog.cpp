/*
 * Lists the backups of the current database and restores the one the user picks. reload() fills
 * m_entries from BackupCatalogue::list and shows them row for row, so a table row's index is also
 * the entry's index. restoreSelected() turns down unreadable copies and asks for confirmation
 * before anything changes. It then calls the m_beforeRestore hook and BackupCatalogue::restore
 * with the database path, the backup folder and the clock's time. On success it reports where the
 * old database went, accepts, and calls m_afterRestore. run() reloads before exec(), so each
 * opening shows the files as they are then.
 */
#include "backup/ui/RestoreDialog.h"

#include "backup/BackupJob.h"
#include "backup/SizeText.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "core/ValueText.h"
#include "core/ui/Prompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace helvant {

namespace {

// Numbers align right by default; only the date column passes left alignment.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}

} // namespace

RestoreDialog::RestoreDialog(const InstallSettings& settings, const Clock& clock, Prompt& prompt,
                             QWidget* parent)
    : QDialog(parent), m_settings(settings), m_clock(clock), m_prompt(prompt) {
    setObjectName(QStringLiteral("RestoreDialog"));
    setWindowTitle(QStringLiteral("Восстановление из резервной копии"));
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(QStringLiteral("Резервные копии в папке %1").arg(m_settings.backupDirectory()));
    where->setObjectName(QStringLiteral("BackupFolderLabel"));
    where->setWordWrap(true);
    layout->addWidget(where);

    m_list = new QTableWidget(0, 4, this);
    m_list->setObjectName(QStringLiteral("BackupList"));
    // Four columns in this order: reload() writes columns 0 to 3 to match.
    m_list->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Размер"),
                                       QStringLiteral("Продажи"), QStringLiteral("Клиенты")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With a single selection, currentRow() names exactly one entry.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(this);
    m_restore = buttons->addButton(QStringLiteral("Восстановить"), QDialogButtonBox::AcceptRole);
    m_restore->setObjectName(QStringLiteral("RestoreButton"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(buttons);
    // The Restore button does its own asking; the dialog closes only when the restore is done.
    connect(m_restore, &QPushButton::clicked, this, &RestoreDialog::restoreSelected);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The button follows the selection: with no current row there is nothing to restore.
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this] { m_restore->setEnabled(m_list->currentRow() >= 0); });
    // A double-click goes through the same checks and question as the button.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &RestoreDialog::restoreSelected);
    resize(560, 360);
}

void RestoreDialog::run() {
    reload();
    exec();
}

void RestoreDialog::reload() {
    // The wait cursor covers only the listing; it is restored before the table is filled.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_entries =
        BackupCatalogue::list(m_settings.backupDirectory(), BackupJob::prefixOf(m_settings.databasePath()));
    QApplication::restoreOverrideCursor();
    // One row per entry, in catalogue order; restoreSelected() relies on this to index m_entries.
    m_list->setRowCount(static_cast<int>(m_entries.size()));
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const BackupEntry& e = m_entries[static_cast<std::size_t>(row)];
        QString when = ValueText::dateTimeText(e.time);
        // A copy marked both ways is shown as the pre-restore copy.
        if (e.beforeRestore)
            when += QStringLiteral(" (до восстановления)");
        else if (e.unverified)
            when += QStringLiteral(" (не проверена)");
        m_list->setItem(row, 0, cell(when, Qt::AlignLeft | Qt::AlignVCenter));
        m_list->setItem(row, 1, cell(sizeText(e.size)));
        const QString damaged = QStringLiteral("не читается");
        // An unreadable copy shows the marker in both count columns instead of numbers.
        m_list->setItem(row, 2, cell(e.readable() ? QString::number(e.sales) : damaged));
        m_list->setItem(row, 3, cell(e.readable() ? QString::number(e.clients) : damaged));
    }
    if (!m_entries.empty())
        m_list->selectRow(0);
    // Set directly, because with no entries no row is selected and the selection handler never
    // runs.
    m_restore->setEnabled(!m_entries.empty());
    m_list->setFocus();
}

void RestoreDialog::restoreSelected() {
    const int row = m_list->currentRow();
    // Guards against an empty table or a row that no longer matches the entries.
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    const BackupEntry& e = m_entries[static_cast<std::size_t>(row)];
    const QString when = ValueText::dateTimeText(e.time);
    // Refused before asking, so the user is never asked to confirm a copy that cannot be restored.
    if (!e.readable()) {
        m_prompt.showError(QStringLiteral("Копия от %1 не читается: выберите другую.").arg(when));
        return;
    }
    if (!m_prompt.askYesNo(
            QStringLiteral("Восстановить базу данных из копии от %1 (продаж: %2, клиентов: %3)?\n"
                           "Текущая база будет сохранена в папке резервных копий.")
                .arg(when)
                .arg(e.sales)
                .arg(e.clients)))
        return;
    // Runs only after the user has agreed, just before the database is replaced.
    if (m_beforeRestore)
        m_beforeRestore();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RestoreOutcome outcome = BackupCatalogue::restore(e.path, m_settings.databasePath(),
                                                            m_settings.backupDirectory(), m_clock.now());
    QApplication::restoreOverrideCursor();
    // On failure the dialog stays open, so another copy can be chosen.
    if (!outcome.ok) {
        m_prompt.showError(outcome.message);
        return;
    }
    QString text = QStringLiteral("База данных восстановлена из копии от %1.\n").arg(when);
    // Shows only the file name of the kept copy, and only when the restore reports one.
    if (!outcome.keptAs.isEmpty())
        text +=
            QStringLiteral("Прежняя база сохранена как «%1».\n").arg(QFileInfo(outcome.keptAs).fileName());
    m_prompt.showInfo(text + QStringLiteral("Программа будет закрыта: запустите её снова."));
    // accept() comes before m_afterRestore, so the hook runs after the dialog has been accepted.
    accept();
    if (m_afterRestore)
        m_afterRestore();
}

} // namespace helvant
