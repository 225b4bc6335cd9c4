#include "core/NameOrder.h"
#include "core/Schema.h"

#include <sqlite3.h>

namespace helvant::NameOrder {

// Apart from the order itself, which the SQLite extension hv_name builds from NameOrder.cpp alone.
int registerCollation(sqlite3* db) {
    return sqlite3_create_collation_v2(db, Schema::nameCollation.toUtf8().constData(), SQLITE_UTF8, nullptr,
                                       collateUtf8, nullptr);
}

} // namespace helvant::NameOrder
