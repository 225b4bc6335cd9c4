#pragma once

#include "core/AppContext.h"

#include <QList>
#include <QString>

#include <optional>

namespace helvant {

// Which beds a sale may put a session on, and which one it starts on.
namespace BedChoice {

// The beds of a pass's `Солярий` text ("1,2,5"); numbers outside 1..16 and pieces that are not
// numbers are left out, so an empty text gives no bed.
QList<int> parseBedList(const QString& text);

struct Choice {
    AppContext::PerBed<bool> enabled{}; // by bed number; element 0 unused
    int selected = 0;                   // 0: no bed can be chosen
};

// `passBeds` restricts the choice to the beds of a pass that is used; without it every bed in
// use is offered. Busy beds and beds above `bedCount` are never offered. `first` (the bed of a
// booking the sale is for) is selected when it is offered; otherwise the first offered bed,
// preferring a bed of the pass (`preferred`) when there is one.
Choice choose(const std::optional<QList<int>>& passBeds, const AppContext::PerBed<bool>& busy, int bedCount,
              const QList<int>& preferred = {}, int first = 0);

} // namespace BedChoice

} // namespace helvant
