/*
 * Reads a zip archive by finding its end-of-central-directory record, walking each central entry
 * and following it to the local header where that member's data starts. Deflated members are
 * inflated as raw streams. Every field is read through bounds-checked little-endian lookups that
 * give zero outside the buffer, so a truncated or malformed archive fails a signature check and
 * gives an empty map.
 */
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <zlib.h>

#include <cstdint>

namespace fuzz {

// The members of a zip archive, read on their own from its central directory: each member's
// bytes, inflated. Empty when the file is no archive this reader understands (stored or
// deflated members, no zip64), which the caller takes as a failure.
inline QMap<QString, QByteArray> zipParts(const QByteArray& zip) {
    // Reads a little-endian 16-bit value. Outside the buffer it gives 0, which no signature
    // matches.
    auto u16 = [&](qsizetype at) -> std::uint32_t {
        if (at < 0 || at + 2 > zip.size())
            return 0;
        return static_cast<std::uint8_t>(zip[at]) | static_cast<std::uint8_t>(zip[at + 1]) << 8;
    };
    auto u32 = [&](qsizetype at) -> std::uint32_t {
        return u16(at) | u16(at + 2) << 16;
    };

    QMap<QString, QByteArray> parts;
    // The end record is at least 22 bytes long, and a trailing comment may follow it, so the
    // search runs backwards from the last place it could start.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return {};
    // The entry count is at offset 10 of the end record, and the central directory's start is at
    // offset 16.
    const std::uint32_t count = u16(end + 10);
    qsizetype at = u32(end + 16);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (u32(at) != 0x02014b50)
            return {};
        const std::uint32_t method = u16(at + 10);
        const std::uint32_t packed = u32(at + 20);
        const std::uint32_t size = u32(at + 24);
        const std::uint32_t nameLength = u16(at + 28);
        const std::uint32_t extra = u16(at + 30);
        const std::uint32_t comment = u16(at + 32);
        const std::uint32_t local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // Skips the name, extra and comment fields to reach the next central entry.
        at += 46 + nameLength + extra + comment;
        if (u32(local) != 0x04034b50)
            return {};
        // The data offset uses the local header's own name and extra lengths, which may differ
        // from the central ones; for example, a name of 8 bytes and no extra field put the data at
        // local + 38.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray raw = zip.mid(data, packed);
        QByteArray out(static_cast<qsizetype>(size), '\0');
        if (method == 0) {
            out = raw;
        } else if (method == 8) {
            z_stream z{};
            // Negative window bits select raw deflate with no zlib header, which is the form zip
            // stores.
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return {};
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
            z.avail_in = static_cast<uInt>(raw.size());
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            const int r = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            // A single Z_FINISH call must end the stream and fill exactly the declared size;
            // anything else rejects the whole archive.
            if (r != Z_STREAM_END || z.total_out != size)
                return {};
        } else {
            return {};
        }
        // If two entries share a name, the later one replaces the earlier.
        parts.insert(name, out);
    }
    return parts;
}

} // namespace fuzz
