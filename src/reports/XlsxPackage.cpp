/*
 * Writes an .xlsx package straight into an open file. ZipWriter streams each member through raw
 * deflate into the file; XmlWriter buffers generated XML and passes it in pieces to the current
 * member; free functions escape text, name columns and convert widths. A member's checksum and
 * sizes are known only once it is complete, so endMember seeks back to fill them into its local
 * header and then returns to the end. finish writes the central directory listing every member.
 * Calls go beginMember, any number of writes, then endMember or the next beginMember, and finish
 * once at the end; each failure throws PackageError. The fixed parts and the styles part are built
 * as whole strings and stored with writeMember.
 */
#include "reports/XlsxPackage.h"

#include <QFileDevice>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace helvant::xlsx {

namespace {

// 1980-01-01 00:00:00, the earliest time a zip entry can carry: the same every time.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// General-purpose flag bit 11: member names are UTF-8.
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersion = 20; // 2.0: deflate

// Sizes of the local header, the central directory header and the end record, without the member
// name.
constexpr std::size_t kLocalHeader = 30;
constexpr std::size_t kCentralHeader = 46;
constexpr std::size_t kEndRecord = 22;
// A local header is signature 4 + version 2 + flags 2 + method 2 + time 2 + date 2 = 14 bytes
// before the checksum, which is followed by the packed and unpacked sizes.
constexpr std::size_t kCrcOffset = 14; // of the checksum and the two sizes in a local header

// Little-endian, as zip stores numbers; only the low 16 bits of v are written, and the returned
// pointer is 2 bytes further on.
char* put16(char* p, std::uint32_t v) {
    *p++ = static_cast<char>(v & 0xFF);
    *p++ = static_cast<char>((v >> 8) & 0xFF);
    return p;
}

// Only the low 32 bits are written, so larger values depend on the kMaxSize checks in put and
// write.
char* put32(char* p, std::uint64_t v) {
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    return p;
}

// What an ASCII character needs in XML text.
enum AsciiClass : std::uint8_t { kPlain, kAmp, kLess, kGreater, kQuote, kControl, kUnderscore, kBlank };

// Every character below 0x20 starts as kControl, then tab and line feed move to kBlank, so the
// carriage return stays kControl. The XML specials and the underscore get their own classes, and
// every other ASCII character is plain.
constexpr std::array<std::uint8_t, 128> makeAsciiTable() {
    std::array<std::uint8_t, 128> t{};
    for (int c = 0; c < 0x20; ++c)
        t[static_cast<std::size_t>(c)] = kControl;
    t['\t'] = kBlank;
    t['\n'] = kBlank;
    t['&'] = kAmp;
    t['<'] = kLess;
    t['>'] = kGreater;
    t['"'] = kQuote;
    t['_'] = kUnderscore;
    return t;
}
// Built at compile time; indexed by any UTF-16 unit below 0x80.
constexpr std::array<std::uint8_t, 128> kAscii = makeAsciiTable();

// "_xHHHH_": the spreadsheet's escape for a character XML cannot hold.
char* hexEscape(char* p, std::uint32_t u) {
    // Always writes seven bytes: four uppercase hex digits of the low 16 bits. A carriage return
    // (u = 0x0D) becomes "_x000D_".
    static const char hex[] = "0123456789ABCDEF";
    *p++ = '_';
    *p++ = 'x';
    for (int shift = 12; shift >= 0; shift -= 4)
        *p++ = hex[(u >> shift) & 0xF];
    *p++ = '_';
    return p;
}

bool isHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The most bytes one UTF-16 unit can become ("_x0001_", "&quot;").
constexpr std::size_t kMaxBytesPerUnit = 7;

// Writes text as UTF-8 with what XML and the spreadsheet need escaped; p has room for
// kMaxBytesPerUnit bytes a unit.
char* escapeInto(char* p, QStringView text, bool attribute) {
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    // Each pass consumes one unit, or two for a surrogate pair. ASCII goes through the class table
    // and anything else is encoded as UTF-8 by its range.
    while (s < end) {
        const char16_t u = *s++;
        if (u < 0x80) {
            switch (kAscii[u]) {
            case kPlain:
                *p++ = static_cast<char>(u);
                break;
            case kAmp:
                p = putText(p, "&amp;");
                break;
            case kLess:
                p = putText(p, "&lt;");
                break;
            case kGreater:
                p = putText(p, "&gt;");
                break;
            case kQuote:
                // Attribute values are written in double quotes, so only there does the quote need
                // escaping.
                if (attribute)
                    p = putText(p, "&quot;");
                else
                    *p++ = '"';
                break;
            case kBlank:
                // A tab or line break in an attribute would be read back as a blank.
                if (attribute)
                    p = putText(p, u == '\t' ? std::string_view("&#9;") : std::string_view("&#10;"));
                else
                    *p++ = static_cast<char>(u);
                break;
            case kUnderscore:
                // An underscore that "xHHHH" follows is escaped whatever comes next: what follows
                // may itself be written as an escape, whose leading underscore would complete this
                // one ("_x0041" and a carriage return would read back as "Ax000D_").
                if (end - s >= 5 && s[0] == u'x' && isHex(s[1]) && isHex(s[2]) && isHex(s[3]) && isHex(s[4]))
                    p = hexEscape(p, u);
                else
                    *p++ = '_';
                break;
            default: // kControl, the carriage return included (XML would turn it into a line feed)
                p = hexEscape(p, u);
                break;
            }
        } else if (u < 0x800) {
            *p++ = static_cast<char>(0xC0 | (u >> 6));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A high surrogate followed by a low one becomes one code point and four bytes. For
            // D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80.
            if (u <= 0xDBFF && s < end && *s >= 0xDC00 && *s <= 0xDFFF) {
                const std::uint32_t c = 0x10000 + ((std::uint32_t{u} - 0xD800) << 10) + (*s++ - 0xDC00);
                *p++ = static_cast<char>(0xF0 | (c >> 18));
                *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                // A lone high surrogate, or a low surrogate met first, becomes U+FFFD, and the
                // unit after it is read on its own.
                p = putText(p, "\xEF\xBF\xBD"); // half a pair: the replacement character
            }
        } else if (u >= 0xFFFE) {
            // U+FFFE and U+FFFF become "_xFFFE_" and "_xFFFF_".
            p = hexEscape(p, u); // not characters in XML
        } else {
            *p++ = static_cast<char>(0xE0 | (u >> 12));
            *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return p;
}

// Grows out by the worst case for text, escapes straight into the new space, then shrinks out to
// the bytes actually written. Empty text leaves out unchanged.
void appendEscaped(std::string& out, QStringView text, bool attribute) {
    const std::size_t used = out.size();
    out.resize(used + static_cast<std::size_t>(text.size()) * kMaxBytesPerUnit);
    char* end = escapeInto(out.data() + used, text, attribute);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kOfficeRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

} // namespace

// ---- zip ----

struct ZipWriter::Stream {
    // ready tells the destructor that deflateEnd must run; out is the 64 KiB block each deflate
    // call fills.
    z_stream z{};
    bool ready = false;
    unsigned char out[1 << 16];
};

ZipWriter::ZipWriter(QFileDevice& file) : m_file(file), m_stream(std::make_unique<Stream>()) {
    // Level 1 favours speed. Negative window bits (-15) make zlib produce raw deflate without its
    // own header and trailer, the form a zip member stores.
    if (deflateInit2(&m_stream->z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail(QStringLiteral("не удалось начать сжатие"));
    m_stream->ready = true;
    // Member offsets are the file positions where their headers start; a negative pos counts as 0.
    m_position = static_cast<std::uint64_t>(std::max<qint64>(file.pos(), 0));
}

ZipWriter::~ZipWriter() {
    if (m_stream->ready)
        deflateEnd(&m_stream->z);
}

void ZipWriter::fail(const QString& reason) const {
    throw PackageError(reason);
}

// Every byte of the package except the patched header fields passes through here, so m_position
// tracks the end of what has been written. The limit is checked before writing, so an oversize
// package fails with nothing past the limit written. A zero size returns before any check.
void ZipWriter::put(const char* data, std::size_t size) {
    if (size == 0)
        return;
    if (m_position + size > kMaxSize)
        fail(QStringLiteral("книга получилась больше 4 ГБ, такой файл не записать"));
    if (m_file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
        fail(m_file.errorString());
    m_position += size;
}

void ZipWriter::beginMember(std::string_view name) {
    if (m_current != nullptr)
        endMember();
    if (deflateReset(&m_stream->z) != Z_OK)
        fail(QStringLiteral("ошибка сжатия"));
    m_members.push_back({std::string(name), m_position, 0, 0, 0});
    // m_current points into m_members and is set again after each push_back, since the push may
    // move the members; no push happens while a member is open.
    m_current = &m_members.back();
    // crc32 with no data gives the starting value for a running checksum.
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
    // Extra field length 0; the name follows right after the header.
    put16(p, 0);
    put(header, sizeof header);
    put(name.data(), name.size());
}

// With Z_NO_FLUSH, it returns once the input is used up and the last block was not filled, since a
// full block may mean more output is waiting. With Z_FINISH, it loops until the stream ends. Every
// produced block is written at once and counted in packed.
void ZipWriter::drain(int flush) {
    z_stream& z = m_stream->z;
    for (;;) {
        z.next_out = m_stream->out;
        z.avail_out = sizeof m_stream->out;
        const int rc = deflate(&z, flush);
        // Z_BUF_ERROR means no progress was possible, which is expected when nothing is left to
        // compress and the call is not finishing.
        if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && flush != Z_FINISH))
            fail(QStringLiteral("ошибка сжатия (%1)").arg(rc));
        const std::size_t produced = sizeof m_stream->out - z.avail_out;
        put(reinterpret_cast<const char*>(m_stream->out), produced);
        m_current->packed += produced;
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0))
            return;
    }
}

void ZipWriter::write(const char* data, std::size_t size) {
    while (size > 0) {
        // zlib's avail_in is an unsigned int, so input goes in pieces of at most 1 GiB; 2.5 GiB
        // arrives as 1, 1 and 0.5 GiB. Each piece updates the size and checksum and is compressed
        // before the next one.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(size, std::size_t{1} << 30));
        m_current->size += piece;
        // The size is checked before the piece is compressed, so an oversize member fails before
        // its bytes reach the file.
        if (m_current->size > kMaxSize)
            fail(QStringLiteral("часть книги \"%1\" больше 4 ГБ, такой файл не записать")
                     .arg(QString::fromStdString(m_current->name)));
        const auto* bytes = reinterpret_cast<const Bytef*>(data);
        m_current->crc = static_cast<std::uint32_t>(crc32(m_current->crc, bytes, piece));
        m_stream->z.next_in = const_cast<Bytef*>(bytes);
        m_stream->z.avail_in = piece;
        drain(Z_NO_FLUSH);
        data += piece;
        size -= piece;
    }
}

// Finishes the deflate stream, then overwrites the zeros left at offset + 14 with the checksum,
// packed size and unpacked size. It seeks back to m_position so later writes append. The 12 bytes
// bypass put because they replace bytes already counted.
void ZipWriter::endMember() {
    drain(Z_FINISH);
    char fields[12];
    char* p = put32(fields, m_current->crc);
    p = put32(p, m_current->packed);
    put32(p, m_current->size);
    if (!m_file.seek(static_cast<qint64>(m_current->offset + kCrcOffset)) ||
        m_file.write(fields, sizeof fields) != static_cast<qint64>(sizeof fields) ||
        !m_file.seek(static_cast<qint64>(m_position)))
        fail(m_file.errorString());
    m_current = nullptr;
}

// Writes one 46-byte central header per member, repeating its fields plus its local header's
// offset, then the end record with the member count and the directory's size and start. The member
// count must fit the 16-bit fields.
void ZipWriter::finish() {
    if (m_current != nullptr)
        endMember();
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
    char* p = put32(end, 0x06054b50);
    // Disk numbers 0: a single-file archive.
    p = put16(p, 0);
    p = put16(p, 0);
    p = put16(p, static_cast<std::uint32_t>(m_members.size()));
    p = put16(p, static_cast<std::uint32_t>(m_members.size()));
    // The directory's size is the number of bytes written since it began.
    p = put32(p, m_position - start);
    p = put32(p, start);
    put16(p, 0);
    put(end, sizeof end);
    // Pushes buffered bytes out to the file so a write error shows here rather than being lost.
    if (!m_file.flush())
        fail(m_file.errorString());
}

// ---- XML ----

XmlWriter::XmlWriter(ZipWriter& zip)
    : m_zip(zip), m_buffer(std::make_unique<char[]>(2 * kChunk)), m_capacity(2 * kChunk) {}

void XmlWriter::flush() {
    // Passes the buffered bytes to the member opened by beginMember, which must exist.
    m_zip.write(m_buffer.get(), m_used);
    m_used = 0;
}

void XmlWriter::makeRoom(std::size_t size) {
    // Empties the buffer first, then swaps in a larger one only when the request exceeds the
    // capacity, so even a very long text is escaped in one piece. The buffer never shrinks.
    flush();
    if (size > m_capacity) {
        m_buffer = std::make_unique<char[]>(size);
        m_capacity = size;
    }
}

void XmlWriter::number(std::uint64_t n) {
    // 20 digits is the longest a 64-bit unsigned number can be (18446744073709551615).
    advance(putDigits(room(20), n));
}

void XmlWriter::decimal(double value) {
    char text[32];
    // to_chars with no format gives the shortest text that reads back as the same double, always
    // with a dot and independent of the locale; 32 bytes holds any double.
    const auto r = std::to_chars(text, text + sizeof text, value);
    raw(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

void XmlWriter::escaped(QStringView text, bool attribute) {
    // Reserves the worst case for the whole text, escapes straight into the buffer, then advances
    // past only what was written.
    char* p = room(static_cast<std::size_t>(text.size()) * kMaxBytesPerUnit);
    advance(escapeInto(p, text, attribute));
}

// ---- rules ----

char* putText(char* p, std::string_view s) {
    // No terminator is copied; the returned end lets calls chain.
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// Builds the digits backwards at the end of a scratch array. The do-while makes 0 give "0".
char* putDigits(char* p, std::uint64_t n) {
    char digits[20];
    char* d = digits + sizeof digits;
    do {
        *--d = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return putText(p, std::string_view(d, static_cast<std::size_t>(digits + sizeof digits - d)));
}

// Empty text gives false. A blank at either end (space, tab, line feed or carriage return) gives
// true, as does a tab or line feed anywhere in the text; a carriage return counts only at the
// ends.
bool needsPreserve(QStringView text) {
    if (text.isEmpty())
        return false;
    auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
    };
    if (blank(text.front()) || blank(text.back()))
        return true;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\n' || c == u'\t'; });
}

// A name fails when it is empty, starts or ends with an apostrophe, holds a control character,
// U+FFFE, U+FFFF or any of []:*?/\, or has a surrogate that is not part of a proper pair.
// Otherwise it must have at most 31 characters, a pair counting as one.
bool validSheetName(QStringView name) {
    if (name.isEmpty() || name.front() == u'\'' || name.back() == u'\'')
        return false;
    int characters = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < 0x20 || c >= 0xFFFE || QStringView(u"[]:*?/\\").contains(QChar(c)))
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == name.size() || !QChar::isLowSurrogate(name[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
        ++characters;
    }
    return characters <= 31;
}

// Bijective base 26: 1 gives A, 26 gives Z, 27 gives AA and 703 gives AAA. Zero or a negative
// column gives an empty string.
std::string columnLetters(int column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

// Converts characters to pixels with a 7-pixel digit and 5 pixels of padding, then back to
// characters in steps of 1/256. For 10: trunc(70.5) + 5 = 75 pixels, and 75 / 7 * 256 = 2742.86,
// truncated to 2742 / 256 = 10.7109375. For 0.5: trunc(6.5) = 6 pixels, giving 219 / 256. A width
// of zero, a negative width or NaN gives 0.
double storedColumnWidth(double characters) {
    constexpr double digit = 7;   // pixels of a digit in the default font
    constexpr double padding = 5; // pixels around a cell's text
    if (!(characters > 0))
        return 0;
    const double pixels = characters < 1 ? std::trunc(characters * (digit + padding) + 0.5)
                                         : std::trunc(characters * digit + 0.5) + padding;
    return std::trunc(pixels / digit * 256) / 256;
}

// ---- fixed parts ----

std::string contentTypesXml(int sheetCount) {
    std::string x(kXmlDeclaration);
    x += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/docProps/app.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
         "<Override PartName=\"/docProps/core.xml\" "
         "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    // Sheet numbers run from 1 to sheetCount, matching the worksheet targets in the workbook
    // relationships.
    for (int i = 1; i <= sheetCount; ++i)
        x += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
             ".xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    x += "</Types>";
    return x;
}

std::string rootRelationshipsXml() {
    std::string x(kXmlDeclaration);
    x += "<Relationships xmlns=\"";
    x += kRelationshipsNs;
    x += "\"><Relationship Id=\"rId1\" Type=\"";
    x += kOfficeRelationship;
    x += "officeDocument\" Target=\"xl/workbook.xml\"/>"
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
         "Target=\"docProps/core.xml\"/><Relationship Id=\"rId3\" Type=\"";
    x += kOfficeRelationship;
    x += "extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
    return x;
}

std::string appPropertiesXml(const QStringList& sheetNames) {
    // The same count sizes the titles vector, which lists exactly one name per sheet.
    const std::string count = std::to_string(sheetNames.size());
    std::string x(kXmlDeclaration);
    x += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
         "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
         "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity>"
         "<ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"2\" baseType=\"variant\">"
         "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
         count +
         "</vt:i4></vt:variant></vt:vector></HeadingPairs>"
         "<TitlesOfParts><vt:vector size=\"" +
         count + "\" baseType=\"lpstr\">";
    for (const QString& name : sheetNames) {
        x += "<vt:lpstr>";
        appendEscaped(x, name, false);
        x += "</vt:lpstr>";
    }
    x += "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate>"
         "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged>"
         "<AppVersion>12.0000</AppVersion></Properties>";
    return x;
}

std::string corePropertiesXml() {
    std::string x(kXmlDeclaration);
    x += "<cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
         "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy></cp:coreProperties>";
    return x;
}

std::string workbookXml(const QStringList& sheetNames) {
    std::string x(kXmlDeclaration);
    x += "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
         "<workbookPr/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" "
         "windowHeight=\"9660\"/></bookViews><sheets>";
    for (int i = 0; i < sheetNames.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        x += "<sheet name=\"";
        // The first sheet listed is the one the workbook opens on.
        appendEscaped(x, sheetNames[i], true);
        x += "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
    }
    x += "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
    return x;
}

std::string workbookRelationshipsXml(int sheetCount) {
    std::string x(kXmlDeclaration);
    x += "<Relationships xmlns=\"";
    x += kRelationshipsNs;
    x += "\">";
    for (int i = 1; i <= sheetCount; ++i) {
        x += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"";
        x += kOfficeRelationship;
        x += "worksheet\" Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
    }
    // The styles relationship takes the id right after the last sheet, so no worksheet id is
    // reused.
    x += "<Relationship Id=\"rId" + std::to_string(sheetCount + 1) + "\" Type=\"";
    x += kOfficeRelationship;
    x += "styles\" Target=\"styles.xml\"/></Relationships>";
    return x;
}

namespace {

constexpr int kDefaultFontSize = 11;

const char* borderName(std::uint8_t weight) {
    switch (weight) {
    case 1:
        return "hair";
    case SheetWriter::kThin:
        return "thin";
    case SheetWriter::kMedium:
        return "medium";
    default:
        return "thick";
    }
}

// The distinct values of one kind, numbered in the order first met; value 0 is given.
template <typename Key> class Numbering {
public:
    explicit Numbering(const Key& first) { idOf(first); }
    int idOf(const Key& key) {
        const auto [it, added] = m_ids.try_emplace(key, static_cast<int>(m_order.size()));
        if (added)
            m_order.push_back(key);
        return it->second;
    }
    const std::vector<Key>& order() const { return m_order; }

private:
    std::map<Key, int> m_ids;
    std::vector<Key> m_order;
};

} // namespace

std::string stylesXml(const std::vector<SheetWriter::Style>& xfs) {
    using Font = std::pair<int, bool>; // size, bold
    using Border = std::array<std::uint8_t, 4>;
    Numbering<Font> fonts(Font{kDefaultFontSize, false});
    Numbering<int> fills(0); // fill 1 is the pattern every workbook carries; colours from 2 on
    // Ids 0 and 1 belong to the two fills written first, so colours begin at id 2.
    fills.idOf(-1);
    Numbering<Border> borders(Border{});
    struct Xf {
        int font, fill, border;
        const SheetWriter::Style* style;
    };
    std::vector<Xf> cells;
    cells.reserve(xfs.size());
    for (const SheetWriter::Style& s : xfs) {
        const int font = fonts.idOf(Font{s.fontSize == 0 ? kDefaultFontSize : s.fontSize, s.bold});
        const int fill = s.fill == 0 ? 0 : fills.idOf(s.fill);
        // The four weights keep the look's order: left, top, bottom, right.
        const int border = borders.idOf(Border{s.border[0], s.border[1], s.border[2], s.border[3]});
        cells.push_back({font, fill, border, &s});
    }

    std::string x(kXmlDeclaration);
    x += "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    x += "<fonts count=\"" + std::to_string(fonts.order().size()) + "\">";
    for (const auto& [size, bold] : fonts.order()) {
        x += bold ? "<font><b/>" : "<font>";
        x += "<sz val=\"" + std::to_string(size) +
             "\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family val=\"2\"/></font>";
    }
    x += "</fonts><fills count=\"" + std::to_string(fills.order().size()) + "\">";
    x +=
        "<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    for (std::size_t i = 2; i < fills.order().size(); ++i) {
        // Only the highlight is known (SheetWriter refuses other colours).
        x += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFCCFFCC\"/><bgColor indexed=\"64\"/>"
             "</patternFill></fill>";
    }
    x += "</fills><borders count=\"" + std::to_string(borders.order().size()) + "\">";
    for (const Border& b : borders.order()) {
        x += "<border>";
        // The file's order of the edges; the look keeps left, top, bottom, right.
        for (const auto& [edge, index] : {std::pair{"left", 0}, {"right", 3}, {"top", 1}, {"bottom", 2}}) {
            const std::uint8_t w = b[static_cast<std::size_t>(index)];
            if (w == 0)
                x += std::string("<") + edge + "/>";
            else
                x += std::string("<") + edge + " style=\"" + borderName(w) + "\"><color auto=\"1\"/></" +
                     edge + ">";
        }
        x += "<diagonal/></border>";
    }
    x += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
         "</cellStyleXfs>";
    x += "<cellXfs count=\"" + std::to_string(cells.size()) + "\">";
    static const char* const horizontal[] = {nullptr, "left", "center", "right"};
    for (const Xf& xf : cells) {
        const SheetWriter::Style& s = *xf.style;
        // A value of 0, or one out of range, adds no horizontal attribute.
        const char* h = s.horizontal > 0 && s.horizontal < 4 ? horizontal[s.horizontal] : nullptr;
        const bool centred = s.vertical == 2;
        x += "<xf numFmtId=\"0\" fontId=\"" + std::to_string(xf.font) + "\" fillId=\"" +
             std::to_string(xf.fill) + "\" borderId=\"" + std::to_string(xf.border) + "\" xfId=\"0\"";
        if (xf.font != 0)
            x += " applyFont=\"1\"";
        if (xf.fill != 0)
            x += " applyFill=\"1\"";
        if (xf.border != 0)
            x += " applyBorder=\"1\"";
        if (h == nullptr && !centred) {
            x += "/>";
            continue;
        }
        x += " applyAlignment=\"1\"><alignment";
        if (h != nullptr)
            x += std::string(" horizontal=\"") + h + "\"";
        if (centred)
            x += " vertical=\"center\"";
        x += "/></xf>";
    }
    x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
         "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
         "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
    return x;
}

// Stores one whole string as a complete member; any member still open is ended by beginMember
// first, and this one is ended before the call returns.
void writeMember(ZipWriter& zip, std::string_view name, const std::string& xml) {
    zip.beginMember(name);
    zip.write(xml.data(), xml.size());
    zip.endMember();
}

} // namespace helvant::xlsx
