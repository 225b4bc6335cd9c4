#pragma once

#include "core/AppContext.h"

#include <vector>

namespace helvant {

// Tells the scanner which screen takes its codes while a screen is open, and gives them back
// when it closes (also when it closes by an error). Screens need not close in the order they
// opened: the codes go to the latest screen still open, and to the screen that had them
// before the first claim once all are closed.
class ActiveScreenScope {
public:
    ActiveScreenScope(AppContext& ctx, int screen) : m_ctx(ctx) {
        if (m_ctx.screenClaims.empty())
            m_ctx.screenBeforeClaims = m_ctx.activeScreen;
        m_ctx.screenClaims.emplace_back(this, screen);
        m_ctx.activeScreen = screen;
    }
    ~ActiveScreenScope() {
        auto& claims = m_ctx.screenClaims;
        std::erase_if(claims, [this](const auto& claim) { return claim.first == this; });
        m_ctx.activeScreen = claims.empty() ? m_ctx.screenBeforeClaims : claims.back().second;
    }
    ActiveScreenScope(const ActiveScreenScope&) = delete;
    ActiveScreenScope& operator=(const ActiveScreenScope&) = delete;

private:
    AppContext& m_ctx;
};

} // namespace helvant
