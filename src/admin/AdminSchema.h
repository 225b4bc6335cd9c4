#pragma once

#include "core/Schema.h"

namespace helvant {

// The administrators and their work log.
SchemaPart adminSchemaPart();

} // namespace helvant
