#pragma once

#include "reports/OverviewFigures.h"

#include <QString>

namespace helvant {

// Writes the overview as a PDF, one A4 landscape page per section: its title, its texts and its
// charts. Needs a QApplication (the charts are widgets' graphics items), not a window. The file
// appears whole or not at all (see ReportFile); throws ReportError when it cannot be written.
void writeOverviewPdf(const OverviewFigures& figures, const QString& path);

} // namespace helvant
