/*
 * Computes the overview's figures by walking the sales day by day three times: the period in full
 * detail, the period before for money only, and the kRateDays days ending today in full detail for
 * recent rates. The period before runs on its own thread and read-only connection while the other
 * two run on the caller's connection; a shared atomic counter feeds progress, and a stop flag ends
 * the background walk when the foreground one ends early. The walks' buckets, bed totals, hour
 * grid and goods sums then feed the revenue rows, bed shares, lamp forecasts, pass figures and
 * goods lists, which also read further tables.
 */
#include "reports/OverviewFigures.h"

#include "beds/LampHours.h"
#include "core/Database.h"
#include "core/DecimalSum.h"
#include "core/SaleTables.h"
#include "core/Schema.h"
#include "core/SqlBind.h"
#include "core/ValueText.h"
#include "passes/PassTables.h"
#include "reports/DayQuery.h"
#include "reports/ReportError.h"
#include "shop/ShopTables.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>

namespace helvant {

namespace {

namespace T = SaleTables;
using Money = OverviewFigures::Money;

// A journal slot lasts this many minutes: the day is open from its first slot's start to its
// last slot's end.
constexpr int kSlotMinutes = 20;

// Goods sold under one code: the money and, in a full walk, the quantity; name is the last one
// read.
struct GoodsSum {
    QString name;
    DecimalSum money, quantity;
};

struct MoneySum {
    DecimalSum minutes, passes, goods;
    // The three sums as exact decimals, in the order Money takes them.
    Money value() const { return {minutes.value(), passes.value(), goods.value()}; }
};

// What one walk over a run of days gathers.
struct Walk {
    // One bucket per day, or per month when monthly, counted from the walk's first day.
    std::vector<MoneySum> buckets;
    Money total;
    // Counts sale lines, each grouped line counted as many times as its group stands for.
    int lines = 0;
    // Indexed by bed number; index 0 is never filled, since bedOf gives 0 for an unknown bed and
    // such lines are skipped.
    std::array<std::int64_t, kMaxBeds + 1> bedMinutes{};
    std::array<DecimalSum, kMaxBeds + 1> bedMoney{};
    // Sessions counted by weekday, at dayOfWeek() - 1, and by hour of the day.
    std::array<std::array<int, 24>, 7> busy{};
    int sessions = 0;
    QHash<QString, GoodsSum> goods; // by code
};

// Calendar months apart, days ignored: from month 11 of one year to month 2 of the next gives 12 +
// 2 - 11 = 3.
int monthsBetween(const Date& from, const Date& to) {
    return (to.year() - from.year()) * 12 + to.month() - from.month();
}

// Inclusive: a walk inside one month has one monthly bucket, and a one-day walk has one daily
// bucket.
int bucketCount(const Date& first, const Date& last, bool monthly) {
    return (monthly ? monthsBetween(first, last) : last.daysSince(first)) + 1;
}

QString where(const QString& number, const Date& day) {
    return QStringLiteral("Продажа №%1 от %2").arg(number, day.text());
}

// Takes the text before the first colon: "9:40" gives 9; no colon, a leading colon, or an hour
// outside 0 to 23 gives none, and the session is left out of the hour grid.
std::optional<int> hourOf(const QString& time) {
    const QString t = time.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int hour = t.left(colon).toInt(&ok);
    if (colon < 1 || !ok || hour < 0 || hour > 23)
        return std::nullopt;
    return hour;
}

// Each query here reads forward only; a statement that does not prepare throws DataError.
QSqlQuery prepared(Database& db, const QString& sql) {
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DataError(q.lastError().text());
    return q;
}

void execOrThrow(QSqlQuery& q) {
    if (!q.exec())
        throw DataError(q.lastError().text());
}

// What a walk gathers: everything, or only the money (the period before, drawn beside the
// current one), which needs neither the sales' headers nor the sessions' minutes and times.
enum class Detail { Full, Money };

// The lines of one day that hold the same texts, grouped by the database: a day of a busy salon
// has hundreds of lines but few different goods and prices, and a sum of texts is exact only
// when added up here. The groups come in the order of their last line, so a goods name read from
// them is the one the day last sold it under.
class GroupedLines {
public:
    // The indices follow the SELECT: the four grouped texts, then COUNT(*) and MIN of the sale
    // number.
    enum Column { kCode, kName, kSum, kQuantity, kCount, kNumber };

