/*
 * Reads the control board's answers, checking for the identification text and decoding
 * fixed-position status fields, with nothing returned for any malformed answer.
 */
#include "board/BoardAnswer.h"

namespace helvant::BoardAnswer {

namespace {

// Accepts only ASCII digits: "042" gives 42 and "4a" gives nothing. An empty text gives 0, but
// decodeStatus never passes one because it checks the length first.
std::optional<int> digits(const QString& text) {
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

bool isBoardIdentity(const QString& answer) {
    return answer == identity;
}

std::optional<BedStatus> decodeStatus(const QString& answer) {
    // At least 16 characters guarantee that every slice below is complete, so each field has its
    // full width.
    if (answer.size() < 16)
        return std::nullopt;
    const auto state = digits(answer.mid(8, 1));
    const auto tanning = digits(answer.mid(9, 4));
    const auto cooling = digits(answer.mid(13, 3));
    // A state digit above 3 has no BedState value, so the whole answer is dropped.
    if (!state || !tanning || !cooling || *state > 3)
        return std::nullopt;
    return BedStatus{static_cast<BedState>(*state), *tanning, *cooling};
}

} // namespace helvant::BoardAnswer
