#pragma once

#include <cstdint>

namespace helvant {

class Database;
class Table;

namespace PassDeduction {

// Takes the minutes a posted sale used from the current client's pass (the record of `clients`
// named by its `№_абон`). A pass left with 0 minutes is used up: it keeps its row and is
// detached from the client, who may then buy a new one. Taking 0 minutes (the pass was not
// used) changes nothing.
// Throws DataError when the client holds no pass, the pass is not found, or it has fewer
// minutes left than are taken; nothing is written then.
void deductPass(Database& db, Table& clients, std::int64_t minutesTaken);

} // namespace PassDeduction

} // namespace helvant
