#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QFileDevice;

namespace helvant {

// Writing the archive failed; the text says why (a full disk, a file too large for the format).
class ZipError : public std::runtime_error {
public:
    explicit ZipError(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// A zip archive of deflated members, written to an open file from its current position on: each
// member deflated as its bytes come, so it is never held whole, with its checksum and sizes, and
// the central directory at the end. Every write and every compression step is checked; a failure
// throws ZipError. The members carry a fixed date, so the same contents give the same bytes.
class ZipWriter {
public:
    explicit ZipWriter(QFileDevice& file);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void beginMember(std::string_view name);
    void write(const char* data, std::size_t size);
    // Writes the rest of the member's compressed data and its sizes and checksum.
    void endMember();
    // A member written as one piece.
    void writeMember(std::string_view name, std::string_view data);
    // The directory at the end of the archive; the file is flushed.
    void finish();

    // What a member or the archive may reach without the 64-bit extension of the format.
    static constexpr std::uint64_t kMaxSize = 0xFFFFFFFEu;

private:
    struct Member {
        std::string name;
        std::uint64_t offset = 0;
        std::uint32_t crc = 0;
        std::uint64_t packed = 0, size = 0;
    };
    void put(const char* data, std::size_t size); // raw bytes into the file
    void drain(int flush);                        // runs the compressor until it has no more output
    [[noreturn]] void fail(const QString& reason) const;

    QFileDevice& m_file;
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::vector<Member> m_members;
    Member* m_current = nullptr;
    std::uint64_t m_position = 0; // bytes of the archive written so far
};

} // namespace helvant
