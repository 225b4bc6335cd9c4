/*
 * Converts dates, times, flags, whole numbers and client labels to and from the stored text forms.
 * Dates and times are built with Qt's arg padding. Whole numbers are parsed by checking every
 * character first and converting after. A client label is read back through tryParseWhole on the
 * text before its first dot.
 */
#include "core/ValueText.h"

#include "core/Decimal.h"

namespace helvant::ValueText {

QString dateText(const Date& d) {
    return d.text();
}

QString dateText(const QDate& d) {
    return QStringLiteral("%1.%2.%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString timeText(const QTime& t) {
    // Only the hour is unpadded, so 9:05:03 gives " 9:05:03". The leading blank belongs to the
    // form, which is why dateTimeText joins date and time with nothing between them.
    return QStringLiteral(" %1:%2:%3")
        .arg(t.hour())
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString dateTimeText(const QDateTime& dt) {
    return dateText(dt.date()) + timeText(dt.time());
}

QString flagText(bool value) {
    return value ? yes : no;
}

bool isYes(const QString& text) {
    return text == yes;
}

QString wholeText(std::int64_t value) {
    return QString::number(value);
}

std::optional<std::int64_t> tryParseWhole(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))
        i = 1;
    // A lone "+" or "-" has no digits after the sign and is refused here.
    if (i == t.size())
        return std::nullopt;
    // Every character after the optional sign must be an ASCII digit, so "1 2", "1e3" and "0x1F"
    // are refused before any conversion.
    for (int k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // The digits can still overflow 64 bits: "99999999999999999999" fails toLongLong and gives
    // nothing.
    if (!ok)
        return std::nullopt;
    return static_cast<std::int64_t>(v);
}

std::optional<std::int64_t> tryParseTypedWhole(const QString& text) {
    const QString t = text.trimmed();
    // A sign is refused outright, so "-5" gives nothing while " 42 " gives 42.
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        return std::nullopt;
    return tryParseWhole(t);
}

std::int64_t parseWhole(const QString& text) {
    if (auto v = tryParseWhole(text))
        return *v;
    throw NumberFormatError(QStringLiteral("\"%1\" не является целым числом").arg(text).toStdString());
}

QString clientLabel(std::int64_t number, const QString& surname, const QString& firstName,
                    const QString& patronymic) {
    // 12, "Иванова", "Анна", "Петровна" gives "12. Иванова А. П."; an empty first name gives "12.
    // Иванова . П.".
    return QString::number(number) + QStringLiteral(". ") + surname + QLatin1Char(' ') + firstName.left(1) +
           QStringLiteral(". ") + patronymic.left(1) + QLatin1Char('.');
}

std::optional<std::int64_t> clientNumberOfLabel(const QString& label) {
    const int dot = label.indexOf(QLatin1Char('.'));
    // A missing dot (-1) or a label that starts with a dot (0) has no number in front; for "12.
    // Иванова А. П." the text "12" gives 12.
    if (dot <= 0)
        return std::nullopt;
    return tryParseWhole(label.left(dot));
}

} // namespace helvant::ValueText
