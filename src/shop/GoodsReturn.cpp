#include "shop/GoodsReturn.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Database.h"
#include "core/NumberRule.h"
#include "core/SaleTables.h"
#include "core/SharedTables.h"
#include "core/ValueText.h"

namespace helvant {

namespace {

// The stored text of a line returned in full.
const QString kNothingLeft = QStringLiteral("0");

// Lists nothing: every stored sale and line has a sale number.
Filter nothing() {
    return Filter::equal(SaleTables::number, QString());
}

} // namespace

GoodsReturn::GoodsReturn(AppContext& ctx)
    : m_ctx(ctx), m_sales(ctx.db, SaleTables::sales), m_lines(ctx.db, SaleTables::lines),
      m_day(ctx.clock.today()) {
    m_sales.setFilter(nothing());
    m_lines.setFilter(nothing());
}

Filter GoodsReturn::salesFilter(bool byDate, bool allClients, const Date& day, const QString& clientNumber) {
    std::vector<Filter> parts;
    if (byDate)
        parts.push_back(Filter::equal(SaleTables::date, day.text()));
    if (!allClients)
        parts.push_back(Filter::equal(SaleTables::clientNumber, clientNumber));
    return parts.empty() ? Filter() : Filter::allOf(std::move(parts));
}

void GoodsReturn::priorDay() {
    m_day = m_day.addDays(-1);
    listSales();
}

void GoodsReturn::nextDay() {
    m_day = m_day.addDays(1);
    listSales();
}

void GoodsReturn::today() {
    m_day = m_ctx.clock.today();
    listSales();
}

void GoodsReturn::listSales() {
    const Table& clients = m_ctx.clients;
    const QString client = clients.eof() ? QString() : clients.field(ClientTable::number);
    m_sales.setFilter(salesFilter(m_byDate, m_allClients, m_day, client));
    m_sales.first();
    m_listed = true;
    listLines();
}

Filter GoodsReturn::linesOfCurrentSale() const {
    if (m_sales.eof())
        return nothing();
    return Filter::allOf({Filter::equal(SaleTables::number, m_sales.field(SaleTables::number)),
                          Filter::equal(SaleTables::date, m_sales.field(SaleTables::date))});
}

void GoodsReturn::listLines() {
    m_lines.setFilter(linesOfCurrentSale());
    // A line returned in full can't be returned again; the first that can is the likely choice,
    // whether or not an earlier, partial return left a note on it.
    for (m_lines.first(); !m_lines.eof(); m_lines.next())
        if (canReturnCurrentLine())
            return;
    m_lines.first();
}

bool GoodsReturn::canReturnCurrentLine() const {
    if (m_lines.eof() || m_lines.field(SaleTables::sum) == kNothingLeft)
        return false;
    const auto q = Decimal::tryParse(m_lines.field(SaleTables::quantity));
    return q && *q > Decimal(0);
}

GoodsReturn::Panel GoodsReturn::panel() const {
    Panel p;
    if (!m_sales.eof()) {
        p.client = m_sales.field(SaleTables::client);
        p.saleNumber = m_sales.field(SaleTables::number);
    }
    if (!m_lines.eof()) {
        p.code = m_lines.field(SaleTables::code);
        p.name = m_lines.field(SaleTables::itemName);
        p.quantity = m_lines.field(SaleTables::quantity);
        p.sum = m_lines.field(SaleTables::sum);
    }
    return p;
}

std::optional<Decimal> GoodsReturn::payout(const QString& amount, const QString& reason) const {
    if (m_sales.eof() || !canReturnCurrentLine() || reason.trimmed().isEmpty())
        return std::nullopt;
    const auto a = NumberRules::quantity().accept(amount);
    const auto q = Decimal::tryParse(m_lines.field(SaleTables::quantity));
    const auto s = Decimal::tryParse(m_lines.field(SaleTables::sum));
    // The amount is a quantity without a sign: a negative one would add to the line.
    if (!a || !q || !s || *a > *q)
        return std::nullopt;
    // The money is what "Выдать" shows, and the same figure goes into the note and the line.
    return Decimal::parse(formatAmount(*a * *s / *q));
}

QString GoodsReturn::note(const QDateTime& now, const Decimal& amount, const QString& quantity,
                          const Decimal& payout, const QString& sum, const QString& reason,
                          const QString& admin) {
    // "р." whatever the currency: the note's wording is the same in every salon.
    return ValueText::dateTimeText(now) + QStringLiteral(", возвращено ") + formatAmount(amount) +
           QStringLiteral(" из ") + quantity + QStringLiteral(" (") + formatAmount(payout) +
           QLatin1Char(' ') + sum + QStringLiteral(" р.), ") + reason + QStringLiteral(", ") + admin;
}

bool GoodsReturn::returnGoods(const QString& amount, const QString& reason) {
    const auto p = payout(amount, reason);
    if (!p)
        return false;
    const Decimal a = *NumberRules::quantity().accept(amount);
    const QString quantity = m_lines.field(SaleTables::quantity);
    const QString sum = m_lines.field(SaleTables::sum);
    const Filter saleLines = linesOfCurrentSale();

    // The line, then the sale's header; run once more when the server broke it off to end a
    // deadlock.
    m_ctx.db.runTransaction([&] {
        try {
            m_lines.edit();
            m_lines.setField(SaleTables::note,
                             note(m_ctx.clock.now(), a, quantity, *p, sum, reason, m_ctx.currentAdmin));
            m_lines.setField(SaleTables::sum, formatAmount((Decimal::parse(sum) - *p).truncateToKopecks()));
            m_lines.setField(SaleTables::quantity, formatAmount(Decimal::parse(quantity) - a));
            m_lines.post();

            Decimal total;
            Table all(m_ctx.db, SaleTables::lines);
            all.setFilter(saleLines);
            for (all.first(); !all.eof(); all.next())
                total += Decimal::parseOrZero(all.field(SaleTables::sum));
            m_sales.edit();
            m_sales.setField(SaleTables::total, formatAmount(total));
            m_sales.post();
        } catch (...) {
            // The transaction takes the rows back; the cursors must not keep the refused values.
            m_lines.cancel();
            m_sales.cancel();
            throw;
        }
    });
    return true;
}

} // namespace helvant
