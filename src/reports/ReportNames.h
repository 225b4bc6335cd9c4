#pragma once

#include <QDateTime>
#include <QString>

namespace helvant {

// The names offered for a new report file.
namespace ReportNames {

// "Продажи. 2026.03.05 9.7.xlsx": the title, the date as year.month.day and the time as hour.minute
// without leading zeros.
QString defaultFileName(const QString& title, const QDateTime& now);
// The save dialog's name: the title, the date in the system's short form and the same time.
// Characters a file name cannot hold (a short date may use "/") become ".".
QString dialogFileName(const QString& title, const QDateTime& now);

inline const QString extension = QStringLiteral("xlsx");

} // namespace ReportNames

} // namespace helvant
