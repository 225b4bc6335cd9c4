/*
 * Works out which beds a sale may use and which one is preselected. choose enables each bed in use
 * that is not busy and, when a pass is used, belongs to the pass's bed list, which parseBedList
 * builds from the pass's text. The preselected bed is picked in three passes: the requested first
 * bed, then the first enabled preferred bed, then the first enabled bed.
 */
#include "sales/BedChoice.h"

#include "core/ValueText.h"

#include <algorithm>

namespace helvant::BedChoice {

// Example: "2,2,x,0,3" gives 2 and 3, because the repeated 2, the unreadable x and the
// out-of-range 0 are dropped.
QList<int> parseBedList(const QString& text) {
    QList<int> beds;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto bed = ValueText::tryParseWhole(piece);
        if (bed && *bed >= 1 && *bed <= AppContext::kMaxBeds && !beds.contains(static_cast<int>(*bed)))
            beds << static_cast<int>(*bed);
    }
    return beds;
}

Choice choose(const std::optional<QList<int>>& passBeds, const AppContext::PerBed<bool>& busy, int bedCount,
              const QList<int>& preferred, int first) {
    Choice c;
    // The clamp means a bed count of 0 still offers bed 1, and a count above the maximum is cut to
    // it.
    const int inUse = std::clamp(bedCount, 1, AppContext::kMaxBeds);
    for (int bed = 1; bed <= inUse; ++bed)
        c.enabled[static_cast<std::size_t>(bed)] =
            !busy[static_cast<std::size_t>(bed)] && (!passBeds || passBeds->contains(bed));
    if (first >= 1 && first <= inUse && c.enabled[static_cast<std::size_t>(first)])
        c.selected = first;
    for (int bed = 1; bed <= inUse && c.selected == 0; ++bed)
        if (c.enabled[static_cast<std::size_t>(bed)] && preferred.contains(bed))
            c.selected = bed;
    for (int bed = 1; bed <= inUse && c.selected == 0; ++bed)
        if (c.enabled[static_cast<std::size_t>(bed)])
            c.selected = bed;
    return c;
}

} // namespace helvant::BedChoice
