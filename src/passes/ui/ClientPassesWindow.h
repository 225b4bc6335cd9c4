#pragma once

#include "core/Table.h"

#include <QDialog>

class QTableView;

namespace helvant {

class AppContext;
class Prompt;
class TableCursorModel;

// "Абонементы клиента": every pass the current client of the list has bought, read-only.
class ClientPassesWindow : public QDialog {
    Q_OBJECT
public:
    ClientPassesWindow(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Modal, for the current client of the list; an error (no client) shows its text instead.
    void run();
    // Lists the current client's passes, without showing the window.
    void prepare();

    QTableView* grid() const { return m_grid; }
    const Table& passes() const { return m_passes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fitColumns();

    AppContext& m_ctx;
    Prompt& m_prompt;
    Table m_passes;
    TableCursorModel* m_model;
    QTableView* m_grid;
};

} // namespace helvant
