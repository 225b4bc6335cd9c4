#pragma once

#include "core/Schema.h"

namespace helvant {

// The pass types, the sold passes, the pass staged by a sale and the Sale screen's pass catalogue.
SchemaPart passesSchemaPart();

} // namespace helvant
