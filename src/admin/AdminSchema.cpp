/*
 * Describes the administrators' two tables and one index on the work log as a SchemaPart. The
 * administrators' table has a number column, alphabetic name and login columns, and text for
 * everything else. The work log holds only text columns.
 */
#include "admin/AdminSchema.h"

#include "admin/Administrators.h"
#include "admin/WorkLog.h"

namespace helvant {

SchemaPart adminSchemaPart() {
    using namespace Schema;
    namespace A = Administrators;
    namespace W = WorkLog;
    SchemaPart part;
    // The column order here is the order each list gives, and every column name comes from the
    // Administrators and WorkLog constants, so a renamed constant renames the column.
    part.tables = {
        {A::kTable,
         {number(A::kNumber), alphabetic(A::kLogin), text(A::kPassword), alphabetic(A::kSurname),
          alphabetic(A::kFirstName), alphabetic(A::kPatronymic), text(A::kPhone), text(A::kAdded),
          text(A::kDaysWorked), text(A::kHoursWorked), text(A::kMinutesWorked), text(A::kInUse)},
         true},
        {W::kTable,
         {text(W::kLogin), text(W::kDateIn), text(W::kTimeIn), text(W::kDateOut), text(W::kTimeOut)},
         false},
    };
    // The log's single index, "ix_6", covers only the entry-date column.
    part.indexes = {index(QStringLiteral("ix_6"), W::kTable, {W::kDateIn}, 1)};
    return part;
}

} // namespace helvant
