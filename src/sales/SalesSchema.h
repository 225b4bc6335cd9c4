#pragma once

#include "core/Schema.h"

namespace helvant {

// The cumulative discount's control sums (a new database has "0") and interval discounts.
SchemaPart salesSchemaPart();

} // namespace helvant
