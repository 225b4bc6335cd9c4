/*
 * Today comes from now(), so a ManualClock or ServerClock moves the date along with its time.
 */
#include "core/Clock.h"

namespace helvant {

Date Clock::today() const {
    const QDate d = now().date();
    return Date::fromDmy(d.day(), d.month(), d.year());
}

} // namespace helvant
