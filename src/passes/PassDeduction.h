#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace helvant {

class Database;
class Table;

namespace PassDeduction {

// Takes the minutes a posted sale used from the current client's pass (the record of `clients`
// named by its `№_абон`). A pass left with 0 minutes is used up: it keeps its row and is
// detached from the client, who may then buy a new one. Taking 0 minutes (the pass was not
// used) changes nothing.
// Throws DataError when the client holds no pass, the pass is not found, or it has fewer
// minutes left than are taken; nothing is written then. With pricedBalance (the minutes the sale
// was priced with), a pass whose balance is no longer that (another station used it meanwhile)
// is refused with balanceChangedMessage, so the sale is priced again; that refusal, and the one of
// a client whose pass another station used up, are DataError::Stale::Changed.
void deductPass(Database& db, Table& clients, std::int64_t minutesTaken,
                std::optional<std::int64_t> pricedBalance = std::nullopt);

// %1 the pass number, %2 the minutes priced, %3 the minutes left now.
inline const QString balanceChangedMessage =
    QStringLiteral("Остаток абонемента № %1 изменился на другом рабочем месте: было %2 мин., теперь %3 мин. "
                   "Продажа не сохранена: проверьте её и сохраните снова.");

} // namespace PassDeduction

} // namespace helvant
