#pragma once

// How the XML text of a workbook is written: a buffer that turns XML text into a zip member as it
// is made, the escapes of XML and of the spreadsheet, and the format's rules for the names and
// numbers a sheet carries.

#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace helvant {

class ZipWriter;

namespace xlsx {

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

// Appends text to out escaped as XmlWriter escapes it (as an attribute value when attribute).
void appendEscaped(std::string& out, QStringView text, bool attribute);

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

} // namespace xlsx

} // namespace helvant
