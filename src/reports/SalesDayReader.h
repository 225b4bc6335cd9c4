#pragma once

#include "reports/DayQuery.h"

#include <QString>

#include <vector>

namespace helvant {

// Reads the sales of one day with their lines: one indexed query for the headers and one for
// all lines of the day, both in the order the records were written. A sale's lines are the
// day's lines with its number, as a filter on number and date would list them.
class SalesDayReader {
public:
    struct Line {
        QString date, time, code, name, quantity, price, discounted, sum, note;
    };
    struct Sale {
        QString number, date, time, client, payment, discount, admin, total;
        std::vector<Line> lines;
    };

    explicit SalesDayReader(Database& db);
    std::vector<Sale> read(const Date& day);

private:
    DayQuery m_sales;
    DayQuery m_lines;
};

} // namespace helvant
