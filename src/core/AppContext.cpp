#include "core/AppContext.h"

#include "core/Database.h"

namespace helvant {

AppContext::AppContext(Database& database, const Clock& c, InstallSettings& s)
    : db(database), clock(c), settings(s), params(database), clients(database, QStringLiteral("Клиенты")),
      journal(database, QStringLiteral("Журнал")) {
    clients.setSort(QStringLiteral("№"));
    journal.setSort(QStringLiteral("Время"));
}

} // namespace helvant
