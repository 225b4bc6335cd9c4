#pragma once

#include "core/Date.h"
#include "core/Decimal.h"
#include "core/Filter.h"
#include "core/Table.h"

#include <QString>

#include <optional>

namespace helvant {

class AppContext;

// A client brings back something bought: the sale is found by client and/or day, and one of its
// lines is reduced by the pieces returned and the money given back, with a note saying so. Only
// the stored sale changes: the goods don't go back into stock and no goods movement is written.
class GoodsReturn {
public:
    // What the return panel shows for the current sale and line; empty texts when there is none.
    struct Panel {
        QString client;
        QString saleNumber;
        QString code;
        QString name;
        QString quantity; // the line's `Количество`, also the amount offered for return
        QString sum;      // the line's `Сумма`, what "Выдать" shows until the check passes
    };

    // On today's date with "Все клиенты" ticked. Nothing is listed until listSales() first runs:
    // every sale of the salon's years is a long list to read before anyone asks for it.
    explicit GoodsReturn(AppContext& ctx);

    // The sales listed for the two ticks, the picker's day and the selected client's `№` (empty
    // when no client is selected, which lists none).
    static Filter salesFilter(bool byDate, bool allClients, const Date& day, const QString& clientNumber);

    bool byDate() const { return m_byDate; }
    bool allClients() const { return m_allClients; }
    const Date& day() const { return m_day; }
    void setByDate(bool on) { m_byDate = on; }
    void setAllClients(bool on) { m_allClients = on; }
    void setDay(const Date& day) { m_day = day; }

    // The three date buttons: they move the day and list the sales whatever "Выбрать дату" says.
    void priorDay();
    void nextDay();
    void today();

    // Lists the sales for the ticks, the day and the current client of the shared client list,
    // stands on the first of them and lists its lines.
    void listSales();
    bool listed() const { return m_listed; }
    // Lists the lines of the current sale and stands on the first one that can still be
    // returned (on the first line when none can).
    void listLines();
    // Whether the current line can still be returned: its `Сумма` is not "0" (returned in full)
    // and some of its `Количество` is left.
    bool canReturnCurrentLine() const;

    Panel panel() const;

    // The money to give back for the typed amount and reason, when the return may go ahead: the
    // amount is a number above 0 and not above the line's `Количество`, the line's `Сумма` is not
    // "0" (it was returned in full) and the reason is not blank. The amount is amount × `Сумма` /
    // `Количество` as shown, to 15 significant digits.
    std::optional<Decimal> payout(const QString& amount, const QString& reason) const;

    // Returns the amount of the current line, in one transaction: the note, the line's `Сумма`
    // less the money given back (cut to kopecks) and `Количество` less the amount, then the sale's
    // `Итог` as the sum of its lines. False, storing nothing, when payout() refuses. A refused
    // write throws DataError and stores nothing.
    bool returnGoods(const QString& amount, const QString& reason);

    // The note a return leaves on the line.
    static QString note(const QDateTime& now, const Decimal& amount, const QString& quantity,
                        const Decimal& payout, const QString& sum, const QString& reason,
                        const QString& admin);

    Table& sales() { return m_sales; }
    Table& lines() { return m_lines; }
    const Table& sales() const { return m_sales; }
    const Table& lines() const { return m_lines; }

private:
    Filter linesOfCurrentSale() const;

    AppContext& m_ctx;
    Table m_sales;
    Table m_lines;
    bool m_byDate = false;
    bool m_allClients = true;
    bool m_listed = false;
    Date m_day;
};

} // namespace helvant
