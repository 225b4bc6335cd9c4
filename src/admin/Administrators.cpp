#include "admin/Administrators.h"

#include "core/Table.h"

namespace helvant::Administrators {

QStringList loginNames(Database& db) {
    QStringList names{kSeniorName};
    Table admins(db, QStringLiteral("Администраторы"));
    for (admins.first(); !admins.eof(); admins.next())
        names << admins.field(QStringLiteral("Логин"));
    return names;
}

} // namespace helvant::Administrators
