// The scanner's framing, fed arbitrary bytes in arbitrary reads with pauses between some of
// them, against an independent reading of its rules over the whole stream:
// - a code ends at CR or LF; an empty code is no code (so CR LF ends one);
// - a zero byte is never part of a code;
// - a code ended by CR or LF has 1 to 64 characters; a longer run is dropped whole;
// - at a pause, what came since the last end less its last character (the scanner's own end
//   character) is a code when that leaves 1 to 64 characters;
// - bytes are Latin-1 characters; how the stream was cut into reads changes nothing;
// - the framer never holds more than 65 bytes.
#include "FuzzSupport.h"

#include "scanner/CodeFramer.h"

#include <QStringList>

using helvant::CodeFramer;

namespace {

// The codes of a stream whose pauses are marked by the positions in `pauses`.
QStringList expectedCodes(const QByteArray& stream, const std::vector<qsizetype>& pauses) {
    QStringList codes;
    QByteArray run; // since the last end, zero bytes left out
    std::size_t nextPause = 0;
    for (qsizetype i = 0; i <= stream.size(); ++i) {
        while (nextPause < pauses.size() && pauses[nextPause] == i) {
            if (run.size() >= 2 && run.size() <= 65)
                codes << QString::fromLatin1(run.left(run.size() - 1));
            run.clear();
            ++nextPause;
        }
        if (i == stream.size())
            break;
        const char c = stream[i];
        if (c == '\r' || c == '\n') {
            if (!run.isEmpty() && run.size() <= 64)
                codes << QString::fromLatin1(run);
            run.clear();
        } else if (c != '\0') {
            run.append(c);
        }
    }
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    CodeFramer framer;
    QByteArray stream;
    std::vector<qsizetype> pauses;
    QStringList codes;
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
            const QString code = framer.pause();
            if (!code.isEmpty())
                codes << code;
            pauses.push_back(stream.size());
        } else {
            const std::string read = in.ConsumeRandomLengthString(200);
            const QByteArray bytes(read.data(), static_cast<qsizetype>(read.size()));
            stream += bytes;
            codes += framer.feed(bytes);
        }
        FUZZ_CHECK(framer.pendingBytes() <= CodeFramer::maxCodeLength + 1,
                   QStringLiteral("holds %1 bytes").arg(framer.pendingBytes()));
    }
    const QStringList expected = expectedCodes(stream, pauses);
    FUZZ_CHECK(codes == expected, QStringLiteral("codes [%1], expected [%2]")
                                      .arg(codes.join(QLatin1Char('|')), expected.join(QLatin1Char('|'))));
    return 0;
}
