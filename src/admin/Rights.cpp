#include "admin/Rights.h"

#include "core/Params.h"

namespace helvant::Rights {

const std::array<QString, kCount>& keys() {
    return ParamKey::reservable;
}

std::array<bool, kCount> openFunctions(bool seniorUnlocked, const QString& pass,
                                       const std::array<QString, kCount>& keyValues) {
    std::array<bool, kCount> open{};
    for (int i = 0; i < kCount; ++i)
        open[i] = seniorUnlocked || pass.isEmpty() || Params::isRightOpen(keyValues[i]);
    return open;
}

} // namespace helvant::Rights
