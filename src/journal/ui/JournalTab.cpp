#include "journal/ui/JournalTab.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Table.h"
#include "core/ui/Guard.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Prompt.h"
#include "core/ui/TableCursorModel.h"
#include "journal/Bookings.h"
#include "journal/NextBooking.h"
#include "journal/ui/JournalUpdateDialog.h"

#include <QAction>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>

namespace helvant {

namespace {

// The bed columns are named "Солярий №" followed by the bed number.
constexpr int kBedFieldPrefix = 9;

} // namespace

JournalTab::JournalTab(AppContext& ctx, MainWindow& window, Prompt& prompt, JournalUpdateDialog& updateDialog)
    : QObject(&window), m_ctx(ctx), m_window(window), m_prompt(prompt), m_updateDialog(updateDialog),
      m_grid(window.journalGrid()) {
    wire();
}

JournalTab::~JournalTab() = default;

void JournalTab::wire() {
    // The slot time column is narrow by design, but never narrower than its text; a booking cut
    // by a narrow bed column shows in full as the cell's tip (as every grid's cells do).
    const int timeWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("20:40")) + 12;
    m_grid->setColumnWidth(0, std::max(35, timeWidth));

    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        runGuarded(m_prompt, [&] { clickCell(index.row(), index.column()); });
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        runGuarded(m_prompt, [&] { doubleClickCell(index.row(), index.column()); });
    });
    // Enter on a cell does what a double click does.
    m_grid->installEventFilter(this);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (runGuarded(m_prompt, [&] { prepareMenu(pos); }))
            m_window.journalMenu()->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    QAction* sale = m_window.item(MainWindow::Item::JournalSale);
    QAction* remove = m_window.item(MainWindow::Item::JournalDelete);
    QAction* add = m_window.item(MainWindow::Item::JournalAdd);
    connect(sale, &QAction::triggered, this, guarded(m_prompt, [this] { saleFromBooking(); }));
    connect(remove, &QAction::triggered, this, guarded(m_prompt, [this] { deleteBooking(); }));
    connect(add, &QAction::triggered, this, guarded(m_prompt, [this] { addBooking(); }));
    m_window.setAvailable(remove);
    m_window.setAvailable(add);
    setOpenSale({});

    connect(m_window.timer(MainWindow::Timer::NextBooking), &QTimer::timeout, this,
            guarded(m_prompt, [this] { refreshTick(); }));
    connect(m_updateDialog.timer(), &QTimer::timeout, this, [this] {
        if (!runGuarded(m_prompt, [this] { generationTick(); }))
            endGeneration(); // the failed date was rolled back; what came before stays
    });
}

void JournalTab::setOpenSale(std::function<void(int bookedBed)> openSale) {
    m_openSale = std::move(openSale);
    // Without a Sale screen the item stays disabled rather than doing nothing.
    m_window.setAvailable(m_window.item(MainWindow::Item::JournalSale), static_cast<bool>(m_openSale));
}