    // Every line of the day, or all but the sessions.
    GroupedLines(Database& db, bool withSessions) : m_withSessions(withSessions) {
        const auto q = [](const QString& f) {
            return Schema::quote(f);
        };
        const QString code = q(T::code);
        const QString grouped =
            QStringList{code, q(T::itemName), q(T::sum), q(T::quantity)}.join(QStringLiteral(", "));
        // COALESCE makes a line without a code compare as empty text, so a NULL comparison does
        // not drop it.
        const QString where =
            q(T::date) + QStringLiteral(" = ?") +
            (withSessions ? QString() : QStringLiteral(" AND COALESCE(%1, '') <> ?").arg(code));
        // Lines equal in code, name, sum and quantity make one group; COUNT says how many lines it
        // stands for, MIN of the sale number names one of them in error messages, and ORDER BY MAX
        // of the storage order sorts the groups by their last line.
        m_query =
            prepared(db, QStringLiteral("SELECT %1, COUNT(*), MIN(%2) FROM %3 WHERE %4 GROUP BY %1 "
                                        "ORDER BY MAX(%5)")
                             .arg(grouped, q(T::number), q(T::lines), where, db.storageOrder(T::lines)));
    }

    void run(const Date& day) {
        SqlBind::bind(m_query, 0, day.text());
        if (!m_withSessions)
            SqlBind::bind(m_query, 1, T::sessionCode);
        execOrThrow(m_query);
    }
    bool next() { return m_query.next(); }
    QString value(Column c) const { return SqlBind::text(m_query.value(c)); }
    // How many identical lines the current group stands for.
    std::int64_t count() const { return m_query.value(kCount).toLongLong(); }
    void finish() { m_query.finish(); }

private:
    bool m_withSessions;
    QSqlQuery m_query;
};

// The bed a session line names ("Загар в солярии №3"); 0 for none we know.
std::size_t bedOf(const QString& name) {
    // The bed is the whole number after the session prefix; a name without the prefix, a rest that
    // is not whole, or a number outside 1 to kMaxBeds gives 0.
    const auto bed = name.startsWith(T::sessionNamePrefix)
                         ? ValueText::tryParseWhole(name.mid(T::sessionNamePrefix.size()))
                         : std::nullopt;
    return static_cast<std::size_t>(bed && *bed >= 1 && *bed <= kMaxBeds ? *bed : 0);
}

// Reads the sales of days first..last day by day, as the reports do, and adds them up.
class DayWalker {
public:
    // m_sales reads the sale headers, m_sessions only lines whose code is the session code,
    // m_otherLines every other line grouped, and m_allLines every line grouped; each is prepared
    // once and run per day.
    explicit DayWalker(Database& db)
        : m_sales(db, T::sales, T::date, {T::number, T::time, T::fromPass}),
          m_sessions(db, T::lines, T::date, {T::number, T::itemName, T::sum, T::quantity, T::time},
                     {{T::code, T::sessionCode}}),
          m_otherLines(db, false), m_allLines(db, true) {}

    Walk walk(const Date& first, const Date& last, bool monthly, Detail detail,
              const std::function<void()>& dayDone) {
        Walk w;
        w.buckets.resize(static_cast<std::size_t>(bucketCount(first, last, monthly)));
        for (Date day = first; day <= last; day = day.addDays(1)) {
            const auto bucket =
                static_cast<std::size_t>(monthly ? monthsBetween(first, day) : day.daysSince(first));
            // Full detail reads sessions one by one, for their beds, minutes and hours, and groups
            // the rest; Money groups every line, sessions included, since only their sums are
            // needed.
            if (detail == Detail::Full) {
                addSessions(w, day, w.buckets[bucket]);
                addGroups(w, day, w.buckets[bucket], m_otherLines, detail);
            } else {
                addGroups(w, day, w.buckets[bucket], m_allLines, detail);
            }
            // dayDone runs after every day, even one without sales, so progress counts days.
            dayDone();
        }
        // The walk's total is summed from its buckets, so the two always agree.
        MoneySum total;
        for (const MoneySum& b : w.buckets) {
            total.minutes += b.minutes;
            total.passes += b.passes;
            total.goods += b.goods;
        }
        w.total = total.value();
        return w;
    }

private:
    struct Header {
        QString time;
        std::int64_t fromPass = 0;
    };

