#pragma once

#include "core/Schema.h"

namespace helvant {

// Per bed: its lamp and work hours, its prices and the record of its last sale, one row per bed from the
// start.
SchemaPart bedsSchemaPart();

} // namespace helvant