bool JournalTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex index = m_grid->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && index.isValid()) {
            runGuarded(m_prompt, [&] { doubleClickCell(index.row(), index.column()); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

int JournalTab::bedOfColumn(int column) const {
    if (column <= 0)
        return 1;
    const QString field = m_window.journalModel()->column(column).field;
    return field.mid(kBedFieldPrefix).toInt();
}

void JournalTab::select(int row, int column) {
    if (row < 0 || row >= m_window.journalModel()->rowCount())
        return;
    m_ctx.journal.moveTo(row + 1);
    const QModelIndex index = m_window.journalModel()->index(row, std::max(column, 0));
    if (m_grid->currentIndex() != index)
        m_grid->setCurrentIndex(index);
}

void JournalTab::clickCell(int row, int column) {
    select(row, column);
    const int bed = bedOfColumn(column);
    m_selectedBed = QString::number(bed);
    m_selectedCellText = Bookings::bookingAt(m_ctx.journal, bed);
}

void JournalTab::doubleClickCell(int row, int column) {
    clickCell(row, column);
    if (m_selectedCellText.isEmpty())
        chooseAndBook();
    else
        openSaleFor(m_selectedCellText, m_selectedBed.toInt());
}

void JournalTab::prepareMenu(const QPoint& pos) {
    // The row under the pointer becomes current, so the menu acts on the cell that was clicked.
    select(m_grid->rowAt(pos.y()), m_grid->columnAt(pos.x()));
    const int bed = bedOfColumn(m_grid->columnAt(pos.x()));
    m_selectedBed = QString::number(bed);
    m_selectedCellText = Bookings::bookingAt(m_ctx.journal, bed);
    const bool booked = !m_selectedCellText.isEmpty();
    m_window.item(MainWindow::Item::JournalSale)->setVisible(booked);
    m_window.item(MainWindow::Item::JournalDelete)->setVisible(booked);
    m_window.item(MainWindow::Item::JournalAdd)->setVisible(!booked);
}

void JournalTab::addBooking() {
    if (m_selectedCellText.isEmpty())
        chooseAndBook();
}

void JournalTab::chooseAndBook() {
    if (m_ctx.journal.eof() || !m_chooseClient || m_selectedBed.isEmpty())
        return;
    const int bed = m_selectedBed.toInt();
    const std::optional<QString> label = m_chooseClient(Bookings::bookingCaption(bed, m_ctx.journal));
    if (!label)
        return;
    Bookings::book(m_ctx.journal, bed, *label);
    bookingsChanged();
}

void JournalTab::deleteBooking() {
    if (m_ctx.journal.eof() || m_selectedBed.isEmpty())
        return;
    if (!m_prompt.askYesNo(Bookings::deleteQuestion))
        return;
    Bookings::cancel(m_ctx.journal, m_selectedBed.toInt());
    bookingsChanged();
}

void JournalTab::saleFromBooking() {
    if (!m_selectedCellText.isEmpty())
        openSaleFor(m_selectedCellText, m_selectedBed.toInt());
}

void JournalTab::saleFromNextBookingLine(const QString& line, int bed) {
    if (const auto booking = Bookings::bookingOfNextBookingLine(line))
        openSaleFor(*booking, bed);
}

void JournalTab::openSaleFor(const QString& bookingText, int bed) {
    const auto number = Bookings::clientNumber(bookingText);
    bool found = number && Bookings::locateClient(m_ctx.clients, *number);
    if (!found && number && !m_ctx.clients.filter().isEmpty() && m_showAllClients) {
        // The quick search hides the client: list everyone and look again.
        m_showAllClients();
        found = Bookings::locateClient(m_ctx.clients, *number);
    }
    if (!found) {
        // Selling to whichever client happens to be current would be a sale to the wrong person.
        m_prompt.showError(Bookings::unknownClientMessage(bookingText));
        return;
    }
    if (m_clientLocated)
        m_clientLocated();
    if (m_openSale)
        m_openSale(bed);
}

void JournalTab::bookingsChanged() {
    const QModelIndex current = m_grid->currentIndex();
    m_window.journalModel()->reload();
    if (current.isValid())
        m_grid->setCurrentIndex(m_window.journalModel()->index(current.row(), current.column()));
    // The panels show a new or deleted booking at once rather than at the next refresh.
    showNextBookings();
}

void JournalTab::check() {
    if (m_generation)
        return; // the days are being added already
    const auto plan = JournalGeneration::check(m_ctx.db, m_ctx.clock.today());
    if (!plan) {
        showPickedDay();
        startRefresh();
        return;
    }
    m_generation = std::make_unique<JournalGeneration>(m_ctx.db, *plan);
    m_updateDialog.showPercent(0);
    m_updateDialog.show();
    m_updateDialog.timer()->start();
}

void JournalTab::generationTick() {
    if (!m_generation)
        return;
    if (!m_generation->finished()) {
        m_updateDialog.showPercent(m_generation->step());
        return;
    }
    endGeneration();
}

void JournalTab::endGeneration() {
    m_updateDialog.timer()->stop();
    m_updateDialog.hide();
    m_generation.reset();
    showPickedDay();
    startRefresh();
}

void JournalTab::showPickedDay() {
    // The grid shows the day of the date picker, whatever that is.
    const QDate day = m_window.journalDate()->date();
    m_window.showJournalDay(day);
}

void JournalTab::startRefresh() {
    m_quickStart = true;
    m_window.timer(MainWindow::Timer::NextBooking)->setInterval(NextBooking::quickStartMs);
    m_window.timer(MainWindow::Timer::NextBooking)->start();
}

void JournalTab::refreshTick() {
    if (m_quickStart) {
        m_window.timer(MainWindow::Timer::NextBooking)->setInterval(NextBooking::refreshIntervalMs);
        m_quickStart = false;
    }
    // A refresh in the background says nothing of a server out of reach: the status bar does,
    // and the reconnection reads everything again.
    if (m_ctx.db.connectionLost())
        return;
    try {
        showNextBookings();
    } catch (const DataError&) {
        if (!m_ctx.db.connectionLost())
            throw;
    }
}

void JournalTab::showNextBookings() {
    if (!m_showNextBooking)
        return;
    const NextBooking::Texts texts =
        NextBooking::find(m_ctx.db, m_ctx.clock.today(), m_ctx.clock.timeOfDay());
    for (int bed = 1; bed <= kMaxBeds; ++bed)
        m_showNextBooking(bed, texts[static_cast<std::size_t>(bed)]);
}

} // namespace helvant
