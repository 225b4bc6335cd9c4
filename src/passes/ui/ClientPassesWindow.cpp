/*
 * Shows a modal, read-only grid of the passes that belong to the current client of the list. run
 * calls prepare under a guard, and the dialog opens only if that succeeds. prepare filters the
 * passes cursor to the client, sets the caption and reloads the model. Hiding the window clears
 * the filter and rests the model again. Column widths come from ClientPasses::columnWidths for the
 * viewport's width. They are set again after each load and on every viewport resize, with the
 * horizontal scroll bar off so the columns share the visible width.
 */
#include "passes/ui/ClientPassesWindow.h"

#include "clients/ClientRegistry.h"
#include "core/AppContext.h"
#include "core/ui/Guard.h"
#include "core/ui/TableCursorModel.h"
#include "passes/ClientPasses.h"
#include "passes/PassTables.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace helvant {

ClientPassesWindow::ClientPassesWindow(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt), m_passes(ctx.db, PassTables::passes) {
    setObjectName(QStringLiteral("TForm22"));
    setWindowTitle(ClientPasses::captionPrefix);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(ClientPasses::minimumWidth, ClientPasses::minimumHeight);
    resize(ClientPasses::minimumWidth, ClientPasses::minimumHeight);

    // The model starts at rest; prepare reloads it once the client's filter is set.
    m_model = new TableCursorModel(m_passes,
                                   {{PassTables::passNumber, QStringLiteral("№ Абонемента")},
                                    {PassTables::passName, QStringLiteral("Название абонемента")},
                                    {PassTables::passMinutes, QStringLiteral("Кол-во минут")},
                                    {PassTables::passLeft, QStringLiteral("Остаток")},
                                    {PassTables::passBeds, QStringLiteral("Солярий")},
                                    {PassTables::passIssued, QStringLiteral("Дата выдачи")},
                                    {PassTables::passLastDay, QStringLiteral("Действует до")}},
                                   this, TableCursorModel::Start::Resting);
    // The width rule may cut a long name or bed list: the whole text shows on hovering, as in
    // every grid.
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("PassesGrid"));
    m_grid->setAccessibleName(QStringLiteral("Абонементы клиента"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    // The width rule leaves some titles less room than one line needs at the smallest size.
    QHeaderView* header = m_grid->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
    // Leaves room for two wrapped title lines plus a small margin.
    header->setMinimumHeight(2 * header->fontMetrics().lineSpacing() + 8);
    // Off because fitColumns divides the viewport's width among the columns.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is watched rather than the view, since its width is what fitColumns divides.
    m_grid->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
}

void ClientPassesWindow::prepare() {
    // An error thrown here reaches the guard in run, which then skips exec.
    const auto number = ClientRegistry::currentNumber(m_ctx.clients);
    setWindowTitle(ClientPasses::captionPrefix + ClientRegistry::currentLabel(m_ctx.clients));
    m_passes.setFilter(ClientPasses::filterFor(number));
    m_model->reload();
    fitColumns();
}

void ClientPassesWindow::run() {
    // exec runs only when runGuarded reports success, so a failed prepare never shows the list.
    if (runGuarded(m_prompt, [this] { prepare(); }))
        exec();
}

bool ClientPassesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

void ClientPassesWindow::hideEvent(QHideEvent* event) {
    runGuarded(m_prompt, [this] {
        // The cursor gives up this client's filter and the model rests while the window is hidden;
        // the next prepare filters and reloads again.
        m_passes.clearFilter();
        m_model->rest();
    });
    // Called after the guard, so the base handling runs even when clearing failed.
    QDialog::hideEvent(event);
}

void ClientPassesWindow::fitColumns() {
    const auto widths = ClientPasses::columnWidths(m_grid->viewport()->width());
    // Grid column c takes widths[c], for each of the ClientPasses::columns columns.
    for (int c = 0; c < ClientPasses::columns; ++c)
        m_grid->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

} // namespace helvant
