#pragma once

#include "core/DatabaseLocation.h"

#include <QString>

namespace helvant::DatabaseCheck {

// What opening the database file at path would refuse it for, found without changing it: empty
// when it fits, else the very text a start on it would show (a file newer than this program, one
// lacking a table or a field, one that is no database). A file that is to replace the database
// (a restore) passes this first, so it never becomes a database the program won't open.
QString refusal(const QString& path);
// The same for a database wherever it is, a file or a server's.
QString refusal(const DatabaseLocation& location);

} // namespace helvant::DatabaseCheck
