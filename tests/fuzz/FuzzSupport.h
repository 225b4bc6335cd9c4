#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <cstdio>
#include <cstdlib>

// A property that does not hold: say which and stop, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "property failed: %s\n  %s\n", #condition, (what).toUtf8().constData());    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace fuzz {

// Texts as they can reach the program: any UTF-16 units, lone surrogates and U+0000 included.
inline QString anyText(FuzzedDataProvider& in, std::size_t maxUnits) {
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, maxUnits);
    QString s;
    s.reserve(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i)
        s.append(QChar(in.ConsumeIntegral<char16_t>()));
    return s;
}

// A text shown for a failed property: each unit as its code, so invisible ones show.
inline QString codes(const QString& s) {
    QString out;
    for (const QChar c : s)
        out += QStringLiteral("U+%1 ").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out;
}

} // namespace fuzz
