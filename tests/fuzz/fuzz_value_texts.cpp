// The stored value texts: numbers, dates and whole numbers. What a reader accepts, the matching
// writer writes back as a text the reader accepts again, as the same value:
// - a number read from any text is written without an exponent, reads back, and writes the same
//   text again; with at most 15 significant digits it reads back as exactly the same number;
// - the SQL side's comparison of stored numbers (Decimal::compareTexts) agrees with the
//   numbers themselves, on the written forms and on any two texts it takes;
// - a date read from any text writes as dd.MM.yyyy and reads back as the same day;
// - a whole number read from any text writes and reads back as the same number.
#include "FuzzSupport.h"

#include "core/Date.h"
#include "core/Decimal.h"
#include "core/ValueText.h"

#include <QRegularExpression>

using helvant::Date;
using helvant::Decimal;

namespace {

// The digits from the first to the last non-zero one.
int significantDigits(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    const qsizetype first = digits.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    if (first < 0)
        return 0;
    const qsizetype last = digits.lastIndexOf(QRegularExpression(QStringLiteral("[1-9]")));
    return static_cast<int>(last - first + 1);
}

int digitCount(const QString& text) {
    int n = 0;
    for (const QChar c : text)
        n += c >= QLatin1Char('0') && c <= QLatin1Char('9') ? 1 : 0;
    return n;
}

int sign(std::strong_ordering o) {
    return o < 0 ? -1 : o > 0 ? 1 : 0;
}

// A text from the fuzzer, most often one that looks like a number.
QString numberLike(FuzzedDataProvider& in) {
    if (in.ConsumeBool())
        return fuzz::anyText(in, 24);
    static const char alphabet[] = "0123456789,.-+ 0000999";
    QString s;
    const int n = in.ConsumeIntegralInRange<int>(0, 60);
    for (int i = 0; i < n; ++i)
        s += QLatin1Char(alphabet[in.ConsumeIntegralInRange<std::size_t>(0, sizeof alphabet - 2)]);
    return s;
}

void checkNumber(const QString& text) {
    const auto value = Decimal::tryParse(text);
    if (!value)
        return;
    const QString written = value->toText();
    FUZZ_CHECK(!written.contains(QLatin1Char('E')) && !written.contains(QLatin1Char('e')),
               QStringLiteral("%1 written as %2").arg(text, written));
    const auto back = Decimal::tryParse(written);
    FUZZ_CHECK(back.has_value(), QStringLiteral("%1 written as %2, which is refused").arg(text, written));
    FUZZ_CHECK(back->toText() == written,
               QStringLiteral("%1 written as %2, then as %3").arg(text, written, back->toText()));
    if (significantDigits(text) <= 15)
        FUZZ_CHECK(*back == *value,
                   QStringLiteral("%1 read back from %2 as another number").arg(text, written));
}

void checkComparison(const QString& a, const QString& b) {
    const auto x = Decimal::tryParse(a);
    const auto y = Decimal::tryParse(b);
    if (x && y) {
        const QByteArray xs = x->toText().toUtf8();
        const QByteArray ys = y->toText().toUtf8();
        const auto c = Decimal::compareTexts(xs.toStdString(), ys.toStdString());
        FUZZ_CHECK(c.has_value(),
                   QStringLiteral("written forms %1 and %2 not compared").arg(x->toText(), y->toText()));
        FUZZ_CHECK(*c == sign(*Decimal::tryParse(x->toText()) <=> *Decimal::tryParse(y->toText())),
                   QStringLiteral("%1 against %2 compared as %3").arg(x->toText(), y->toText()).arg(*c));
    }
    const QByteArray au = a.toUtf8();
    const QByteArray bu = b.toUtf8();
    const auto c = Decimal::compareTexts(au.toStdString(), bu.toStdString());
    if (!c)
        return;
    FUZZ_CHECK(x && y, QStringLiteral("%1 and %2 compared, yet not both read as numbers").arg(a, b));
    // Beyond the 40 digits a Decimal keeps, the texts may differ where the numbers can't.
    if (digitCount(a) <= 38 && digitCount(b) <= 38)
        FUZZ_CHECK(*c == sign(*x <=> *y), QStringLiteral("%1 against %2 compared as %3").arg(a, b).arg(*c));
}

void checkDate(const QString& text) {
    const auto day = Date::tryParse(text);
    if (!day)
        return;
    const QString written = day->text();
    FUZZ_CHECK(written.size() == 10 && written[2] == QLatin1Char('.') && written[5] == QLatin1Char('.'),
               QStringLiteral("%1 written as %2").arg(text, written));
    const auto back = Date::tryParse(written);
    FUZZ_CHECK(back && *back == *day,
               QStringLiteral("%1 written as %2, read back otherwise").arg(text, written));
}

void checkWhole(const QString& text) {
    const auto value = helvant::ValueText::tryParseWhole(text);
    if (!value)
        return;
    const QString written = helvant::ValueText::wholeText(*value);
    const auto back = helvant::ValueText::tryParseWhole(written);
    FUZZ_CHECK(back && *back == *value,
               QStringLiteral("%1 written as %2, read back otherwise").arg(text, written));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const QString a = numberLike(in);
    const QString b = numberLike(in);
    checkNumber(a);
    checkComparison(a, b);
    checkWhole(a);
    // A date of any fields the reader takes, and any text.
    checkDate(QStringLiteral("%1.%2.%3")
                  .arg(in.ConsumeIntegralInRange<int>(0, 40), 2, 10, QLatin1Char('0'))
                  .arg(in.ConsumeIntegralInRange<int>(0, 14), 2, 10, QLatin1Char('0'))
                  .arg(in.ConsumeIntegralInRange<int>(0, 12000)));
    checkDate(fuzz::anyText(in, 16));
    return 0;
}
