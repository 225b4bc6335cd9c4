#pragma once

#include <QString>

#include <optional>

namespace helvant {

// What a bed is doing, as the board reports it in the state digit of a status answer.
enum class BedState { Idle = 0, Cooling = 1, Waiting = 2, Tanning = 3 };

// The decoded status answer of one bed.
struct BedStatus {
    BedState state = BedState::Idle;
    int tanningLeft = 0; // seconds
    int coolingLeft = 0; // seconds
    friend bool operator==(const BedStatus&, const BedStatus&) = default;
};

namespace BoardAnswer {

// The control board answers the identification with exactly this text.
inline const QString identity = QStringLiteral("0000000000000001");

bool isBoardIdentity(const QString& answer);

// Characters 9 (state), 10-13 (tanning seconds) and 14-16 (cooling seconds) of a status
// answer. Nothing when the answer is shorter, a field is not all digits or the state is not
// 0 to 3: such an answer is ignored rather than guessed at.
std::optional<BedStatus> decodeStatus(const QString& answer);

} // namespace BoardAnswer

} // namespace helvant
