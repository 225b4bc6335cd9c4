#pragma once

#include "admin/AdminSchema.h"
#include "beds/BedSchema.h"
#include "core/Schema.h"
#include "passes/PassSchema.h"
#include "sales/SalesSchema.h"
#include "shop/ShopSchema.h"

namespace helvant {

// Completes the schema with the tables each subsystem owns. Every program (the salon's program,
// its command-line tools, the tests and benchmarks) calls it once at start, before it opens a
// database.
inline void installSchemaParts() {
    Schema::install(
        {adminSchemaPart(), passesSchemaPart(), shopSchemaPart(), bedsSchemaPart(), salesSchemaPart()});
}

} // namespace helvant
