#pragma once

#include <QString>

namespace helvant::TextFold {

// Letter case folded for comparison, for Cyrillic as well as Latin letters.
inline QString fold(const QString& s) {
    return s.toCaseFolded();
}

// value starts with foldedPrefix (already folded), ignoring the letter case of value.
inline bool startsWithFolded(const char16_t* value, int valueLen, const char16_t* foldedPrefix,
                             int prefixLen) {
    if (prefixLen > valueLen)
        return false;
    for (int i = 0; i < prefixLen; ++i) {
        const char16_t v = value[i];
        if (v == foldedPrefix[i])
            continue;
        if (QChar::toCaseFolded(v) != foldedPrefix[i])
            return false;
    }
    return true;
}

} // namespace helvant::TextFold
