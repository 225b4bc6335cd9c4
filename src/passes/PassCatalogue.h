#pragma once

namespace helvant {

class Database;

// The Sale screen's catalogue of pass types (PassTables::catalogue), rebuilt from the
// pass types so the Sale screen can list them beside the goods.
namespace PassCatalogue {

// Replaces the whole catalogue with one record per pass type in use, in table order. All or
// nothing.
void rebuild(Database& db);

} // namespace PassCatalogue

} // namespace helvant
