#include "reports/XlsxText.h"

#include "reports/ZipWriter.h"

#include <QChar>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace helvant::xlsx {

namespace {

// What an ASCII character needs in XML text.
enum AsciiClass : std::uint8_t { kPlain, kAmp, kLess, kGreater, kQuote, kControl, kUnderscore, kBlank };

constexpr std::array<std::uint8_t, 128> makeAsciiTable() {
    std::array<std::uint8_t, 128> t{};
    for (int c = 0; c < 0x20; ++c)
        t[static_cast<std::size_t>(c)] = kControl;
    t['\t'] = kBlank;
    t['\n'] = kBlank;
    t['&'] = kAmp;
    t['<'] = kLess;
    t['>'] = kGreater;
    t['"'] = kQuote;
    t['_'] = kUnderscore;
    return t;
}
constexpr std::array<std::uint8_t, 128> kAscii = makeAsciiTable();

// "_xHHHH_": the spreadsheet's escape for a character XML cannot hold.
char* hexEscape(char* p, std::uint32_t u) {
    static const char hex[] = "0123456789ABCDEF";
    *p++ = '_';
    *p++ = 'x';
    for (int shift = 12; shift >= 0; shift -= 4)
        *p++ = hex[(u >> shift) & 0xF];
    *p++ = '_';
    return p;
}

bool isHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The most bytes one UTF-16 unit can become ("_x0001_", "&quot;").
constexpr std::size_t kMaxBytesPerUnit = 7;

// Writes text as UTF-8 with what XML and the spreadsheet need escaped; p has room for
// kMaxBytesPerUnit bytes a unit.
char* escapeInto(char* p, QStringView text, bool attribute) {
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    while (s < end) {
        const char16_t u = *s++;
        if (u < 0x80) {
            switch (kAscii[u]) {
            case kPlain:
                *p++ = static_cast<char>(u);
                break;
            case kAmp:
                p = putText(p, "&amp;");
                break;
            case kLess:
                p = putText(p, "&lt;");
                break;
            case kGreater:
                p = putText(p, "&gt;");
                break;
            case kQuote:
                if (attribute)
                    p = putText(p, "&quot;");
                else
                    *p++ = '"';
                break;
            case kBlank:
                // A tab or line break in an attribute would be read back as a blank.
                if (attribute)
                    p = putText(p, u == '\t' ? std::string_view("&#9;") : std::string_view("&#10;"));
                else
                    *p++ = static_cast<char>(u);
                break;
            case kUnderscore:
                // An underscore that "xHHHH" follows is escaped whatever comes next: what follows
                // may itself be written as an escape, whose leading underscore would complete this
                // one ("_x0041" and a carriage return would read back as "Ax000D_").
                if (end - s >= 5 && s[0] == u'x' && isHex(s[1]) && isHex(s[2]) && isHex(s[3]) && isHex(s[4]))
                    p = hexEscape(p, u);
                else
                    *p++ = '_';
                break;
            default: // kControl, the carriage return included (XML would turn it into a line feed)
                p = hexEscape(p, u);
                break;
            }
        } else if (u < 0x800) {
            *p++ = static_cast<char>(0xC0 | (u >> 6));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (u <= 0xDBFF && s < end && *s >= 0xDC00 && *s <= 0xDFFF) {
                const std::uint32_t c = 0x10000 + ((std::uint32_t{u} - 0xD800) << 10) + (*s++ - 0xDC00);
                *p++ = static_cast<char>(0xF0 | (c >> 18));
                *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                p = putText(p, "\xEF\xBF\xBD"); // half a pair: the replacement character
            }
        } else if (u >= 0xFFFE) {
            p = hexEscape(p, u); // not characters in XML
        } else {
            *p++ = static_cast<char>(0xE0 | (u >> 12));
            *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return p;
}

} // namespace

void appendEscaped(std::string& out, QStringView text, bool attribute) {
    const std::size_t used = out.size();
    out.resize(used + static_cast<std::size_t>(text.size()) * kMaxBytesPerUnit);
    char* end = escapeInto(out.data() + used, text, attribute);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

XmlWriter::XmlWriter(ZipWriter& zip)
    : m_zip(zip), m_buffer(std::make_unique<char[]>(2 * kChunk)), m_capacity(2 * kChunk) {}

void XmlWriter::flush() {
    m_zip.write(m_buffer.get(), m_used);
    m_used = 0;
}

void XmlWriter::makeRoom(std::size_t size) {
    flush();
    if (size > m_capacity) {
        m_buffer = std::make_unique<char[]>(size);
        m_capacity = size;
    }
}

void XmlWriter::number(std::uint64_t n) {
    advance(putDigits(room(20), n));
}

void XmlWriter::decimal(double value) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    raw(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

void XmlWriter::escaped(QStringView text, bool attribute) {
    char* p = room(static_cast<std::size_t>(text.size()) * kMaxBytesPerUnit);
    advance(escapeInto(p, text, attribute));
}

char* putText(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

char* putDigits(char* p, std::uint64_t n) {
    char digits[20];
    char* d = digits + sizeof digits;
    do {
        *--d = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return putText(p, std::string_view(d, static_cast<std::size_t>(digits + sizeof digits - d)));
}

bool needsPreserve(QStringView text) {
    if (text.isEmpty())
        return false;
    auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
    };
    if (blank(text.front()) || blank(text.back()))
        return true;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\n' || c == u'\t'; });
}

bool validSheetName(QStringView name) {
    if (name.isEmpty() || name.front() == u'\'' || name.back() == u'\'')
        return false;
    int characters = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < 0x20 || c >= 0xFFFE || QStringView(u"[]:*?/\\").contains(QChar(c)))
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == name.size() || !QChar::isLowSurrogate(name[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
        ++characters;
    }
    return characters <= 31;
}

std::string columnLetters(int column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

double storedColumnWidth(double characters) {
    constexpr double digit = 7;   // pixels of a digit in the default font
    constexpr double padding = 5; // pixels around a cell's text
    if (!(characters > 0))
        return 0;
    const double pixels = characters < 1 ? std::trunc(characters * (digit + padding) + 0.5)
                                         : std::trunc(characters * digit + 0.5) + padding;
    return std::trunc(pixels / digit * 256) / 256;
}

} // namespace helvant::xlsx
