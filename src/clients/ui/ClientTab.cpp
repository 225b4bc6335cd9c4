/*
 * Drives the main window's client grid over the shared client table ctx.clients. wire connects the
 * quick search, header clicks, row selection, double click, and the buttons and menu items for
 * adding, editing, deleting, discount and card number; each handler runs inside guarded or
 * runGuarded with m_prompt. Changes go through the dialogs and ClientRegistry, and after each
 * stored change refresh reads the model again and reselects the current record. The choose-client
 * dialog's listChanged also refreshes this grid, since both show the same table.
 */
#include "clients/ui/ClientTab.h"

#include "clients/ClientRegistry.h"
#include "clients/ui/CardNumberDialog.h"
#include "clients/ui/ChooseClientDialog.h"
#include "clients/ui/ClientDialog.h"
#include "clients/ui/ClientGrid.h"
#include "clients/ui/DiscountDialog.h"
#include "core/AppContext.h"
#include "core/ui/Guard.h"
#include "core/ui/MainWindow.h"
#include "core/ui/QuickSearchField.h"
#include "core/ui/TableCursorModel.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace helvant {

ClientTab::ClientTab(AppContext& ctx, MainWindow& window, Prompt& prompt, ClientDialog& clientDialog,
                     DiscountDialog& discountDialog, CardNumberDialog& cardDialog,
                     ChooseClientDialog& chooseDialog)
    : QObject(&window), m_ctx(ctx), m_window(window), m_prompt(prompt), m_clientDialog(clientDialog),
      m_discountDialog(discountDialog), m_cardDialog(cardDialog), m_grid(window.clientGrid()),
      m_model(window.clientModel()) {
    wire();
    connect(&chooseDialog, &ChooseClientDialog::listChanged, this, guarded(m_prompt, [this] { refresh(); }));
}

void ClientTab::wire() {
    // Wraps the main window's search field; each text it hands over filters ctx.clients and
    // refreshes this grid.
    m_searchField = new QuickSearchField(
        m_window.searchField(), [this](const QString& text) { runGuarded(m_prompt, [&] { search(text); }); });

    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { runGuarded(m_prompt, [&] { sortByColumn(column); }); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Moving through the grid moves the table cursor with it, so every action below
                // works on the selected client.
                if (current.isValid())
                    runGuarded(m_prompt, [&] { selectRow(current.row()); });
            });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        runGuarded(m_prompt, [&] {
            // selectRow first makes the double-clicked row the current record, which openSale then
            // checks.
            selectRow(index.row());
            openSale();
        });
    });

    // hook connects a QAction's triggered signal or a QPushButton's clicked signal to the guarded
    // work; a control of any other type gets no connection. Unless available is false, the control
    // is also made available through MainWindow::setAvailable.
    const auto hook = [this](QObject* control, auto work, bool available = true) {
        if (auto* a = qobject_cast<QAction*>(control))
            connect(a, &QAction::triggered, this, guarded(m_prompt, work));
        else if (auto* b = qobject_cast<QPushButton*>(control))
            connect(b, &QPushButton::clicked, this, guarded(m_prompt, work));
        if (available)
            m_window.setAvailable(control);
    };
    hook(m_window.clientButton(MainWindow::ClientButton::Add), [this] { addClient(); });
    hook(m_window.clientButton(MainWindow::ClientButton::Edit), [this] { editClient(); });
    hook(m_window.clientButton(MainWindow::ClientButton::Delete), [this] { deleteClient(); });
    hook(m_window.item(MainWindow::Item::ClientDiscount), [this] { assignDiscount(); });
    hook(m_window.item(MainWindow::Item::ClientCard), [this] { assignCardNumber(); });
    hook(m_window.item(MainWindow::Item::AddClient), [this] { addClient(); });
    hook(m_window.item(MainWindow::Item::EditClient), [this] { editClient(); });
    hook(m_window.item(MainWindow::Item::DeleteClient), [this] { deleteClient(); });
    // The sale and the client's passes come with their own screens, which make them available.
    hook(
        m_window.item(MainWindow::Item::ClientSale), [this] { openSale(); }, false);
    hook(
        m_window.item(MainWindow::Item::ClientPasses),
        [this] {
            if (m_showPasses)
                m_showPasses();
        },
        false);
}

void ClientTab::search(const QString& text) {
    ClientRegistry::quickSearch(m_ctx.clients, text);
    refresh();
}

void ClientTab::sortByColumn(int column) {
    if (column < 0 || column >= m_model->columnCount())
        return;
    // The client who was current stays current in the new order.
    const bool hadClient = !m_ctx.clients.eof();
    const qint64 number = hadClient ? ClientRegistry::currentNumber(m_ctx.clients) : 0;
    m_ctx.clients.setSort(m_model->column(column).field);
    if (hadClient)
        m_ctx.clients.locate(QStringLiteral("№"), QString::number(number));
    refresh();
}

void ClientTab::selectRow(int row) {
    if (row >= 0 && row < m_model->rowCount())
        m_ctx.clients.moveTo(row + 1);
}

bool ClientTab::showClient(qint64 number) {
    const QString key = QString::number(number);
    // A client hidden by the quick search is not found at first. The field is then cleared and the
    // filter dropped with an empty search, and the second lookup decides the result.
    if (!m_ctx.clients.locate(ClientTable::number, key)) {
        m_window.searchField()->clear();
        search(QString());
        if (!m_ctx.clients.locate(ClientTable::number, key))
            return false;
    }
    refresh();
    return true;
}

void ClientTab::refresh() {
    ClientGrid::refresh(*m_grid, *m_model, m_marks.get(), m_ctx.clients);
}

void ClientTab::setRowMarks(std::unique_ptr<ClientRowMarks> marks) {
    m_marks = std::move(marks);
    ClientGrid::markPassCells(*m_model, *m_marks);
}

void ClientTab::addClient() {
    if (m_clientDialog.runAdd())
        refresh();
}

void ClientTab::editClient() {
    // Editing opens only when ClientRegistry::changeAccess answers Allowed; any other answer
    // returns here without opening the dialog.
    if (ClientRegistry::changeAccess(m_ctx.clients) != ClientRegistry::Access::Allowed)
        return;
    if (m_clientDialog.runEdit())
        refresh();
}

void ClientTab::deleteClient() {
    // With no current client, or an untouchable one, the method returns silently. A client holding
    // a pass gets the error message. Only Confirm goes on to the yes/no question before the client
    // is deleted.
    switch (ClientRegistry::checkDelete(m_ctx.clients)) {
    case ClientRegistry::DeleteCheck::NoClient:
    case ClientRegistry::DeleteCheck::Untouchable:
        return;
    case ClientRegistry::DeleteCheck::HoldsPass:
        m_prompt.showError(ClientRegistry::holdsPassMessage);
        return;
    case ClientRegistry::DeleteCheck::Confirm:
        break;
    }
    if (!m_prompt.askYesNo(ClientRegistry::deleteQuestion))
        return;
    ClientRegistry::deleteClient(m_ctx.clients);
    refresh();
}

void ClientTab::assignDiscount() {
    // Without a current record the dialog has no client to work on, so it is not opened.
    if (m_ctx.clients.eof())
        return;
    if (m_discountDialog.run())
        refresh();
}

void ClientTab::assignCardNumber() {
    if (m_ctx.clients.eof())
        return;
    if (m_cardDialog.run())
        refresh();
}

void ClientTab::openSale() {
    // Nothing happens until the Sale screen has set the callback, or while no record is current.
    if (m_openSale && !m_ctx.clients.eof())
        m_openSale();
}

} // namespace helvant
