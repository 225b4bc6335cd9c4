#pragma once

#include <QByteArray>
#include <QString>

namespace helvant {

// The wire format between the program and the control board.
namespace BoardFrame {

// Every command is exactly this long; the board's answer is cut to answerLength.
inline constexpr int commandLength = 17;
inline constexpr int answerLength = 16;
inline constexpr int frameLength = 27;
inline constexpr char endOfReply = '\r';

// True for a text the board can take: exactly 17 characters, all printable ASCII.
bool isSendable(const QString& command);

// Two upper-case hexadecimal digits of ("NC-CV" + command) summed modulo 256.
QByteArray checksumText(const QByteArray& command);

// 0xFF, ':', "NC-CV", the 17 command characters, the checksum digits and CR.
// Empty when the command is not sendable.
QByteArray frame(const QString& command);

// The answer of one complete reply: characters 9 to 24, followed by whatever comes after the
// 49th character. The reply's own header and checksum are not looked at. Bytes are taken one
// character each (Latin-1), as the board sends 8-bit characters.
QString answerOfReply(const QByteArray& reply);

} // namespace BoardFrame

} // namespace helvant
