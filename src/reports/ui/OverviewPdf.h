#pragma once

#include "reports/OverviewFigures.h"

#include <QString>

namespace helvant {

// Writes the overview as a PDF, one A4 landscape page per section: its title, its texts and its
// charts. Needs a QApplication (the charts are widgets' graphics items), not a window. Throws
// ReportError when the file cannot be written; a file left half-written is removed.
void writeOverviewPdf(const OverviewFigures& figures, const QString& path);

} // namespace helvant