    enum SessionColumn { kNumber, kName, kSum, kQuantity, kTime };

    // The text is added times times, one call per group instead of per line; text that is not a
    // number throws, naming the sale and day.
    static void addOrThrow(DecimalSum& sum, const QString& text, std::int64_t times, const QString& what,
                           const QString& number, const Date& day) {
        if (!sum.add(text, times))
            throw ReportError(
                QStringLiteral("%1: %2 \"%3\" не является числом.").arg(where(number, day), what, text));
    }

    void addGroups(Walk& w, const Date& day, MoneySum& bucket, GroupedLines& lines, Detail detail) {
        using G = GroupedLines;
        lines.run(day);
        while (lines.next()) {
            const QString code = lines.value(G::kCode);
            const QString sum = lines.value(G::kSum);
            const QString number = lines.value(G::kNumber);
            const std::int64_t n = lines.count();
            w.lines += static_cast<int>(n);
            // Session lines reach this branch only through m_allLines in a Money walk; their bed
            // money is gathered, their minutes and hours are not.
            if (code == T::sessionCode) {
                addOrThrow(bucket.minutes, sum, n, m_sumWord, number, day);
                if (const std::size_t bed = bedOf(lines.value(G::kName)); bed != 0)
                    w.bedMoney[bed].add(sum, n);
            } else if (code.startsWith(T::passCodePrefix)) {
                addOrThrow(bucket.passes, sum, n, m_sumWord, number, day);
            } else {
                addOrThrow(bucket.goods, sum, n, m_sumWord, number, day);
                // Keyed by code, with the name the latest group gives.
                GoodsSum& g = w.goods[code];
                g.name = lines.value(G::kName);
                g.money.add(sum, n);
                // A Money walk leaves quantities at zero; readGoods uses the previous walk only
                // for money.
                if (detail == Detail::Full)
                    addOrThrow(g.quantity, lines.value(G::kQuantity), n, QStringLiteral("количество"), number,
                               day);
            }
        }
        lines.finish();
    }

    void addSessions(Walk& w, const Date& day, MoneySum& bucket) {
        m_sessions.run(day);
        bool any = false;
        while (m_sessions.next()) {
            // Headers are read only on a day's first session line, so a day without sessions costs
            // no header query.
            if (!any) {
                readHeaders(day);
                any = true;
            }
            ++w.lines;
            const QString number = m_sessions.value(kNumber);
            const QString sum = m_sessions.value(kSum);
            addOrThrow(bucket.minutes, sum, 1, m_sumWord, number, day);
            addSession(w, day, number, sum);
        }
        m_sessions.finish();
    }

    // Maps each sale number to its time and the minutes taken from a pass; an empty field counts
    // 0, other text that is not a whole number throws.
    void readHeaders(const Date& day) {
        m_headers.clear();
        m_sales.run(day);
        // A line's sale is the first header of the day with its number.
        while (m_sales.next()) {
            const QString number = m_sales.value(0);
            if (m_headers.contains(number))
                continue;
            const QString fromPass = m_sales.value(2);
            const auto minutes = fromPass.trimmed().isEmpty() ? std::optional<std::int64_t>(0)
                                                              : ValueText::tryParseWhole(fromPass);
            if (!minutes)
                throw ReportError(QStringLiteral("%1: списано с абонемента \"%2\" не является целым числом.")
                                      .arg(where(number, day), fromPass));
            m_headers.insert(number, Header{m_sales.value(1), *minutes});
        }
        m_sales.finish();
    }

