#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace helvant {

class AppContext;
class Database;

// Hands each scanned code to the screen that takes codes now (the context's activeScreen).
// Every screen that takes codes registers its target here under its screen code; a code for a
// screen without a target is dropped.
class ScannerDispatch {
public:
    using Target = std::function<void(const QString& code)>;

    // The main window's code: the client list.
    static constexpr int mainWindowScreen = 1;

    explicit ScannerDispatch(AppContext& ctx) : m_ctx(ctx) {}

    // One target per screen; a later one replaces the earlier.
    void setTarget(int screen, Target target);
    bool hasTarget(int screen) const { return m_targets.count(screen) > 0; }

    // On the user-interface thread, with a code from the scanner.
    void dispatch(const QString& code);

    // The client whose pass number is the code, failing that the one whose card number is; the
    // first in the list's order when several share it.
    static std::optional<std::int64_t> clientOfCode(Database& db, const QString& code);

private:
    AppContext& m_ctx;
    std::map<int, Target> m_targets;
};

} // namespace helvant
