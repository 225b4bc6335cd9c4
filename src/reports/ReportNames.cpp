/*
 * Builds the two offered report file names from a title and a moment.
 */
#include "reports/ReportNames.h"

#include <QLocale>

namespace helvant::ReportNames {

namespace {

QString timeText(const QTime& t) {
    // Plain %1 arguments carry no zero padding: 9:07 gives "9.7".
    return QStringLiteral("%1.%2").arg(t.hour()).arg(t.minute());
}

} // namespace

QString defaultFileName(const QString& title, const QDateTime& now) {
    return QStringLiteral("%1. %2 %3.%4")
        .arg(title, now.date().toString(QStringLiteral("yyyy.MM.dd")), timeText(now.time()), extension);
}

QString dialogFileName(const QString& title, const QDateTime& now) {
    QString date = QLocale::system().toString(now.date(), QLocale::ShortFormat);
    // Only '/', '\\' and ':' are replaced; the date keeps any other character the locale puts in
    // it.
    for (QChar& c : date)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            c = QLatin1Char('.');
    return QStringLiteral("%1. %2 %3.%4").arg(title, date, timeText(now.time()), extension);
}

} // namespace helvant::ReportNames
