/*
 * Builds text commands for the control board. Each one is a letter, a two-digit bed number and
 * fixed-width zero-padded arguments, and every builder gives 17 characters. A bed outside firstBed
 * to lastBed, a negative or too-wide argument, or a text that BoardFrame::isSendable rejects gives
 * nothing instead of a command.
 */
#include "board/BoardCommand.h"

#include "board/BoardFrame.h"

namespace helvant::BoardCommand {

namespace {

// Decimal, zero-padded on the left to width; nothing when the value is negative or too wide.
std::optional<QString> field(std::int64_t value, int width) {
    // Example: field(7, 3) gives "007", while field(1234, 3) and field(-1, 3) give nothing.
    if (value < 0)
        return std::nullopt;
    const QString digits = QString::number(value);
    if (digits.size() > width)
        return std::nullopt;
    return digits.rightJustified(width, QLatin1Char('0'));
}

std::optional<QString> command(char letter, int bed, const QString& arguments) {
    if (bed < firstBed || bed > lastBed)
        return std::nullopt;
    // The bed has passed the range check above before it is formatted in two digits.
    QString text = QLatin1Char(letter) + *field(bed, 2) + arguments;
    if (!BoardFrame::isSendable(text))
        return std::nullopt;
    return text;
}

} // namespace

QString identify() {
    return QStringLiteral("20000000000000000");
}

// Bed 2 with 60 tanning and 5 cooling seconds gives "702" + "00000000060" + "005".
std::optional<QString> setTime(int bed, std::int64_t tanningSeconds, int coolingSeconds) {
    const auto tanning = field(tanningSeconds, 11);
    const auto cooling = field(coolingSeconds, 3);
    if (!tanning || !cooling)
        return std::nullopt;
    return command('7', bed, *tanning + *cooling);
}

std::optional<QString> startStop(int bed, bool start) {
    // Thirteen zeros and a final 1 to start or 0 to stop fill the same width as the other
    // commands.
    return command('8', bed, QString(13, QLatin1Char('0')) + QLatin1Char(start ? '1' : '0'));
}

std::optional<QString> start(int bed) {
    return startStop(bed, true);
}

std::optional<QString> stop(int bed) {
    return startStop(bed, false);
}

// Fourteen zeros follow the bed number, so a poll carries no arguments.
std::optional<QString> statusPoll(int bed) {
    return command('9', bed, QString(14, QLatin1Char('0')));
}

} // namespace helvant::BoardCommand
