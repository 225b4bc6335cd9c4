#pragma once

#include "core/Params.h"

#include <QString>

#include <array>

namespace helvant {

// The functions the senior administrator may reserve, in the order of the Settings check list.
namespace Rights {

// The functions kept in a key of the settings record, first in the list.
inline constexpr int kStored = 7;
static_assert(kStored == std::tuple_size_v<decltype(ParamKey::reservable)>);
inline constexpr int kCount = 8;
// The settings function: always reserved.
inline constexpr int kSettings = 4;
// Restoring a backup replaces the whole database, the day's sales included: always reserved, and
// kept in no key.
inline constexpr int kRestore = 7;
using Flags = std::array<bool, kCount>;
using KeyValues = std::array<QString, kStored>;

// Keys of the settings record: N4, N12, N3, B4, N15, N13, N18.
const KeyValues& keys();
// The check list's texts.
const std::array<QString, kCount>& texts();
// The functions the check list keeps checked.
bool alwaysReserved(int function);

// Which functions are open now. With no senior password, or once unlocked, everything is open;
// otherwise a stored function is open exactly when its key holds "0", and restoring is closed.
Flags openFunctions(bool seniorUnlocked, const QString& pass, const KeyValues& keyValues);
// The same from the settings record.
Flags openFunctions(bool seniorUnlocked, Params& params);

// The check list as stored: an item is checked when its key is not "0".
Flags reserved(Params& params);
// The functions always reserved can't be left unchecked.
void keepAlwaysReserved(Flags& checked);
// Stores "1" for each checked item and "0" for the others; the settings function always "1".
void storeReserved(Params& params, const Flags& checked);

} // namespace Rights

} // namespace helvant
