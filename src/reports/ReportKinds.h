#pragma once

#include <QString>

#include <vector>

namespace helvant {

class Database;
class ReportPeriod;
class SheetWriter;
struct ReportProgress;
struct ReportRequest;

// What a kind's builder works from: the database, the request as made, the period it covers (a
// kind that ignores the dates gets the first picked day) and where to report progress.
struct ReportInput {
    Database& db;
    const ReportRequest& request;
    const ReportPeriod& period;
    const ReportProgress& progress;
};

// The kinds the Reports screen offers, in the order of its list, each with its names and its
// builder. A new kind is one more row of all() (ReportKinds.cpp) and its builder.
struct ReportKind {
    enum class DateMode { AllDates = 0, Period = 1 };
    // Fills an opened sheet up to its closing formatting; saving is the caller's.
    using Fill = void (*)(const ReportInput& input, SheetWriter& sheet);

    QString itemText;        // as listed
    QString title;           // names the file
    QString commandName;     // the name helvant-report takes
    bool datesApply = false; // the date-mode group is enabled and the report walks days
    DateMode defaultMode = DateMode::AllDates;
    Fill fill;
    int index = 0; // its place in the list, from its row's place in the table

    static const std::vector<ReportKind>& all();
    // Null when there is no such kind.
    static const ReportKind* byIndex(int index);
    static const ReportKind* byCommandName(const QString& name);
};

} // namespace helvant
