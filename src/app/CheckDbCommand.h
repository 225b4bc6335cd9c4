#pragma once

#include <QString>

class QTextStream;

namespace helvant {

// helvant --check-db: checks the salon's database of a data directory without changing it (the
// program may be running): SQLite's integrity check of a file, then what the program itself
// checks when it opens the database, every table and field it needs. Prints each result to
// out and returns the exit status: 0 both passed, 1 a check failed or the database is missing.
int checkDatabase(const QString& dataDirectory, QTextStream& out);

} // namespace helvant
