#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;

namespace helvant::NameOrder {

// The alphabetical order of names as a Russian reader expects it: letter case ignored, Ё beside
// Е (just after it when the names are otherwise the same), Cyrillic before Latin, digits before
// letters, blanks and punctuation before both. The letters of the Kazakh and Ukrainian alphabets
// follow the Russian letter they are built on.
// Other characters (symbols with the punctuation, letters of other scripts after Cyrillic) follow
// their code points, whether the text is UTF-16 or UTF-8.
// The order is this program's own rather than a library's, so an index kept in it never goes out
// of order when a library is upgraded. Negative, zero or positive, as a comparison.
int compare(QStringView a, QStringView b);
// The same on UTF-8 text, as the database keeps it: the comparison the collation makes.
int compareUtf8(const unsigned char* a, int aLength, const unsigned char* b, int bLength);

// The least text that sorts after every name starting with foldedPrefix (letter case folded, as
// TextFold::fold gives it), so the names with that prefix lie between the prefix and it. Empty when
// the prefix holds a character other than the Russian and Latin letters, digits, blanks, "-", "'"
// and ".", whose neighbours in the order are not plain to tell.
QString pastPrefix(QStringView foldedPrefix);

// compareUtf8 as SQLite calls a collation (the first argument is unused). The program and the
// SQLite extension hv_name, for other tools, both register this one function.
int collateUtf8(void*, int aLength, const void* a, int bLength, const void* b);

// Teaches an SQLite connection this order as the collation hv_name, which the client name indexes
// are kept in: every connection that writes or checks the file needs it. An SQLite result code.
// NameOrder.cpp needs nothing of the program but Qt's character tables, SQLite and the inline
// name in core/Schema.h, so a tool that teaches another SQLite program the collation builds it as
// it is.
int registerCollation(sqlite3* db);

} // namespace helvant::NameOrder
