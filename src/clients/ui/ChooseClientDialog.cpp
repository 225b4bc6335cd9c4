/*
 * Lets another screen pick a client from the same table cursor, ctx.clients, that the client tab
 * shows. The grid's model reads that table with the tab's columns, and moving the grid's current
 * row moves the table cursor to the matching record. Quick search and adding a client both change
 * the shared list, so each refreshes this grid and emits listChanged for the other grids. choose
 * resets the result, refreshes and runs the dialog; only chooseRow fills m_chosen, so any other
 * way of closing returns no client.
 */
#include "clients/ui/ChooseClientDialog.h"

#include "clients/ClientRegistry.h"
#include "clients/ui/ClientDialog.h"
#include "clients/ui/ClientGrid.h"
#include "core/AppContext.h"
#include "core/ui/Guard.h"
#include "core/ui/QuickSearchField.h"
#include "core/ui/TableCursorModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace helvant {

ChooseClientDialog::ChooseClientDialog(AppContext& ctx, Prompt& prompt, ClientDialog& clientDialog,
                                       const TableCursorModel& columnsFrom, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt), m_clientDialog(clientDialog) {
    setObjectName(QStringLiteral("TForm19"));
    setModal(true);
    resize(820, 480);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setAccessibleName(QStringLiteral("Поиск клиента"));
    // Each search text filters the shared table itself, not only this grid; a failure in the
    // search goes to m_prompt.
    m_searchField = new QuickSearchField(m_search, [this](const QString& text) {
        runGuarded(m_prompt, [&] {
            ClientRegistry::quickSearch(m_ctx.clients, text);
            refreshGrid();
            emit listChanged();
        });
    });
    m_add = new QPushButton(QStringLiteral("Добавить нового клиента"));
    m_add->setObjectName(QStringLiteral("Button1"));
    // Enter chooses the selected client; it never opens the client dialog instead.
    m_add->setAutoDefault(false);

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Клиенты"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // The dialog sees key presses on the grid first, so eventFilter can turn Return and Enter
    // there into a choice.
    m_grid->installEventFilter(this);
    // The model starts in its Resting state, the same state hideEvent leaves it in; the
    // refreshGrid in choose is what reads the list.
    m_model = new TableCursorModel(ctx.clients, ClientGrid::columnsOf(columnsFrom), this,
                                   TableCursorModel::Start::Resting);
    m_grid->setModel(m_model);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Выберите клиента:")));
    bar->addWidget(m_search, 1);
    bar->addWidget(m_add);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    connect(m_add, &QPushButton::clicked, this, guarded(m_prompt, [this] { addClient(); }));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            guarded(m_prompt, [this] { chooseRow(m_grid->currentIndex().row()); }));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Grid rows are 0-based and the table's record numbers are 1-based, so row 0 is
                // record 1.
                if (current.isValid())
                    m_ctx.clients.moveTo(current.row() + 1);
            });
}

std::optional<ChooseClientDialog::Chosen> ChooseClientDialog::choose(const QString& caption) {
    setWindowTitle(caption);
    m_chosen.reset();
    // The list is read again on every opening, because the tab or another screen may have filtered
    // or changed it while the dialog was closed.
    refreshGrid();
    m_search->setFocus();
    exec();
    return m_chosen;
}

bool ChooseClientDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // As a double click: the selected row is chosen (nothing happens without one).
            runGuarded(m_prompt, [this] { chooseRow(m_grid->currentIndex().row()); });
            // Returning true consumes the key, so neither the grid nor the dialog's default button
            // handles it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ChooseClientDialog::hideEvent(QHideEvent* event) {
    m_model->rest();
    QDialog::hideEvent(event);
}

void ChooseClientDialog::refreshGrid() {
    ClientGrid::refresh(*m_grid, *m_model, m_marks.get(), m_ctx.clients);
}

void ChooseClientDialog::setRowMarks(std::unique_ptr<ClientRowMarks> marks) {
    m_marks = std::move(marks);
    ClientGrid::markPassCells(*m_model, *m_marks);
}

void ChooseClientDialog::chooseRow(int row) {
    // An invalid current index gives row -1, and this check turns it into no choice; the dialog
    // stays open.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The cursor is moved before the number and label are read, since both come from the current
    // record.
    m_ctx.clients.moveTo(row + 1);
    m_chosen =
        Chosen{ClientRegistry::currentNumber(m_ctx.clients), ClientRegistry::currentLabel(m_ctx.clients)};
    accept();
}

void ChooseClientDialog::addClient() {
    if (m_clientDialog.runAdd()) {
        refreshGrid();
        // A new client changes the shared list, so the other grids are told as well.
        emit listChanged();
    }
}

} // namespace helvant
