#pragma once

#include "core/Params.h"

#include <QString>

#include <array>

namespace helvant {

// The functions the senior administrator may reserve, in the order of the Settings check list.
namespace Rights {

inline constexpr int kCount = 7;
static_assert(kCount == std::tuple_size_v<decltype(ParamKey::reservable)>);
// Keys of the settings record: N4, N12, N3, B4, N15, N13, N18.
const std::array<QString, kCount>& keys();

// Which functions are open now. With no senior password, or once unlocked, everything is open;
// otherwise a function is open exactly when its key holds "0".
std::array<bool, kCount> openFunctions(bool seniorUnlocked, const QString& pass,
                                       const std::array<QString, kCount>& keyValues);

} // namespace Rights

} // namespace helvant
