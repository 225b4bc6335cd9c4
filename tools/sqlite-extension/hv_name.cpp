// hv_name: a loadable SQLite extension that gives another SQLite program (the sqlite3 shell, a
// script) the program's name order as the collation hv_name, which the client name indexes are
// kept in. Without it such a program can read a salon's file but not check or change it:
//   sqlite3 base1.db
//   sqlite> .load /usr/lib/x86_64-linux-gnu/helvant/hv_name
//   sqlite> PRAGMA integrity_check;
#include "core/NameOrder.h"
#include "core/Schema.h"

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT1

// The entry point SQLite looks for in a file named hv_name.
extern "C" __attribute__((visibility("default"))) int sqlite3_hvname_init(sqlite3* db, char** errorMessage,
                                                                          const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    (void)errorMessage;
    return sqlite3_create_collation_v2(db, helvant::Schema::nameCollation.toUtf8().constData(), SQLITE_UTF8,
                                       nullptr, helvant::NameOrder::collateUtf8, nullptr);
}
