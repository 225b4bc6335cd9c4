/*
 * Writes a zip archive whose members are raw-deflated as their bytes arrive, then finishes it with
 * the central directory and the end record. Calls go beginMember, any number of write calls, then
 * endMember (or the next beginMember, or finish, which close an open member). The archive's
 * offset, each member's checksum and both sizes are kept in m_members and m_position, with
 * m_current pointing at the open member. A member's local header is written with zero checksum and
 * sizes, and endMember seeks back to patch them, so the file must be seekable.
 */
#include "reports/ZipWriter.h"

#include <QFileDevice>

#include <zlib.h>

#include <algorithm>

namespace helvant {

namespace {

// 1980-01-01 00:00:00, the earliest time a zip entry can carry: the same every time.
constexpr std::uint16_t kDosTime = 0;
// In the date word the year counts from 1980 in bits 9 and up, the month sits in bits 5 to 8 and
// the day in bits 0 to 4: year 0, month 1, day 1.
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// General-purpose flag bit 11 marks the member names as UTF-8.
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersion = 20; // 2.0: deflate

// Local header: a 4-byte signature, five 16-bit fields, the 32-bit checksum and two sizes, then
// the name and extra lengths: 4 + 10 + 12 + 4 = 30 bytes.
constexpr std::size_t kLocalHeader = 30;
constexpr std::size_t kCentralHeader = 46;
constexpr std::size_t kEndRecord = 22;
// The signature (4 bytes) and version, flags, method, time and date (2 bytes each) come first, so
// 4 + 5 × 2 = 14.
constexpr std::size_t kCrcOffset = 14; // of the checksum and the two sizes in a local header

char* put16(char* p, std::uint32_t v) {
    *p++ = static_cast<char>(v & 0xFF);
    *p++ = static_cast<char>((v >> 8) & 0xFF);
    return p;
}

// Only the low four bytes of v are stored, little-endian; put() never lets the archive pass
// kMaxSize, so offsets and sizes fit.
char* put32(char* p, std::uint64_t v) {
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    return p;
}

} // namespace

struct ZipWriter::Stream {
    z_stream z{};
    bool ready = false;
    unsigned char out[1 << 16];
};

ZipWriter::ZipWriter(QFileDevice& file) : m_file(file), m_stream(std::make_unique<Stream>()) {
    // Level 1 favours speed. Window bits of -15 give raw deflate with no zlib header or trailer,
    // which is what a zip member holds.
    if (deflateInit2(&m_stream->z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail(QStringLiteral("не удалось начать сжатие"));
    // Only set after a successful init, so the destructor never ends a stream that was never
    // started.
    m_stream->ready = true;
    // Offsets are absolute file positions, so an archive written after existing bytes still
    // records where its members really start.
    m_position = static_cast<std::uint64_t>(std::max<qint64>(file.pos(), 0));
}

ZipWriter::~ZipWriter() {
    if (m_stream->ready)
        deflateEnd(&m_stream->z);
}

void ZipWriter::fail(const QString& reason) const {
    throw ZipError(reason);
}

void ZipWriter::put(const char* data, std::size_t size) {
    if (size == 0)
        return;
    // Checked before anything is written, so a too-large archive throws without a partial write
    // past the limit.
    if (m_position + size > kMaxSize)
        fail(QStringLiteral("книга получилась больше 4 ГБ, такой файл не записать"));
    if (m_file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
        fail(m_file.errorString());
    m_position += size;
}

void ZipWriter::beginMember(std::string_view name) {
    // endMember clears m_current before the push_back below, so m_current never points into a
    // vector that reallocated under it.
    if (m_current != nullptr)
        endMember();
    // Each member is its own deflate stream, so the state left by the previous member's finish is
    // reset here.
    if (deflateReset(&m_stream->z) != Z_OK)
        fail(QStringLiteral("ошибка сжатия"));
    m_members.push_back({std::string(name), m_position, 0, 0, 0});
    m_current = &m_members.back();
    // The crc32 of no bytes is zlib's starting value for a running checksum.
    m_current->crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    char header[kLocalHeader];
    char* p = put32(header, 0x04034b50);
    p = put16(p, kVersion);
    p = put16(p, kUtf8Names);
    p = put16(p, kDeflated);
    p = put16(p, kDosTime);
    p = put16(p, kDosDate);
    p = put32(p, 0); // checksum and sizes: filled in when the member is complete
    p = put32(p, 0);
    p = put32(p, 0);
    p = put16(p, static_cast<std::uint32_t>(name.size()));
    put16(p, 0);
    put(header, sizeof header);
    put(name.data(), name.size());
}

void ZipWriter::drain(int flush) {
    z_stream& z = m_stream->z;
    for (;;) {
        z.next_out = m_stream->out;
        z.avail_out = sizeof m_stream->out;
        const int rc = deflate(&z, flush);
        // Z_BUF_ERROR without Z_FINISH only means deflate could make no progress with what it has,
        // which is not an error.
        if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && flush != Z_FINISH))
            fail(QStringLiteral("ошибка сжатия (%1)").arg(rc));
        const std::size_t produced = sizeof m_stream->out - z.avail_out;
        put(reinterpret_cast<const char*>(m_stream->out), produced);
        m_current->packed += produced;
        // When finishing, the loop goes on until deflate reports the stream's end. Otherwise it
        // stops once the input is used up and the output buffer was not filled; a full buffer may
        // mean more output is pending.
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0))
            return;
    }
}

