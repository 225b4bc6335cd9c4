#include "backup/SizeText.h"

#include <algorithm>

namespace helvant {

QString sizeText(qint64 bytes) {
    constexpr qint64 kKilo = 1024;
    qint64 unit = kKilo;
    QString name = QStringLiteral("КБ");
    if (bytes >= kKilo * kKilo * kKilo) {
        unit = kKilo * kKilo * kKilo;
        name = QStringLiteral("ГБ");
    } else if (bytes >= kKilo * kKilo) {
        unit = kKilo * kKilo;
        name = QStringLiteral("МБ");
    }
    // Tenths of the unit, rounded up, in whole numbers: no floating point between bytes and text.
    const qint64 tenths = (std::max<qint64>(bytes, 0) * 10 + unit - 1) / unit;
    return QStringLiteral("%1,%2 %3").arg(tenths / 10).arg(tenths % 10).arg(name);
}

} // namespace helvant
