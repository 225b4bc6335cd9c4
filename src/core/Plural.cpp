/*
 * Chooses a Russian noun form from a count's last digits and prefixes the count; two helpers fix
 * the goods and months nouns.
 */
#include "core/Plural.h"

namespace helvant {

QString pluralForm(std::int64_t count, const QString& one, const QString& few, const QString& many) {
    // Negative counts take their absolute value's form.
    const std::int64_t n = count < 0 ? -count : count;
    const std::int64_t lastTwo = n % 100;
    const std::int64_t last = n % 10;
    // Tested before the last digit: 112 has lastTwo 12, so it takes many though it ends in 2.
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

QString countText(std::int64_t count, const QString& one, const QString& few, const QString& many) {
    return QString::number(count) + QLatin1Char(' ') + pluralForm(count, one, few, many);
}

QString goodsCountText(std::int64_t count) {
    return countText(count, QStringLiteral("товар"), QStringLiteral("товара"), QStringLiteral("товаров"));
}

QString monthsCountText(std::int64_t count) {
    return countText(count, QStringLiteral("месяц"), QStringLiteral("месяца"), QStringLiteral("месяцев"));
}

} // namespace helvant
