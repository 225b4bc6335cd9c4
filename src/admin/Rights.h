#pragma once

#include "core/Params.h"

#include <QString>

#include <array>

namespace helvant {

// The functions the senior administrator may reserve, in the order of the Settings check list.
namespace Rights {

inline constexpr int kCount = 7;
static_assert(kCount == std::tuple_size_v<decltype(ParamKey::reservable)>);
// The settings function: always reserved.
inline constexpr int kSettings = 4;
using Flags = std::array<bool, kCount>;

// Keys of the settings record: N4, N12, N3, B4, N15, N13, N18.
const std::array<QString, kCount>& keys();
// The check list's texts.
const std::array<QString, kCount>& texts();

// Which functions are open now. With no senior password, or once unlocked, everything is open;
// otherwise a function is open exactly when its key holds "0".
Flags openFunctions(bool seniorUnlocked, const QString& pass, const std::array<QString, kCount>& keyValues);
// The same from the settings record.
Flags openFunctions(bool seniorUnlocked, Params& params);

// The check list as stored: an item is checked when its key is not "0".
Flags reserved(Params& params);
// The settings function can't be left unchecked.
void keepSettingsReserved(Flags& checked);
// Stores "1" for each checked item and "0" for the others; the settings function always "1".
void storeReserved(Params& params, const Flags& checked);

} // namespace Rights

} // namespace helvant
