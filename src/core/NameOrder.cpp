#include "core/NameOrder.h"

#include "core/TextFold.h"

#include <QChar>

namespace helvant::NameOrder {

namespace {

// Weight bands: punctuation, blanks and symbols, digits, Cyrillic, other Cyrillic, other letters.
// Within a band, characters without a place of their own follow their code points, so each band
// starts above the last code point.
constexpr char32_t kBand = 0x110000;
constexpr char32_t kDigits = kBand;
constexpr char32_t kCyrillic = 2 * kBand;
constexpr char32_t kOtherCyrillic = 3 * kBand;
constexpr char32_t kOther = 4 * kBand;

struct Weight {
    char32_t primary;
    int secondary; // tells Ё from Е once everything else is equal
};

constexpr char32_t cyrillic(char32_t lower) {
    return kCyrillic + (lower - U'а') * 4;
}

char32_t folded(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= U'А' && c <= U'Я')
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) // Ѐ … Џ, Ё among them
        return c + 0x50;
    if (c < 0x80 || (c >= U'а' && c <= U'я'))
        return c;
    return QChar::toCaseFolded(c);
}

Weight weightOf(char32_t c) {
    const char32_t f = folded(c);
    if (f >= U'а' && f <= U'я')
        return {cyrillic(f), 0};
    switch (f) {
    case U'ё':
        return {cyrillic(U'е'), 1};
    case U'ә':
        return {cyrillic(U'а') + 1, 0};
    case U'ғ':
        return {cyrillic(U'г') + 1, 0};
    case U'є':
        return {cyrillic(U'е') + 1, 0};
    case U'і':
        return {cyrillic(U'и') + 1, 0};
    case U'ї':
        return {cyrillic(U'и') + 2, 0};
    case U'қ':
        return {cyrillic(U'к') + 1, 0};
    case U'ң':
        return {cyrillic(U'н') + 1, 0};
    case U'ө':
        return {cyrillic(U'о') + 1, 0};
    case U'ў':
        return {cyrillic(U'у') + 1, 0};
    case U'ұ':
        return {cyrillic(U'у') + 2, 0};
    case U'ү':
        return {cyrillic(U'у') + 3, 0};
    case U'һ':
        return {cyrillic(U'х') + 1, 0};
    default:
        break;
    }
    if (f >= U'0' && f <= U'9')
        return {kDigits + f, 0};
    if (f >= 0x0400 && f <= 0x04FF)
        return {kOtherCyrillic + f, 0};
    if (QChar::isLetterOrNumber(f))
        return {kOther + f, 0};
    return {f, 0};
}

// Reads the code points of UTF-16 text: a surrogate pair is one character beyond the basic plane,
// as in the UTF-8 form (half a pair stands for itself).
struct Utf16Reader {
    QStringView text;
    qsizetype i = 0;
    bool atEnd() const { return i >= text.size(); }
    char32_t next() {
        const char16_t u = text[i++].unicode();
        if (QChar::isHighSurrogate(u) && i < text.size() && QChar::isLowSurrogate(text[i].unicode()))
            return QChar::surrogateToUcs4(u, text[i++].unicode());
        return u;
    }
};

// Reads the code points of UTF-8 text without copying it.
struct Utf8Reader {
    const unsigned char* p;
    const unsigned char* end;
    bool atEnd() const { return p >= end; }
    char32_t next() { return TextFold::nextCodePoint(p, end); }
};

template <typename Reader> int compareReaders(Reader a, Reader b) {
    int secondary = 0;
    while (!a.atEnd() && !b.atEnd()) {
        const char32_t ca = a.next();
        const char32_t cb = b.next();
        if (ca == cb)
            continue;
        const Weight wa = weightOf(ca);
        const Weight wb = weightOf(cb);
        if (wa.primary != wb.primary)
            return wa.primary < wb.primary ? -1 : 1;
        if (secondary == 0 && wa.secondary != wb.secondary)
            secondary = wa.secondary < wb.secondary ? -1 : 1;
    }
    if (a.atEnd() != b.atEnd())
        return a.atEnd() ? -1 : 1;
    return secondary;
}

} // namespace

int compare(QStringView a, QStringView b) {
    return compareReaders(Utf16Reader{a}, Utf16Reader{b});
}

int compareUtf8(const unsigned char* a, int aLength, const unsigned char* b, int bLength) {
    return compareReaders(Utf8Reader{a, a + aLength}, Utf8Reader{b, b + bLength});
}

QString pastPrefix(QStringView foldedPrefix) {
    if (foldedPrefix.isEmpty())
        return QString();
    for (const QChar c : foldedPrefix) {
        const char16_t u = c.unicode();
        const bool known = (u >= u'а' && u <= u'я') || u == u'ё' || (u >= u'a' && u <= u'z') ||
                           (u >= u'0' && u <= u'9') || u == u' ' || u == u'-' || u == u'\'' || u == u'.';
        if (!known)
            return QString();
    }
    // Every name with the prefix has the prefix's weights up to its last character, so the prefix
    // with that character replaced by one of the next higher primary weight sorts after them all.
    const char16_t last = foldedPrefix.back().unicode();
    char16_t next = last + 1;
    if (last == u'е' || last == u'ё')
        next = u'ж'; // Ё shares Е's place
    else if (last == u'я')
        next = 0x0452; // the first Cyrillic letter beyond the Russian alphabet
    else if (last == u'z')
        next = 0x00AA; // a letter beyond the Latin alphabet
    else if (last == u'9')
        next = u'а'; // letters follow the digits
    return foldedPrefix.chopped(1).toString() + QChar(next);
}

int collateUtf8(void*, int aLength, const void* a, int bLength, const void* b) {
    return compareUtf8(static_cast<const unsigned char*>(a), aLength, static_cast<const unsigned char*>(b),
                       bLength);
}

} // namespace helvant::NameOrder
