/*
 * Keeps sixteen beds, each moving through Idle, Waiting, Tanning and Cooling, and answers the
 * board's 17-digit commands about them. Time comes only through advanceTo, which hands the elapsed
 * difference to advance for every bed. handle checks a command, takes the bed from digits 1–2,
 * then loads, starts, stops or only reads that bed, and answers with statusAnswer. Callers advance
 * the time before handling a command, so the answer shows the current countdowns.
 */
#include "SimBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole seconds left as the board shows them: a bed started with 120 s shows 120, not 119.
long long shownSeconds(double left, long long max) {
    // The 1e-9 absorbs float drift: a left of 120.0000000001 shows 120, not 121, while 119.5 still
    // shows 120. Negative values show 0 and anything over max shows max.
    return std::clamp(static_cast<long long>(std::ceil(left - 1e-9)), 0LL, max);
}

} // namespace

void SimBoard::advanceTo(double now) {
    if (now <= m_now)
        return;
    const double step = now - m_now;
    m_now = now;
    for (Bed& bed : m_beds)
        advance(bed, step);
}

// Unused time carries over. A tanning bed with 3 s left, advanced by 10 s, starts its loaded
// cooling and spends the other 7 s there; it reaches Idle if that cooling is 7 s or less. Waiting
// and Idle beds do not change.
void SimBoard::advance(Bed& bed, double seconds) {
    if (bed.state == Tanning) {
        if (bed.tanningLeft > seconds) {
            bed.tanningLeft -= seconds;
            return;
        }
        seconds -= bed.tanningLeft;
        bed.tanningLeft = 0;
        bed.state = Cooling;
        bed.coolingLeft = bed.coolingLoaded;
    }
    if (bed.state == Cooling) {
        if (bed.coolingLeft > seconds) {
            bed.coolingLeft -= seconds;
            return;
        }
        bed.coolingLeft = 0;
        bed.state = Idle;
    }
}

std::string SimBoard::statusAnswer(int bed) const {
    const Bed& b = m_beds.at(static_cast<std::size_t>(bed - 1));
    char text[32];
    // A bed tanning with 120 s left and 60 s of cooling answers 0000000030120060: eight zeros,
    // state 3, four tanning digits, then three cooling digits.
    std::snprintf(text, sizeof text, "00000000%d%04lld%03lld", static_cast<int>(b.state),
                  shownSeconds(b.tanningLeft, 9999), shownSeconds(b.coolingLeft, 999));
    return text;
}

bool SimBoard::setBed(int bed, int state, long long tanning, int cooling) {
    if (bed < 1 || bed > bedCount || state < Idle || state > Tanning || tanning < 0 ||
        tanning > 99999999999LL || cooling < 0 || cooling > 999)
        return false;
    Bed& b = m_beds[static_cast<std::size_t>(bed - 1)];
    b.state = static_cast<State>(state);
    b.tanningLoaded = tanning;
    b.coolingLoaded = cooling;
    b.tanningLeft = state == Waiting || state == Tanning ? static_cast<double>(tanning) : 0;
    b.coolingLeft = state == Idle ? 0 : cooling;
    return true;
}

std::optional<std::string> SimBoard::handle(const std::string& command) {
    if (command.size() != 17)
        return std::nullopt;
    if (command == "20000000000000000")
        return std::string("0000000000000001");
    if (!allDigits(command))
        return std::nullopt;
    const int bedNumber = std::stoi(command.substr(1, 2));
    if (bedNumber < 1 || bedNumber > bedCount)
        return std::nullopt;
    Bed& bed = m_beds[static_cast<std::size_t>(bedNumber - 1)];

    switch (command[0]) {
    case '7': // set time: load the bed; it waits for its start
        bed.tanningLoaded = std::stoll(command.substr(3, 11));
        bed.coolingLoaded = std::stoi(command.substr(14, 3));
        bed.state = Waiting;
        bed.tanningLeft = static_cast<double>(bed.tanningLoaded);
        bed.coolingLeft = bed.coolingLoaded;
        break;
    case '8':
        if (command.substr(3, 13) != std::string(13, '0'))
            return std::nullopt;
        if (command[16] == '1' && bed.state == Waiting) {
            // A session loaded with no tanning time goes straight to its cooling.
            bed.state = bed.tanningLoaded > 0 ? Tanning : Cooling;
            bed.tanningLeft = static_cast<double>(bed.tanningLoaded);
            bed.coolingLeft = bed.coolingLoaded;
            // Advancing by zero settles a session with nothing to run: with no tanning and no
            // cooling loaded, the bed lands straight in Idle.
            advance(bed, 0);
        } else if (command[16] == '0' && bed.state == Tanning) {
            bed.state = Cooling;
            bed.tanningLeft = 0;
            bed.coolingLeft = bed.coolingLoaded;
            advance(bed, 0);
        }
        break;
    case '9':
        if (command.substr(3) != std::string(14, '0'))
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    return statusAnswer(bedNumber);
}
