#pragma once

#include "core/AppContext.h"

#include <QStringList>

namespace helvant {

class Database;

namespace Administrators {

inline const QString& kSeniorName = AppContext::kSeniorAdminName;

// What the login list offers: the senior administrator first, then every login in table order.
QStringList loginNames(Database& db);

} // namespace Administrators

} // namespace helvant
