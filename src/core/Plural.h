#pragma once

#include <QString>

#include <cstdint>

namespace helvant {

// The Russian word form after a count: `one` after 1, 21, 31 …; `few` after 2–4, 22–24 …; `many`
// after the rest, 11–14 included ("1 товар", "3 товара", "12 товаров").
QString pluralForm(std::int64_t count, const QString& one, const QString& few, const QString& many);

// The count followed by its word form: "21 минута".
QString countText(std::int64_t count, const QString& one, const QString& few, const QString& many);

// The words the program counts in.
QString goodsCountText(std::int64_t count);  // "1 товар", "2 товара", "5 товаров"
QString monthsCountText(std::int64_t count); // "1 месяц", "3 месяца", "60 месяцев"

} // namespace helvant
