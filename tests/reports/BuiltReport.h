#pragma once

#include "core/Date.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportError.h"

#include "support/TempDatabase.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QDir>

// Builds a report of the temporary database into a file beside it, as the Reports screen's
// worker does, and reads the workbook back.
inline XlsxReader buildAndRead(TempDatabase& tmp, int kind, const char* first, const char* last,
                               bool allDates = false, const helvant::ReportProgress& progress = {}) {
    helvant::ReportRequest request;
    request.kind = kind;
    request.first = helvant::Date::parse(QString::fromLatin1(first));
    request.last = helvant::Date::parse(QString::fromLatin1(last));
    request.allDates = allDates;
    request.path = QDir(tmp.dir.path()).filePath(QStringLiteral("report.xlsx"));
    helvant::buildReport(*tmp.db, request, progress);
    XlsxReader book;
    EXPECT_TRUE(book.load(request.path)) << book.error().toStdString();
    return book;
}

// The column letter of a column counted from 1 (up to Z).
inline QString cellName(int row, int column) {
    return QChar(QLatin1Char('A').unicode() + column - 1) + QString::number(row);
}
