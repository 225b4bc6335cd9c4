#pragma once

#include "core/Date.h"

namespace helvant {

class Database;

// Sale numbers restart at 1 every day: the next one is today's count of stored sales + 1.
int nextSaleNumber(Database& db, const Date& today);

} // namespace helvant
