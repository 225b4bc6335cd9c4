#pragma once

// The pieces of an .xlsx workbook package that do not depend on a sheet's contents: a zip archive
// written member by member (deflated as the bytes come, so a member is never held whole), a buffer
// that turns XML text into a member, and the fixed parts every workbook carries.

#include "reports/SheetWriter.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QFileDevice;

namespace helvant::xlsx {

// Writing the package failed; the text says why (a full disk, a file too large for the format).
class PackageError : public std::runtime_error {
public:
    explicit PackageError(const QString& reason)
        : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// A zip archive of deflated members, written to an open file from its current position on. Every
// write and every compression step is checked; a failure throws PackageError. The members carry a
// fixed date, so the same contents give the same bytes.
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

// XML text on its way into a zip member: collected in a buffer and handed to the zip writer in
// chunks, so the whole text of a member never exists at once.
class XmlWriter {
public:
    explicit XmlWriter(ZipWriter& zip);
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void raw(std::string_view text) {
        char* p = room(text.size());
        p = std::copy(text.begin(), text.end(), p);
        m_used = static_cast<std::size_t>(p - m_buffer.get());
    }
    void number(std::uint64_t n);
    // A decimal fraction such as a row height, in its shortest exact form ("10.4", "12.7109375").
    void decimal(double value);
    // Text as element content or attribute value, escaped; attributes also escape '"'.
    void text(QStringView text) { escaped(text, false); }
    void attribute(QStringView text) { escaped(text, true); }
    // Room for size more bytes at the returned pointer; advance() says how many were written.
    char* room(std::size_t size) {
        if (m_used + size > m_capacity)
            makeRoom(size);
        return m_buffer.get() + m_used;
    }
    void advance(char* end) {
        m_used = static_cast<std::size_t>(end - m_buffer.get());
        if (m_used >= kChunk)
            flush();
    }
    // Hands what is buffered to the zip writer.
    void flush();

    static constexpr std::size_t kChunk = std::size_t{1} << 16;

private:
    void makeRoom(std::size_t size);
    void escaped(QStringView text, bool attribute);

    ZipWriter& m_zip;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
};

// Copies s to p and returns the end of what it wrote.
char* putText(char* p, std::string_view s);
// Writes n's decimal digits at p (at most 20) and returns their end.
char* putDigits(char* p, std::uint64_t n);

// How a cell text is written: whether XML would lose its outer blanks and needs them kept.
bool needsPreserve(QStringView text);
// Whether a text can be a sheet name: the spreadsheet's rules (length, forbidden characters, no
// apostrophe at either end) and characters the file can hold.
bool validSheetName(QStringView name);
// The column's letters ("A", "Z", "AA", "XFD"); columns count from 1.
std::string columnLetters(int column);
// A width in characters as the file stores it for the default font (7 pixels a digit, 5 of padding).
double storedColumnWidth(double characters);

// The fixed parts, complete, for sheets named as given (in order; the first is the active one).
std::string contentTypesXml(int sheetCount);
std::string rootRelationshipsXml();
std::string appPropertiesXml(const QStringList& sheetNames);
std::string corePropertiesXml();
std::string workbookXml(const QStringList& sheetNames);
std::string workbookRelationshipsXml(int sheetCount);
// The styles part: xfs[i] is the look of cell format i (format 0 must be the default look).
std::string stylesXml(const std::vector<SheetWriter::Style>& xfs);

// A part written as one piece (the fixed parts are small).
void writeMember(ZipWriter& zip, std::string_view name, const std::string& xml);

} // namespace helvant::xlsx
