#pragma once

#include "core/Params.h"
#include "core/PendingCommand.h"
#include "core/SharedTables.h"
#include "core/Table.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace helvant {

class Clock;
class Database;
class InstallSettings;

// The run state the program shares. Owned by main and handed by reference to the screens and
// services that need it; nothing here is global.
class AppContext {
public:
    static constexpr int kMaxBeds = helvant::kMaxBeds;
    // Arrays over beds are indexed by bed number 1..16; element 0 is unused.
    template <typename T> using PerBed = std::array<T, kMaxBeds + 1>;

    AppContext(Database& db, const Clock& clock, InstallSettings& settings);

    Database& db;
    const Clock& clock;
    InstallSettings& settings;
    Params params;

    int bedCount = 9;
    QString currencyWord = QStringLiteral("рубли");
    // Who works when nobody logged in; also the first name the login list offers.
    static inline const QString kSeniorAdminName = QStringLiteral("Старший администратор");
    QString currentAdmin = kSeniorAdminName;
    bool boardPresent = false;
    // Another station on the shared server database drives the board: the beds' state comes
    // from there, and this station's board commands go there through the database.
    bool boardElsewhere = false;
    bool discoveryDone = false;
    bool seniorUnlocked = false;
    // The screen that receives scanned codes; 1 is the main window. Screens that take codes
    // claim it through an ActiveScreenScope.
    int activeScreen = 1;
    // The screens holding a claim, oldest first (each claim's token and screen), and the screen
    // that had the codes before the first of them.
    std::vector<std::pair<const void*, int>> screenClaims;
    int screenBeforeClaims = 1;

    PerBed<int> bedState{};
    PerBed<int> bedRemaining{};
    PerBed<int> bedMinutes{};
    PerBed<bool> bedBusy{};
    PerBed<bool> bedCancelAllowed{};
    // The one board command waiting for the next poll tick.
    PendingCommand pendingCommand;

    // The dealer's contacts, shown by the About screen and the lamp warning.
    QString dealerPhone;
    QString dealerAddress;

    // The names the login dialog offers: "Старший администратор" and every administrator's login.
    QStringList loginNames;

    // Cursors that several screens share, so a filter or position set by one is seen by all.
    Table clients;
    Table journal;
    Table goods;
    Table goodsGroups;

    // The bed count and the currency word as the settings choose them: stored in the settings
    // record and in force at once.
    void storeBedCount(int count);
    void storeCurrency(const QString& word);

    bool isKzt() const { return Params::isKzt(currencyWord); }
    // bedCount as the screens and the poll use it: 1 to 16 whatever colsol holds.
    int bedsInUse() const { return std::clamp(bedCount, 1, kMaxBeds); }
};

} // namespace helvant
