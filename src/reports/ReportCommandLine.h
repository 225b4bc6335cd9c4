#pragma once

#include "reports/ReportBuilder.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace helvant {

class Clock;

// The arguments of helvant-report, read without touching any file.
struct ReportCommandLine {
    bool help = false;
    QString home;    // --home; empty: the program's data directory
    QString outPath; // --out; empty: a default name in the reports folder
    ReportRequest request;
    // --kind overview: the overview's charts as a PDF for the period from..to, not a workbook.
    bool overview = false;
    static inline const QString overviewKind = QStringLiteral("overview");
    QString error; // set when the arguments are refused

    // args without the program name. Dates are dd.MM.yyyy; without --from and --to the period
    // is the last month up to today, as the screen offers it.
    static ReportCommandLine parse(const QStringList& args, const Clock& clock);
    static QString usage();
};

} // namespace helvant