    void addSession(Walk& w, const Date& day, const QString& number, const QString& sum) {
        const std::size_t bedIndex = bedOf(m_sessions.value(kName));
        if (bedIndex != 0)
            w.bedMoney[bedIndex].add(sum);
        const QString quantity = m_sessions.value(kQuantity);
        const auto paid = ValueText::tryParseWhole(quantity);
        if (!paid)
            throw ReportError(QStringLiteral("%1: количество минут \"%2\" не является целым числом.")
                                  .arg(where(number, day), quantity));
        const auto header = m_headers.constFind(number);
        // A session's minutes are the paid quantity plus the pass minutes on its sale's header:
        // paid 10 with 5 from a pass gives 15. A line whose sale has no header counts only its
        // paid minutes.
        const std::int64_t minutes = *paid + (header != m_headers.cend() ? header->fromPass : 0);
        if (bedIndex != 0)
            w.bedMinutes[bedIndex] += minutes;
        // Bed minutes are added before this check, so a zero or negative total still changes the
        // bed's sum but counts no session.
        if (minutes <= 0)
            return;
        // The hour comes from the sale's header when there is one, otherwise from the line's own
        // time.
        const auto hour = hourOf(header != m_headers.cend() ? header->time : m_sessions.value(kTime));
        if (!hour)
            return;
        ++w.busy[static_cast<std::size_t>(day.dayOfWeek() - 1)][static_cast<std::size_t>(*hour)];
        ++w.sessions;
    }

