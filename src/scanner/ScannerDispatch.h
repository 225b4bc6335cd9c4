#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class QObject;

namespace helvant {

class AppContext;
class Database;

// Hands each scanned code to the screen that takes codes now (the context's activeScreen).
// Every screen that takes codes registers its target here under its screen code, with the window
// that shows it; a code for a screen without a target is dropped. While a dialog is open in front
// of the others, only that dialog takes codes: a screen behind it never gets one.
class ScannerDispatch {
public:
    using Target = std::function<void(const QString& code)>;
    // The dialog open in front of every other window now (the modal one), or none.
    using FrontDialog = std::function<const QObject*()>;

    // The main window's code: the client list.
    static constexpr int mainWindowScreen = 1;

    explicit ScannerDispatch(AppContext& ctx) : m_ctx(ctx) {}

    // One target per screen; a later one replaces the earlier. `window` is the screen's own
    // window: codes reach the target only while no other dialog is open in front of it.
    void setTarget(int screen, const QObject* window, Target target);
    bool hasTarget(int screen) const { return m_targets.count(screen) > 0; }
    void setFrontDialog(FrontDialog frontDialog) { m_frontDialog = std::move(frontDialog); }

    // On the user-interface thread, with a code from the scanner.
    void dispatch(const QString& code);

    // The client whose pass number is the code, failing that the one whose card number is; the
    // first in the list's order when several share it.
    static std::optional<std::int64_t> clientOfCode(Database& db, const QString& code);

private:
    struct Registered {
        const QObject* window = nullptr;
        Target target;
    };

    AppContext& m_ctx;
    std::map<int, Registered> m_targets;
    FrontDialog m_frontDialog;
};

} // namespace helvant
