#pragma once

#include <QString>

namespace helvant::TextFold {

// Letter case folded for comparison, for Cyrillic as well as Latin letters.
inline QString fold(const QString& s) {
    return s.toCaseFolded();
}

// Reads one code point of UTF-8 text at p (before end) and moves p past it.
inline char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    for (; extra > 0 && p < end && (*p & 0xC0) == 0x80; --extra)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// value starts with foldedPrefix (already folded), ignoring the letter case of value.
// Works on the stored UTF-8 bytes, decoding only as far as the prefix reaches.
inline bool startsWithFoldedUtf8(const unsigned char* value, int valueLen, const unsigned char* foldedPrefix,
                                 int prefixLen) {
    const unsigned char* v = value;
    const unsigned char* vEnd = value + valueLen;
    const unsigned char* p = foldedPrefix;
    const unsigned char* pEnd = foldedPrefix + prefixLen;
    while (p < pEnd) {
        if (v >= vEnd)
            return false;
        const char32_t want = nextCodePoint(p, pEnd);
        const char32_t have = nextCodePoint(v, vEnd);
        if (have != want && QChar::toCaseFolded(have) != want)
            return false;
    }
    return true;
}

} // namespace helvant::TextFold
