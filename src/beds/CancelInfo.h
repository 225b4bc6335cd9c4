#pragma once

#include <QString>

namespace helvant {

// The record of the session last sold for each bed, which a cancellation reads.
namespace CancelInfo {

inline const QString table = QStringLiteral("ИнформацияДляСброса");
inline const QString bed = QStringLiteral("№");
inline const QString client = QStringLiteral("Клиент");
inline const QString date = QStringLiteral("Дата");
inline const QString sale = QStringLiteral("Продажа");
inline const QString sum = QStringLiteral("Сумма");
inline const QString minutes = QStringLiteral("Минуты");

} // namespace CancelInfo

} // namespace helvant
