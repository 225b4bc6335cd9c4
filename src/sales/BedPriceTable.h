#pragma once

#include "sales/Pricing.h"

#include <optional>

namespace helvant {

class Database;

// The price record of one bed (table "Солярии"), found by its number.
std::optional<BedPriceRow> loadBedPriceRow(Database& db, int bed);

} // namespace helvant
