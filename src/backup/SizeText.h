#pragma once

#include <QString>

namespace helvant {

// A file's size for people: "812,0 КБ", "12,3 МБ", "1,5 ГБ"; one decimal, rounded up, so that
// freeing as much as a message asks is always enough.
QString sizeText(qint64 bytes);

} // namespace helvant
