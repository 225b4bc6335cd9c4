/*
 * Builds the frames sent to the board and cuts the answer out of a reply; frame() checks the
 * command with isSendable() and appends checksumText() of its bytes.
 */
#include "board/BoardFrame.h"

namespace helvant::BoardFrame {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";
const QByteArray header = QByteArrayLiteral("NC-CV");

} // namespace

bool isSendable(const QString& command) {
    if (command.size() != commandLength)
        return false;
    for (const QChar c : command) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QByteArray checksumText(const QByteArray& command) {
    unsigned sum = 0;
    // Each byte is cast to unsigned char so bytes above 0x7F add positive values. For example, a
    // total of 499 leaves 243 after the modulo, giving "F3".
    for (const char c : header + command)
        sum += static_cast<unsigned char>(c);
    sum %= 256;
    QByteArray text(2, '0');
    text[0] = hexDigits[sum >> 4];
    text[1] = hexDigits[sum & 0x0F];
    return text;
}

QByteArray frame(const QString& command) {
    if (!isSendable(command))
        return {};
    // isSendable() guarantees 17 single-byte characters here, so f comes to exactly 27 bytes.
    const QByteArray cmd = command.toLatin1();
    QByteArray f;
    f.reserve(frameLength);
    f.append(static_cast<char>(0xFF));
    f.append(':');
    f.append(header);
    f.append(cmd);
    f.append(checksumText(cmd));
    f.append(endOfReply);
    return f;
}

QString answerOfReply(const QByteArray& reply) {
    // Drop the 8-character header, keep 16 characters, drop the next 25 (the rest of the
    // board's fixed reply), keep anything beyond.
    const QByteArray rest = reply.mid(8);
    // A reply of 8 bytes or fewer gives an empty answer.
    return QString::fromLatin1(rest.left(answerLength) + rest.mid(answerLength + 25));
}

} // namespace helvant::BoardFrame
