#pragma once

#include "core/Schema.h"

namespace helvant {

// The goods, their groups (a new database has the passes group) and the log of stock changes.
SchemaPart shopSchemaPart();

} // namespace helvant
