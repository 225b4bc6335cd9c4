#pragma once

#include <QString>

#include <vector>

namespace helvant {

// The nine kinds the Reports screen offers, in the order of its list.
struct ReportKind {
    enum class DateMode { AllDates = 0, Period = 1 };

    int index = 0;
    QString itemText;        // as listed
    QString title;           // names the file
    QString commandName;     // the name helvant-report takes
    bool datesApply = false; // the date-mode group is enabled and the report walks days
    DateMode defaultMode = DateMode::AllDates;
    bool built = false; // a builder exists for it

    static const std::vector<ReportKind>& all();
    // Null when there is no such kind.
    static const ReportKind* byIndex(int index);
    static const ReportKind* byCommandName(const QString& name);
};

} // namespace helvant
