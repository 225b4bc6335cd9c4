#pragma once

#include "backup/BackupCatalogue.h"

#include <QDialog>

#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace helvant {

class Clock;
class InstallSettings;
class Prompt;

// "Восстановить из резервной копии…": the backups with their date, size, sales and clients; the
// chosen one replaces the database after a confirmation. The screens can't swap the database
// under their open cursors, so after a restore the program asks to be started again and ends.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kMenuText = QStringLiteral("Восстановить из резервной копии…");

    RestoreDialog(const InstallSettings& settings, const Clock& clock, Prompt& prompt,
                  QWidget* parent = nullptr);

    // Run before the restore (the automatic backup must be idle) and after a successful one
    // (the program ends).
    void setBeforeRestore(std::function<void()> hook) { m_beforeRestore = std::move(hook); }
    void setAfterRestore(std::function<void()> hook) { m_afterRestore = std::move(hook); }

    // Reads the backups folder again and shows the dialog.
    void run();
    void reload();
    // The Restore button: asks, restores the selected backup, reports.
    void restoreSelected();

    QTableWidget* list() const { return m_list; }
    const std::vector<BackupEntry>& entries() const { return m_entries; }

private:
    const InstallSettings& m_settings;
    const Clock& m_clock;
    Prompt& m_prompt;
    std::vector<BackupEntry> m_entries;
    QTableWidget* m_list = nullptr;
    QPushButton* m_restore = nullptr;
    std::function<void()> m_beforeRestore;
    std::function<void()> m_afterRestore;
};

} // namespace helvant
