#pragma once

#include "core/Date.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportError.h"

#include "support/TempDatabase.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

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

// The same for a request the test makes up whole (a client list's filter and sort, say).
inline XlsxReader buildAndRead(TempDatabase& tmp, helvant::ReportRequest request,
                               const helvant::ReportProgress& progress = {}) {
    request.path = QDir(tmp.dir.path()).filePath(QStringLiteral("report.xlsx"));
    helvant::buildReport(*tmp.db, request, progress);
    XlsxReader book;
    EXPECT_TRUE(book.load(request.path)) << book.error().toStdString();
    return book;
}

// The width a file stores for a column of the given width in characters: whole pixels of
// 7-pixel characters plus the 5-pixel padding, in 256ths of a character.
inline double storedWidth(double characters) {
    const int pixels = static_cast<int>(characters * 7 + 0.5) + 5;
    return std::floor(pixels / 7.0 * 256) / 256;
}

// The column letter of a column counted from 1 (up to Z).
inline QString cellName(int row, int column) {
    return QChar(QLatin1Char('A').unicode() + column - 1) + QString::number(row);
}