    DayQuery m_sales;
    DayQuery m_sessions;
    GroupedLines m_otherLines;
    GroupedLines m_allLines;
    QHash<QString, Header> m_headers;
    const QString m_sumWord = QStringLiteral("сумма");
};

// "9:40" gives 9 * 60 + 40 = 580; hours and minutes are not range-checked, and fewer than two
// parts give none.
std::optional<int> minuteOfDay(const QString& hhmm) {
    const QStringList parts = hhmm.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    bool okH = false, okM = false;
    const int h = parts[0].toInt(&okH), m = parts[1].toInt(&okM);
    if (!okH || !okM)
        return std::nullopt;
    return h * 60 + m;
}

// From the first slot's start to the last slot's end of the journal on day; none without slots.
std::optional<int> journalOpening(Database& db, const Date& day) {
    const QString time = Schema::quote(JournalTable::time);
    QSqlQuery q =
        prepared(db, QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2 WHERE %3 = ?")
                         .arg(time, Schema::quote(JournalTable::name), Schema::quote(JournalTable::date)));
    SqlBind::bind(q, 0, day.text());
    execOrThrow(q);
    if (!q.next())
        return std::nullopt;
    const auto first = minuteOfDay(SqlBind::text(q.value(0)));
    const auto last = minuteOfDay(SqlBind::text(q.value(1)));
    if (!first || !last || *last < *first)
        return std::nullopt;
    return *last + kSlotMinutes - *first;
}

int openingMinutes(Database& db, const OverviewPeriod& period, const Date& today) {
    // The period's last day is tried first, then today, then the slot times the schema defines for
    // the journal.
    for (const Date& day : {period.last(), today})
        if (const auto minutes = journalOpening(db, day))
            return *minutes;
    const QStringList times = Schema::journalSlotTimes();
    return *minuteOfDay(times.back()) + kSlotMinutes - *minuteOfDay(times.front());
}

void readLamps(Database& db, OverviewFigures& f, const Walk& recent, const Date& today, int bedCount) {
    namespace L = LampHours;
    // Only beds numbered up to bedCount are read, in bed order; a number outside 1 to kMaxBeds is
    // skipped.
    QSqlQuery q = prepared(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 <= ? ORDER BY %1")
                                   .arg(Schema::quote(L::kNumber), Schema::quote(L::kResource),
                                        Schema::quote(L::kLampMinutes), Schema::quote(L::kTable)));
    SqlBind::bind(q, 0, bedCount);
    execOrThrow(q);
    while (q.next()) {
        OverviewFigures::Lamp lamp;
        lamp.bed = q.value(0).toInt();
        if (lamp.bed < 1 || lamp.bed > kMaxBeds)
            continue;
        // The recent walk's minutes on this bed, over the kRateDays days ending today.
        lamp.lastDaysMinutes = recent.bedMinutes[static_cast<std::size_t>(lamp.bed)];
        const auto resource = ValueText::tryParseWhole(SqlBind::text(q.value(1)));
        const auto worked = ValueText::tryParseWhole(SqlBind::text(q.value(2)));
        // A lamp whose counters do not read is still listed, with a problem text and no forecast.
        if (!resource || !worked) {
            lamp.problem = QStringLiteral("счётчики ламп не читаются");
            f.lamps.push_back(lamp);
            continue;
        }
        lamp.resourceHours = *resource;
        lamp.minutesWorked = *worked;
        // The resource is in hours and the worked time in minutes, so the hours become minutes
        // first.
        const std::int64_t left = *resource * 60 - *worked;
        lamp.pastLimit = left <= 0;
        // Without recent use there is no rate, so neither limitDay nor beyondForecast is set.
        if (!lamp.pastLimit && lamp.lastDaysMinutes > 0) {
            // Days until the minutes left are used at the recent daily rate, rounded up.
            const std::int64_t days =
                (left * OverviewFigures::kRateDays + lamp.lastDaysMinutes - 1) / lamp.lastDaysMinutes;
            // With 600 minutes left and 300 used in the recent window, days is 2 × kRateDays; a
            // limit further off than kForecastYears years is only flagged.
            const Date horizon = today.addMonths(12 * OverviewFigures::kForecastYears);
            if (days > horizon.daysSince(today))
                lamp.beyondForecast = true;
            else
                lamp.limitDay = today.addDays(static_cast<int>(days));
        }
        f.lamps.push_back(lamp);
    }
}

void readPasses(Database& db, OverviewFigures& f, const Date& today) {
    namespace P = PassTables;
    // Types whose price does not parse are left out, so their passes count as unpriced.
    QHash<QString, Decimal> priceOf;
    QSqlQuery types = prepared(
        db, QStringLiteral("SELECT %1, %2 FROM %3")
                .arg(Schema::quote(P::typeNumber), Schema::quote(P::typePrice), Schema::quote(P::types)));
    execOrThrow(types);
    while (types.next())
        if (const auto price = Decimal::tryParse(SqlBind::text(types.value(1))))
            priceOf.insert(SqlBind::text(types.value(0)).trimmed(), *price);

    QSqlQuery q = prepared(db, QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7")
                                   .arg(Schema::quote(P::passNumber), Schema::quote(P::passClient),
                                        Schema::quote(P::passType), Schema::quote(P::passMinutes),
                                        Schema::quote(P::passLeft), Schema::quote(P::passLastDay),
                                        Schema::quote(P::passes)));
    execOrThrow(q);
    // Expiring means a last day from today through kRateDays - 1 days later, kRateDays days in
    // all.
    const Date expiryEnd = today.addDays(OverviewFigures::kRateDays - 1);
    while (q.next()) {
        const auto left = ValueText::tryParseWhole(SqlBind::text(q.value(4)));
        // Passes with nothing left, or whose remaining minutes do not read, are not active.
        if (!left || *left <= 0)
            continue;
        // A pass whose last day does not read stays usable, as a sale treats it.
        const auto lastDay = Date::tryParse(SqlBind::text(q.value(5)));
        // A last day before today ends the pass; the last day itself still counts.
        if (lastDay && *lastDay < today)
            continue;
        ++f.activePasses;
        f.prepaidMinutes += *left;
        const auto bought = ValueText::tryParseWhole(SqlBind::text(q.value(3)));
        const auto price = priceOf.constFind(SqlBind::text(q.value(2)).trimmed());
        // The value is the share of the price the remaining minutes stand for: 25 left of 100
        // bought at 1000 gives 250.
        if (bought && *bought > 0 && price != priceOf.cend())
            f.prepaidValue += Decimal(*left) * price.value() / Decimal(*bought);
        else
            ++f.unpricedPasses;
        if (lastDay && *lastDay <= expiryEnd) {
            f.expiringMinutes += *left;
            f.expiring.push_back({SqlBind::text(q.value(0)), SqlBind::text(q.value(1)), *lastDay, *left});
        }
    }
    // Stable, so passes with the same last day keep the order the query gave.
    std::stable_sort(f.expiring.begin(), f.expiring.end(),
                     [](const auto& a, const auto& b) { return a.lastDay < b.lastDay; });
}

void readGoods(Database& db, OverviewFigures& f, const Walk& current, const Walk& previous,
               const Walk& recent) {
    // Every good sold in the period, with its money in the period before looked up by code, zero
    // when it did not sell then.
    for (auto it = current.goods.cbegin(); it != current.goods.cend(); ++it) {
        const auto before = previous.goods.constFind(it.key());
        f.topGoods.push_back({it.key(), it->name, it->money.value(),
                              before != previous.goods.cend() ? before->money.value() : Decimal(),
                              it->quantity.value()});
    }
    // Most money first; equal money goes by name, so the order does not depend on the hash's
    // order.
    std::sort(f.topGoods.begin(), f.topGoods.end(), [](const auto& a, const auto& b) {
        return a.money != b.money ? a.money > b.money : a.name < b.name;
    });
    if (f.topGoods.size() > static_cast<std::size_t>(OverviewFigures::kTopGoods))
        f.topGoods.resize(OverviewFigures::kTopGoods);

    namespace G = ShopTables::Goods;
    QSqlQuery q = prepared(db, QStringLiteral("SELECT %1, %2, %3 FROM %4")
                                   .arg(Schema::quote(G::code), Schema::quote(G::name),
                                        Schema::quote(G::inStock), Schema::quote(ShopTables::goods)));
    execOrThrow(q);
    // Low stock is judged only for goods sold in the recent window with a positive quantity and a
    // stock that parses.
    while (q.next()) {
        const QString code = SqlBind::text(q.value(0));
        const auto sold = recent.goods.constFind(code);
        if (sold == recent.goods.cend())
            continue;
        const Decimal quantity = sold->quantity.value();
        if (quantity <= Decimal())
            continue;
        const auto stock = Decimal::tryParse(SqlBind::text(q.value(2)));
        if (!stock)
            continue;
        // The recent quantity scaled to seven days; a stock below that is listed.
        const Decimal week = quantity * Decimal(7) / Decimal(OverviewFigures::kRateDays);
        if (*stock < week)
            f.lowStock.push_back({code, SqlBind::text(q.value(1)), *stock, week});
    }
    // By shortfall: a week of 10 with stock 4 (short 6) comes before a week of 5 with stock 3
    // (short 2).
    std::sort(f.lowStock.begin(), f.lowStock.end(),
              [](const auto& a, const auto& b) { return a.weekSales - a.stock > b.weekSales - b.stock; });
}

} // namespace

OverviewFigures::Money& OverviewFigures::Money::operator+=(const Money& o) {
    minutes += o.minutes;
    passes += o.passes;
    goods += o.goods;
    return *this;
}

// None when previous is zero; 150 against 100 gives 50, and 50 against 100 gives -50.
std::optional<Decimal> OverviewFigures::changePercent(const Decimal& current, const Decimal& previous) {
    if (previous.isZero())
        return std::nullopt;
    return (current - previous) * Decimal(100) / previous;
}

OverviewFigures computeOverview(Database& db, const OverviewPeriod& period, const Date& today, int bedCount,
                                const ReportProgress& progress) {
    // Bed numbers index arrays of kMaxBeds + 1 entries, so the count is kept within 1 to kMaxBeds.
    bedCount = std::clamp(bedCount, 1, kMaxBeds);
    OverviewFigures f(period);
    f.monthly = period.monthly();

    // The recent window is the kRateDays days ending today, today included.
    const Date recentFirst = today.addDays(-(OverviewFigures::kRateDays - 1));
    const int previousDays = period.previousLast().daysSince(period.previousFirst()) + 1;
    // Each day of all three walks counts one step of progress.
    const std::int64_t allDays = period.dayCount() + previousDays + OverviewFigures::kRateDays;
    // Both threads increment done, so it is atomic; only this thread reports progress.
    std::atomic<std::int64_t> done = 0;
    int shown = -1;
    const auto showProgress = [&] {
        progress.checkCancelled();
        // The walks fill 0 to 95: 50 of 200 days gives 23; the reads after them end at 100.
        const int p = static_cast<int>(done * 95 / allDays);
        if (p != shown)
            progress.set(shown = p);
    };
    const auto dayDone = [&] {
        ++done;
        showProgress();
    };

    // The period before is walked beside the period itself, on a read-only connection of its own:
    // the walks share nothing, so the figures are ready in the time of the longer one.
    std::atomic<bool> stop = false;
    // Declared before stopper, so destroyed after it: the future std::async returns waits for the
    // thread in its destructor, and the references captured here stay valid even when this
    // function throws.
    std::future<Walk> previousWalk = std::async(std::launch::async, [&] {
        // A connection of its own, read-only, at the same location and with the same clock.
        Database own(db.location(), db.clock(), Database::Access::ReadOnly);
        DayWalker walker(own);
        return walker.walk(period.previousFirst(), period.previousLast(), f.monthly, Detail::Money, [&] {
            // The cancellation is stored in the future as an exception and ends the background
            // walk.
            if (stop)
                throw ReportCancelled();
            ++done;
        });
    });
    // Whatever ends this walk early stops the other before its end is waited for.
    const auto stopper = qScopeGuard([&] { stop = true; });

    DayWalker walker(db);
    // current and recent run one after the other on the caller's connection, reusing the same
    // prepared queries.
    const Walk current = walker.walk(period.first(), period.last(), f.monthly, Detail::Full, dayDone);
    const Walk recent = walker.walk(recentFirst, today, false, Detail::Full, dayDone);
    // Waiting in 20 ms steps keeps progress moving and cancellation checked; a cancel throws here,
    // and the guard then stops the background walk.
    while (previousWalk.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        showProgress();
    // get rethrows any error the background walk raised.
    const Walk previous = previousWalk.get();

    Date bucketDay = period.first();
    // Buckets pair by position: bucket i of the period with bucket i of the period before, zero
    // where the period before has fewer.
    for (std::size_t i = 0; i < current.buckets.size(); ++i) {
        const Decimal before = i < previous.buckets.size() ? previous.buckets[i].value().total() : Decimal();
        f.revenue.push_back({bucketDay, current.buckets[i].value(), before});
        // In a monthly view the first bucket is dated by the period's first day and each later one
        // by the first of its month.
        bucketDay = f.monthly ? Date::fromDmy(1, bucketDay.month(), bucketDay.year()).addMonths(1)
                              : bucketDay.addDays(1);
    }
    f.total = current.total;
    f.previousTotal = previous.total;
    f.saleLines = current.lines;

    f.openingMinutesPerDay = openingMinutes(db, period, today);
    const Decimal open = Decimal(static_cast<std::int64_t>(f.openingMinutesPerDay) * period.dayCount());
    for (int bed = 1; bed <= bedCount; ++bed) {
        const auto b = static_cast<std::size_t>(bed);
        OverviewFigures::Bed row{bed, current.bedMinutes[b], current.bedMoney[b].value(),
                                 previous.bedMoney[b].value(), Decimal()};
        // A bed's minutes over the period's opening minutes: 720 a day over 30 days gives 21600,
        // and 5400 minutes give 25 percent; without opening minutes the share stays zero.
        if (!open.isZero())
            row.sharePercent = Decimal(row.minutes) * Decimal(100) / open;
        f.beds.push_back(row);
    }
    f.busy = current.busy;
    f.sessions = current.sessions;

    // Lamps use the recent walk; goods use all three walks.
    readLamps(db, f, recent, today, bedCount);
    progress.checkCancelled();
    readPasses(db, f, today);
    progress.checkCancelled();
    readGoods(db, f, current, previous, recent);
    // Set to 100 only once every read is done.
    progress.set(100);
    return f;
}

} // namespace helvant
