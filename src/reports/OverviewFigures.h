#pragma once

#include "core/Date.h"
#include "core/Decimal.h"
#include "core/SharedTables.h"
#include "reports/OverviewPeriod.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace helvant {

class Database;
struct ReportProgress;

// The numbers behind the overview's charts, computed from the sale lines day by day, the lamp
// counters, the passes and the goods. Money is exact; only the texts made from it round.
struct OverviewFigures {
    // Money of sale lines by kind: tanning minutes (code "0"), passes ("A…"), goods (the rest).
    struct Money {
        Decimal minutes, passes, goods;
        Decimal total() const { return minutes + passes + goods; }
        Money& operator+=(const Money& o);
    };
    // One bar of the revenue chart: a day, or a month for long periods (then `first` is the
    // month's first day within the period).
    struct Bucket {
        Date first;
        Money money;
        Decimal previous; // the total of the bucket at the same place in the period before
    };
    struct Bed {
        int bed = 0;
        std::int64_t minutes = 0; // sold in the period, paid and taken from passes
        Decimal money;            // paid for them
        Decimal previousMoney;    // paid in the period before
        // The share of the opening time these minutes fill, in per cent (0 when there is none).
        Decimal sharePercent;
    };
    struct Lamp {
        int bed = 0;
        std::int64_t minutesWorked = 0; // since the lamps were last replaced
        std::int64_t resourceHours = 0;
        std::int64_t lastDaysMinutes = 0; // sold on the bed in the last kRateDays days
        bool pastLimit = false;
        // The day the lamps reach their limit at the recent rate; none when past it, when the bed
        // did not work recently or when the counters do not read (then `problem` says why).
        std::optional<Date> limitDay;
        bool beyondForecast = false; // the limit lies more than kForecastYears ahead
        QString problem;
    };
    struct ExpiringPass {
        QString number, client;
        Date lastDay;
        std::int64_t minutesLeft = 0;
    };
    struct Goods {
        QString code, name;
        Decimal money, previousMoney, quantity;
    };
    struct LowStock {
        QString code, name;
        Decimal stock, weekSales; // a week's sales at the last kRateDays days' rate
    };

    explicit OverviewFigures(const OverviewPeriod& p) : period(p) {}

    static constexpr int kRateDays = 30;
    static constexpr int kTopGoods = 10;
    static constexpr int kForecastYears = 10;

    OverviewPeriod period;
    bool monthly = false;
    std::vector<Bucket> revenue; // every day (or month) of the period, empty ones too
    Money total;
    Money previousTotal;
    int saleLines = 0; // lines read in the period: none means there is nothing to chart

    int openingMinutesPerDay = 0;
    std::vector<Bed> beds; // beds 1 to bedCount

    // Sessions by weekday (0 = Monday) and hour of the sale.
    std::array<std::array<int, 24>, 7> busy{};
    int sessions = 0;

    std::vector<Lamp> lamps; // beds 1 to bedCount

    int activePasses = 0;
    std::int64_t prepaidMinutes = 0;
    Decimal prepaidValue;   // at each pass's price per minute
    int unpricedPasses = 0; // active passes whose type and so price is unknown: not valued
    std::int64_t expiringMinutes = 0;
    std::vector<ExpiringPass> expiring; // expiring in the next kRateDays days, by date

    std::vector<Goods> topGoods; // by money, most first
    std::vector<LowStock> lowStock;

    // The change from previous to current in per cent; none when previous is zero.
    static std::optional<Decimal> changePercent(const Decimal& current, const Decimal& previous);
};

// Computes the overview of period for beds 1..bedCount as of today (the lamp forecast, the
// passes and the stock look at the last days up to today). Throws ReportCancelled when progress
// says so; DataError when a table cannot be read.
OverviewFigures computeOverview(Database& db, const OverviewPeriod& period, const Date& today, int bedCount,
                                const ReportProgress& progress);

} // namespace helvant