void ZipWriter::write(const char* data, std::size_t size) {
    while (size > 0) {
        // avail_in is a 32-bit uInt, so large writes are fed in pieces of at most 1 GiB. A 3 GiB
        // write becomes three passes.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(size, std::size_t{1} << 30));
        m_current->size += piece;
        // The uncompressed size is checked per piece, before compressing, because the local header
        // and directory store it in 32 bits.
        if (m_current->size > kMaxSize)
            fail(QStringLiteral("часть книги \"%1\" больше 4 ГБ, такой файл не записать")
                     .arg(QString::fromStdString(m_current->name)));
        const auto* bytes = reinterpret_cast<const Bytef*>(data);
        // The checksum is over the uncompressed bytes, kept running across all write calls of the
        // member.
        m_current->crc = static_cast<std::uint32_t>(crc32(m_current->crc, bytes, piece));
        m_stream->z.next_in = const_cast<Bytef*>(bytes);
        m_stream->z.avail_in = piece;
        drain(Z_NO_FLUSH);
        data += piece;
        size -= piece;
    }
}

void ZipWriter::endMember() {
    drain(Z_FINISH);
    char fields[12];
    char* p = put32(fields, m_current->crc);
    p = put32(p, m_current->packed);
    put32(p, m_current->size);
    // Patches the local header in place and returns to the end of the archive, so the next write
    // continues after the member's data.
    if (!m_file.seek(static_cast<qint64>(m_current->offset + kCrcOffset)) ||
        m_file.write(fields, sizeof fields) != static_cast<qint64>(sizeof fields) ||
        !m_file.seek(static_cast<qint64>(m_position)))
        fail(m_file.errorString());
    m_current = nullptr;
}

void ZipWriter::writeMember(std::string_view name, std::string_view data) {
    beginMember(name);
    write(data.data(), data.size());
    endMember();
}

void ZipWriter::finish() {
    if (m_current != nullptr)
        endMember();
    // The end record stores member counts in 16 bits.
    if (m_members.size() > 0xFFFF)
        fail(QStringLiteral("слишком много частей книги"));
    const std::uint64_t start = m_position;
    for (const Member& m : m_members) {
        char header[kCentralHeader];
        char* p = put32(header, 0x02014b50);
        p = put16(p, kVersion); // made by: MS-DOS attributes, 2.0
        p = put16(p, kVersion);
        p = put16(p, kUtf8Names);
        p = put16(p, kDeflated);
        p = put16(p, kDosTime);
        p = put16(p, kDosDate);
        p = put32(p, m.crc);
        p = put32(p, m.packed);
        p = put32(p, m.size);
        p = put16(p, static_cast<std::uint32_t>(m.name.size()));
        p = put16(p, 0); // extra field
        p = put16(p, 0); // comment
        p = put16(p, 0); // disk
        p = put16(p, 0); // internal attributes
        p = put32(p, 0); // external attributes
        put32(p, m.offset);
        put(header, sizeof header);
        put(m.name.data(), m.name.size());
    }
    char end[kEndRecord];
    // End record: disk numbers 0 and 0, the member count for this disk and in all, the directory's
    // size and start, and an empty comment.
    char* p = put32(end, 0x06054b50);
    p = put16(p, 0);
    p = put16(p, 0);
    p = put16(p, static_cast<std::uint32_t>(m_members.size()));
    p = put16(p, static_cast<std::uint32_t>(m_members.size()));
    p = put32(p, m_position - start);
    p = put32(p, start);
    put16(p, 0);
    put(end, sizeof end);
    if (!m_file.flush())
        fail(m_file.errorString());
}

} // namespace helvant
