#pragma once

#include "core/Database.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportError.h"

#include "support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

// Builds a request into a file in dir, as the screen's worker does, and reads the file back.
inline XlsxReader writeAndRead(helvant::Database& db, const QString& dir, helvant::ReportRequest request,
                               const helvant::ReportProgress& progress = {}) {
    request.path = QDir(dir).filePath(QStringLiteral("отчёт.xlsx"));
    helvant::buildReport(db, request, progress);
    XlsxReader r;
    EXPECT_TRUE(r.load(request.path)) << r.error().toStdString();
    return r;
}

// The width a file stores for a column of the given width in characters: whole pixels of
// 7-pixel characters plus the 5-pixel padding, in 256ths of a character.
inline double storedWidth(double characters) {
    const int pixels = static_cast<int>(characters * 7 + 0.5) + 5;
    return std::floor(pixels / 7.0 * 256) / 256;
}

// "B7" for row 7, column 2.
inline QString cellName(int row, int column) {
    return QString(QChar(u'A' + column - 1)) + QString::number(row);
}
