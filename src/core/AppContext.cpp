#include "core/AppContext.h"
#include "core/SharedTables.h"

#include "core/Database.h"

namespace helvant {

AppContext::AppContext(Database& database, const Clock& c, InstallSettings& s)
    : db(database), clock(c), settings(s), params(database), clients(database, ClientTable::name),
      journal(database, JournalTable::name), goods(database, GoodsTable::name),
      goodsGroups(database, GoodsGroupTable::name) {
    clients.setSort(ClientTable::number);
    journal.setSort(JournalTable::time);
}

} // namespace helvant
