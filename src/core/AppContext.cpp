/*
 * Builds the run state shared by the screens, with cursors on the clients, journal, goods and
 * goods-group tables. Clients are sorted by number and the journal by time. Each store method
 * writes its setting to the params record and then updates the in-memory field.
 */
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

void AppContext::storeBedCount(int count) {
    params.write(ParamKey::bedCount, QString::number(count));
    bedCount = count;
}

void AppContext::storeCurrency(const QString& word) {
    params.write(ParamKey::currency, word);
    currencyWord = word;
}

} // namespace helvant
