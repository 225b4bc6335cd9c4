#pragma once

#include <array>
#include <optional>
#include <string>

// The simulated control board: 16 beds that count their tanning and cooling times down, and the
// answers to the four commands. Time is given from outside (seconds of simulated time), so the
// caller decides how fast it runs.
class SimBoard {
public:
    static constexpr int bedCount = 16;

    // Advances every bed to simulated time now (seconds, never going back).
    void advanceTo(double now);

    // The 16-character answer to a 17-character command; nothing for a command the board does
    // not know (the board then stays silent).
    std::optional<std::string> handle(const std::string& command);

    // For the tests of the simulator itself: the status answer of bed 1..16.
    std::string statusAnswer(int bed) const;

    // Puts bed 1..16 into state 0..3 with tanning seconds left (loaded, when waiting) and
    // cooling seconds (left when cooling, else loaded). False for a value out of range.
    bool setBed(int bed, int state, long long tanning, int cooling);

private:
    enum State { Idle = 0, Cooling = 1, Waiting = 2, Tanning = 3 };
    struct Bed {
        State state = Idle;
        double tanningLeft = 0;
        double coolingLeft = 0;
        long long tanningLoaded = 0;
        int coolingLoaded = 0;
    };

    static void advance(Bed& bed, double seconds);

    std::array<Bed, bedCount> m_beds{};
    double m_now = 0;
};
