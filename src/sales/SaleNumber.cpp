#include "sales/SaleNumber.h"

#include "core/SaleTables.h"
#include "core/Table.h"

namespace helvant {

int nextSaleNumber(Database& db, const Date& today) {
    // `Дата` is indexed, so this reads only the day's rows.
    Table sales(db, SaleTables::sales);
    sales.setFilter(Filter::equal(SaleTables::date, today.text()));
    return sales.recordCount() + 1;
}

} // namespace helvant
