#pragma once

#include "core/AppContext.h"

namespace helvant {

// Tells the scanner which screen takes its codes while a dialog is open, and gives them back
// to the screen that had them when the dialog closes (also when it closes by an error).
class ActiveScreenScope {
public:
    ActiveScreenScope(AppContext& ctx, int screen) : m_ctx(ctx), m_previous(ctx.activeScreen) {
        m_ctx.activeScreen = screen;
    }
    ~ActiveScreenScope() { m_ctx.activeScreen = m_previous; }
    ActiveScreenScope(const ActiveScreenScope&) = delete;
    ActiveScreenScope& operator=(const ActiveScreenScope&) = delete;

private:
    AppContext& m_ctx;
    int m_previous;
};

} // namespace helvant
