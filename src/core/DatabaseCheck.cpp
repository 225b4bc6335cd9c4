#include "core/DatabaseCheck.h"

#include "core/Clock.h"
#include "core/Database.h"

namespace helvant::DatabaseCheck {

QString refusal(const QString& path) {
    return refusal(DatabaseLocation::file(path));
}

QString refusal(const DatabaseLocation& location) {
    // A read-only opening runs every check of a start on the database, and reads no time.
    const ManualClock noTime{QDateTime()};
    try {
        const Database db(location, noTime, Database::Access::ReadOnly);
    } catch (const DataError& e) {
        return e.text();
    }
    return QString();
}

} // namespace helvant::DatabaseCheck
