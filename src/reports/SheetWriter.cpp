/*
 * Holds a workbook in memory, with cells that keep interned text ids and shared style ids, and
 * writes it as an xlsx zip package. Setters run check, then cellAt, which grows the current
 * sheet's block grid. Styling goes through restyle, which turns each changed Style back into an id
 * through its packed key. saveAs checks the path and sheet names, writes the package parts into a
 * temporary file through ZipWriter, with each sheet going through writeSheet and writeRow, and
 * writes styles last because cell formats are numbered while cells are written; it then moves the
 * file over the target. open resets everything for a new workbook, and the constructor calls it.
 */
#include "reports/SheetWriter.h"

#include "core/Decimal.h"
#include "core/WorkFile.h"
#include "reports/ReportError.h"
#include "reports/ReportFile.h"
#include "reports/WorkbookParts.h"
#include "reports/XlsxText.h"
#include "reports/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace helvant {

namespace {

// Excel's General format shows at most this many digits of a number without switching to an
// exponent; longer digit strings (card numbers and the like) stay texts.
constexpr int kMaxNumberDigits = 11;

// Whether a cell text is exactly the general decimal form of a number; its digits (with a point
// for the comma) are then the number as the file stores it.
bool readsAsNumber(QStringView text) {
    // More than 13 characters cannot be at most 11 digits plus a sign and a comma.
    if (text.isEmpty() || text.size() > kMaxNumberDigits + 2)
        return false;
    int digits = 0;
    // Only digits, commas and minus signs get past this loop; whether they form a number at all is
    // left to the round trip below.
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c != QLatin1Char(',') && c != QLatin1Char('-'))
            return false;
    }
    if (digits == 0 || digits > kMaxNumberDigits)
        return false;
    const QString copy = text.toString();
    const auto parsed = Decimal::tryParse(copy);
    // The text counts as a number only if Decimal reads it and writes it back as exactly the same
    // text; any other spelling stays a text, so the cell shows what was given.
    return parsed && parsed->toText() == copy;
}

// Codes 1 to 3 for the three alignments; 0 only for a value outside the enum.
std::uint8_t horizontalCode(SheetWriter::Align a) {
    switch (a) {
    case SheetWriter::Align::Left:
        return 1;
    case SheetWriter::Align::Centre:
        return 2;
    case SheetWriter::Align::Right:
        return 3;
    }
    return 0;
}

} // namespace

// Styles are equal exactly when their packed keys are, which is also how styleId finds them.
bool SheetWriter::Style::operator==(const Style& o) const {
    return key() == o.key();
}

// Packs the fields into one number: font size highest, then the bold bit, three bits per border,
// two bits for each alignment and eight bits of fill. Borders and alignments are masked to their
// widths, which hold the border weights clamped to 0–4 and the alignment codes 0–3.
std::uint64_t SheetWriter::Style::key() const {
    std::uint64_t k = fontSize;
    k = k << 1 | (bold ? 1u : 0u);
    for (std::uint8_t b : border)
        k = k << 3 | (b & 7u);
    k = k << 2 | (static_cast<std::uint8_t>(horizontal) & 3u);
    k = k << 2 | (static_cast<std::uint8_t>(vertical) & 3u);
    k = k << 8 | fill;
    return k;
}

// Every distinct text once, in large blocks of characters, found again through an open-addressed
// table of ids: a report repeats most of its texts (names, prices, dashes) many times, and the
// ones it doesn't repeat cost their characters and a few bytes, not an object each.
class SheetWriter::TextStore {
public:
    // 1 + the index of text, stored now if it is new.
    std::uint32_t idOf(QStringView text) {
        // At most half the slots are ever in use, and the slot count doubles from 1024, so it
        // stays a power of two. Masking the hash then picks a slot, and linear probing always
        // reaches an empty one.
        if (m_slots.empty() || (m_entries.size() + 1) * 2 > m_slots.size())
            rehash(m_slots.empty() ? 1024 : m_slots.size() * 2);
        const auto hash = static_cast<std::uint32_t>(qHash(text));
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            // A slot value of 0 marks an empty slot, which is why ids start at 1.
            const std::uint32_t id = m_slots[i];
            if (id == 0) {
                m_slots[i] = add(text, hash);
                return m_slots[i];
            }
            const Entry& e = m_entries[id - 1];
            // Hash and length are compared first, so most mismatches never touch the characters.
            if (e.hash == hash && e.length == static_cast<std::uint32_t>(text.size()) &&
                this->text(id) == text)
                return id;
        }
    }
    // id must be one that idOf returned since the last clear; blocks never move their characters,
    // so the view stays valid until clear.
    QStringView text(std::uint32_t id) const {
        const Entry& e = m_entries[id - 1];
        return QStringView(m_blocks[e.block].chars.get() + e.offset, static_cast<qsizetype>(e.length));
    }
    std::size_t size() const { return m_entries.size(); }
    // Swapping with empty vectors gives their memory back, not just their contents.
    void clear() {
        std::vector<Entry>().swap(m_entries);
        std::vector<std::uint32_t>().swap(m_slots);
        std::vector<Block>().swap(m_blocks);
    }

private:
    struct Entry {
        std::uint32_t block, offset, length, hash;
    };
    struct Block {
        std::unique_ptr<QChar[]> chars;
        std::size_t size = 0, used = 0;
    };
    // Characters per ordinary block; a longer text gets a block of its own size.
    static constexpr std::size_t kBlockChars = std::size_t{1} << 19;

    std::uint32_t add(QStringView text, std::uint32_t hash) {
        const auto length = static_cast<std::size_t>(text.size());
        // A text never spans blocks: when the last block lacks room a new one is started, and the
        // rest of the old one stays unused.
        if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < length) {
            Block b;
            b.size = std::max(kBlockChars, length);
            b.chars = std::make_unique<QChar[]>(b.size);
            m_blocks.push_back(std::move(b));
        }
        Block& b = m_blocks.back();
        std::copy(text.begin(), text.end(), b.chars.get() + b.used);
        m_entries.push_back({static_cast<std::uint32_t>(m_blocks.size() - 1),
                             static_cast<std::uint32_t>(b.used), static_cast<std::uint32_t>(length), hash});
        b.used += length;
        return static_cast<std::uint32_t>(m_entries.size());
    }
    // Reinserts every entry by its stored hash, so no text is hashed again.
    void rehash(std::size_t slotCount) {
        m_slots.assign(slotCount, 0);
        const std::size_t mask = slotCount - 1;
        for (std::uint32_t id = 1; id <= m_entries.size(); ++id) {
            std::size_t i = m_entries[id - 1].hash & mask;
            while (m_slots[i] != 0)
                i = (i + 1) & mask;
            m_slots[i] = id;
        }
    }

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots;
    std::vector<Block> m_blocks;
};

// A new writer already has one empty, current sheet from open.
SheetWriter::SheetWriter() : m_texts(std::make_unique<TextStore>()) {
    open();
}

SheetWriter::~SheetWriter() = default;
SheetWriter::SheetWriter(SheetWriter&&) noexcept = default;
SheetWriter& SheetWriter::operator=(SheetWriter&&) noexcept = default;

// Starts a new workbook: drops all sheets, texts, heights and styles, leaving style 0 as the
// default Style and one new sheet as current. Text, height and style ids from before mean nothing
// afterwards.
void SheetWriter::open() {
    m_sheets.clear();
    m_current = 0;
    m_texts->clear();
    m_heights.clear();
    m_styles.assign(1, Style{});
    m_styleIds.clear();
    // Style 0 is the default Style, which the save writes without a format of its own.
    m_styleIds.insert(Style{}.key(), 0);
    m_memo.clear();
    addSheet();
}

void SheetWriter::nameSheet(const QString& name) {
    sheet().name = name;
}

// An empty name gives "Лист" followed by the sheet's number. The new sheet becomes current, so
// later setters write to it.
void SheetWriter::addSheet(const QString& name) {
    Sheet s;
    s.name = name.isEmpty() ? QStringLiteral("Лист%1").arg(m_sheets.size() + 1) : name;
    m_sheets.push_back(std::move(s));
    m_current = static_cast<int>(m_sheets.size()) - 1;
}

// Sheets are numbered from 1 here, though m_current counts from 0.
void SheetWriter::selectSheet(int index) {
    if (index < 1 || index > sheetCount())
        throw SheetError(QStringLiteral("Нет листа с номером %1").arg(index));
    m_current = index - 1;
}

// Rejects any range outside the sheet limits, or with bottom above top or right left of left,
// before any cell is touched.
void SheetWriter::check(const CellRange& r) {
    if (r.top < 1 || r.left < 1 || r.bottom < r.top || r.right < r.left || r.bottom > kMaxRows ||
        r.right > kMaxColumns)
        throw SheetError(QStringLiteral("Неверный диапазон ячеек: строки %1–%2, столбцы %3–%4")
                             .arg(r.top)
                             .arg(r.bottom)
                             .arg(r.left)
                             .arg(r.right));
}

// Rows are stored in blocks of kBlockRows full-width rows, so growing never moves cells already
// written; heights grows alongside, with 0 meaning the default.
void SheetWriter::growRows(Sheet& s, int rows) {
    while (static_cast<int>(s.blocks.size()) * kBlockRows < rows)
        s.blocks.push_back(std::make_unique<Cell[]>(static_cast<std::size_t>(kBlockRows) *
                                                    static_cast<std::size_t>(s.width)));
    s.rows = rows;
    s.heights.resize(static_cast<std::size_t>(rows), 0);
}

void SheetWriter::widen(Sheet& s, int width) {
    // Rows of one sheet are about as wide as each other; a sheet widens a few times, early.
    for (auto& block : s.blocks) {
        auto wider =
            std::make_unique<Cell[]>(static_cast<std::size_t>(kBlockRows) * static_cast<std::size_t>(width));
        for (int r = 0; r < kBlockRows; ++r)
            std::copy_n(block.get() + static_cast<std::ptrdiff_t>(r) * s.width, s.width,
                        wider.get() + static_cast<std::ptrdiff_t>(r) * width);
        // Replacing a block invalidates every Cell reference into it, which is why restyle and
        // merge call cellAt on the range's far corner first.
        block = std::move(wider);
    }
    s.width = width;
}

SheetWriter::Cell& SheetWriter::cellAt(int row, int column) {
    Sheet& s = sheet();
    // Widening before growing means the blocks growRows adds are made at the new width and never
    // copied again.
    if (column > s.width)
        widen(s, column);
    if (row > s.rows)
        growRows(s, row);
    // cellAt does no range check of its own; callers run check first, and rows and columns count
    // from 1.
    const int r = row - 1;
    return s.blocks[static_cast<std::size_t>(r / kBlockRows)]
                   [static_cast<std::size_t>(r % kBlockRows) * static_cast<std::size_t>(s.width) +
                    static_cast<std::size_t>(column - 1)];
}

// Never grows the grid: a cell outside it comes back as null, which readers treat as blank with
// the default style.
const SheetWriter::Cell* SheetWriter::findCell(const Sheet& s, int row, int column) const {
    if (row < 1 || row > s.rows || column < 1 || column > s.width)
        return nullptr;
    const int r = row - 1;
    return &s.blocks[static_cast<std::size_t>(r / kBlockRows)]
                    [static_cast<std::size_t>(r % kBlockRows) * static_cast<std::size_t>(s.width) +
                     static_cast<std::size_t>(column - 1)];
}

void SheetWriter::setValue(int row, int column, const QString& text) {
    check(CellRef{row, column});
    Cell& cell = cellAt(row, column);
    // Empty text stores id 0, the same as a cell never given a value.
    cell.value = text.isEmpty() ? 0 : m_texts->idOf(text);
}

QString SheetWriter::value(int row, int column) const {
    const Cell* cell = findCell(sheet(), row, column);
    return cell == nullptr || cell->value == 0 ? QString() : m_texts->text(cell->value).toString();
}

SheetWriter::Style SheetWriter::style(int row, int column) const {
    const Cell* cell = findCell(sheet(), row, column);
    return cell == nullptr ? Style{} : m_styles[cell->style];
}

double SheetWriter::rowHeight(int row) const {
    const Sheet& s = sheet();
    if (row < 1 || row > s.rows)
        return 0;
    const std::uint8_t h = s.heights[static_cast<std::size_t>(row - 1)];
    // Each row stores 1 + an index into m_heights, which all sheets share; 0 means the default
    // height, reported as 0.
    return h == 0 ? 0 : m_heights[h - 1];
}

double SheetWriter::columnWidth(int column) const {
    const auto it = sheet().columnWidths.find(column);
    return it == sheet().columnWidths.end() ? 0 : it->second;
}

void SheetWriter::setColumnWidth(int column, double width) {
    check(CellRef{1, column});
    // Only the column is checked; row 1 just makes a valid reference.
    sheet().columnWidths[column] = width;
}

void SheetWriter::setRowHeight(const CellRange& range, double height) {
    check(range);
    std::uint8_t id = 0;
    // A height of 0 or less returns the rows to the default. Equal heights share one id, and at
    // most 255 distinct heights fit the 8-bit ids across the whole workbook.
    if (height > 0) {
        const auto known = std::find(m_heights.begin(), m_heights.end(), height);
        if (known == m_heights.end()) {
            if (m_heights.size() >= 255)
                throw SheetError(QStringLiteral("Слишком много разных высот строк"));
            m_heights.push_back(height);
            id = static_cast<std::uint8_t>(m_heights.size());
        } else {
            id = static_cast<std::uint8_t>(known - m_heights.begin() + 1);
        }
    }
    Sheet& s = sheet();
    if (s.rows < range.bottom)
        growRows(s, range.bottom);
    // heights is 0-based, so rows top to bottom are indices top - 1 up to bottom - 1.
    std::fill(s.heights.begin() + (range.top - 1), s.heights.begin() + range.bottom, id);
}

std::uint16_t SheetWriter::styleId(const Style& style) {
    const std::uint64_t key = style.key();
    const auto it = m_styleIds.constFind(key);
    if (it != m_styleIds.cend())
        return it.value();
    // Ids are 16-bit; the limit keeps every id below 0xFFFF.
    if (m_styles.size() >= 0xFFFF)
        throw SheetError(QStringLiteral("Слишком много разных оформлений ячеек"));
    m_styles.push_back(style);
    const auto id = static_cast<std::uint16_t>(m_styles.size() - 1);
    m_styleIds.insert(key, id);
    return id;
}

// Applies change to the style of every cell in range and turns each result back into a shared id.
template <typename Change> void SheetWriter::restyle(const CellRange& range, Change change) {
    check(range);
    // One range shares few styles: remember what each became during this call (stamped, so the
    // memo is never cleared).
    ++m_restyleStamp;
    // A memo entry counts only if it carries this call's stamp. For example, a 100-cell range all
    // of style 0 runs change and styleId once, and the other 99 cells reuse the result.
    cellAt(range.bottom, range.right); // the grid reaches the whole range from here on
    for (int r = range.top; r <= range.bottom; ++r) {
        for (int c = range.left; c <= range.right; ++c) {
            Cell& cell = cellAt(r, c);
            if (cell.style < m_memo.size() && m_memo[cell.style].stamp == m_restyleStamp) {
                cell.style = m_memo[cell.style].became;
                continue;
            }
            Style s = m_styles[cell.style];
            change(s);
            const std::uint16_t id = styleId(s);
            // styleId may have added a style, so the memo is grown to cover every id before the
            // old style's slot is written.
            if (m_memo.size() < m_styles.size())
                m_memo.resize(m_styles.size());
            m_memo[cell.style] = {m_restyleStamp, id};
            cell.style = id;
        }
    }
}

void SheetWriter::setFontSize(const CellRange& range, int size) {
    // Sizes are clamped to 1–255 before being stored.
    const auto v = static_cast<std::uint8_t>(std::clamp(size, 1, 255));
    restyle(range, [v](Style& s) { s.fontSize = v; });
}

void SheetWriter::setBold(const CellRange& range) {
    restyle(range, [](Style& s) { s.bold = true; });
}

void SheetWriter::setBorder(const CellRange& range, Edge edge, int weight) {
    // Weights are clamped to 0–4, and only the cells along the chosen side of range change; for
    // example, Edge::Top on rows 2 to 5 of A to G restyles row 2 only.
    const auto w = static_cast<std::uint8_t>(std::clamp(weight, 0, 4));
    switch (edge) {
    case Edge::Left:
        restyle(CellRange({range.top, range.left}, {range.bottom, range.left}),
                [w](Style& s) { s.border[0] = w; });
        break;
    case Edge::Top:
        restyle(CellRange({range.top, range.left}, {range.top, range.right}),
                [w](Style& s) { s.border[1] = w; });
        break;
    case Edge::Bottom:
        restyle(CellRange({range.bottom, range.left}, {range.bottom, range.right}),
                [w](Style& s) { s.border[2] = w; });
        break;
    case Edge::Right:
        restyle(CellRange({range.top, range.right}, {range.bottom, range.right}),
                [w](Style& s) { s.border[3] = w; });
        break;
    }
}

void SheetWriter::setHorizontalAlignment(const CellRange& range, Align alignment) {
    const auto v = static_cast<std::int8_t>(horizontalCode(alignment));
    restyle(range, [v](Style& s) { s.horizontal = v; });
}

void SheetWriter::setVerticalAlignment(const CellRange& range, Align alignment) {
    const auto v = static_cast<std::int8_t>(horizontalCode(alignment));
    restyle(range, [v](Style& s) { s.vertical = v; });
}

// A single cell is not a merge and is skipped. Every cell is checked before any is marked, so an
// overlap throws with the sheet unchanged; the top-left cell becomes the anchor and the rest are
// covered.
void SheetWriter::merge(const CellRange& range) {
    check(range);
    if (range.top == range.bottom && range.left == range.right)
        return;
    cellAt(range.bottom, range.right);
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
            if (cellAt(r, c).merged != 0)
                throw SheetError(QStringLiteral("Объединяемые диапазоны пересекаются"));
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
            cellAt(r, c).merged = r == range.top && c == range.left ? kAnchor : kCovered;
    sheet().merges.push_back(range);
}

void SheetWriter::setFillColour(const CellRange& range, int colourIndex) {
    if (colourIndex != kHighlight)
        throw SheetError(QStringLiteral("Неизвестный цвет заливки: %1").arg(colourIndex));
    const auto v = static_cast<std::uint8_t>(colourIndex);
    restyle(range, [v](Style& s) { s.fill = v; });
}

namespace {

// The most characters a cell holds.
constexpr qsizetype kMaxCellText = 32767;

constexpr std::string_view kSheetStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
constexpr std::string_view kSheetEnd = "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                                       "header=\"0.3\" footer=\"0.3\"/></worksheet>";

// A column's letters, ready to be copied into a cell reference.
struct Letters {
    char text[4];
    std::uint8_t size;
};

// How a distinct text is written, found out the first time a cell shows it.
enum TextKind : std::uint8_t { kUnseen, kNumber, kText, kPreservedText };

using xlsx::putDigits;
using xlsx::putText;

} // namespace

// What the save of one workbook carries from sheet to sheet.
struct SheetWriter::Saving {
    // path and cancelled are held by reference, so a Saving must not outlive the saveAs call that
    // made it.
    Saving(const QString& path, const std::function<bool()>& cancelled) : path(path), cancelled(cancelled) {}
    const QString& path;
    const std::function<bool()>& cancelled;
    xlsx::XmlWriter* xml = nullptr;
    // Cell formats are numbered in the order first used: xfOf by style id (0: not used yet).
    std::vector<std::uint32_t> xfOf;
    // xfs starts with the default style at index 0, so cells of style 0 need no s attribute.
    std::vector<Style> xfs{Style{}};
    // Numbers are recognised once per distinct text: by text id, a TextKind.
    std::vector<std::uint8_t> kinds;
    int rowsWritten = 0;
    // The sheet being written, and the letters of its columns.
    const Sheet* sheet = nullptr;
    std::vector<Letters> letters;
};

void SheetWriter::saveAs(const QString& path, const std::function<bool()>& cancelled) const {
    const QFileInfo target(path);
    // The path, the folder and the sheet names are all checked before any file is created.
    if (path.isEmpty() || target.fileName().isEmpty())
        throw SheetError(QStringLiteral("Не указан файл отчёта"));
    if (!target.dir().exists())
        throw SheetError(QStringLiteral("Папка \"%1\" не существует").arg(target.absolutePath()));
    if (target.isDir())
        throw SheetError(QStringLiteral("\"%1\" — это папка, а не файл").arg(path));
    QStringList names;
    for (const Sheet& s : m_sheets) {
        // Sheet names must differ ignoring case, and each must pass validSheetName.
        const bool taken = std::any_of(names.cbegin(), names.cend(), [&s](const QString& n) {
            return n.compare(s.name, Qt::CaseInsensitive) == 0;
        });
        if (taken || !xlsx::validSheetName(s.name))
            throw SheetError(QStringLiteral("Недопустимое имя листа \"%1\"").arg(s.name));
        names << s.name;
    }

    auto failed = [&path](const QString& why) {
        return SheetError(QStringLiteral("Не могу записать файл \"%1\": %2").arg(path, why));
    };
    // Written beside the target under another name, then renamed over it: a failed or broken
    // off save never leaves half a workbook under the report's name. The part file removes
    // itself on every way out but the last.
    QTemporaryFile part(ReportFile::partTemplate(target.absoluteFilePath()));
    if (!part.open())
        throw failed(part.errorString());

    Saving saving{path, cancelled};
    // Every style and text id starts unmapped: formats are numbered and numbers recognised lazily,
    // while cells are written.
    saving.xfOf.assign(m_styles.size(), 0);
    saving.kinds.assign(m_texts->size(), kUnseen);
    try {
        ZipWriter zip(part);
        const int count = sheetCount();
        zip.writeMember("[Content_Types].xml", xlsx::contentTypesXml(count));
        zip.writeMember("_rels/.rels", xlsx::rootRelationshipsXml());
        zip.writeMember("docProps/app.xml", xlsx::appPropertiesXml(names));
        zip.writeMember("docProps/core.xml", xlsx::corePropertiesXml());
        zip.writeMember("xl/workbook.xml", xlsx::workbookXml(names));
        zip.writeMember("xl/_rels/workbook.xml.rels", xlsx::workbookRelationshipsXml(count));
        // Only the first sheet is written as the selected tab.
        for (int index = 0; index < count; ++index) {
            zip.beginMember("xl/worksheets/sheet" + std::to_string(index + 1) + ".xml");
            xlsx::XmlWriter xml(zip);
            saving.xml = &xml;
            writeSheet(m_sheets[static_cast<std::size_t>(index)], index == 0, saving);
            xml.flush();
            zip.endMember();
        }
        // styles.xml comes after the sheets because xfs is filled only as their cells are written.
        zip.writeMember("xl/styles.xml", xlsx::stylesXml(saving.xfs));
        zip.finish();
    } catch (const ZipError& e) {
        throw failed(e.reason());
    }
    // putInPlace yields an error text when the workbook cannot be moved over the target.
    if (const auto error = ReportFile::putInPlace(part, target.absoluteFilePath()))
        throw failed(*error);
}

SheetWriter::UsedRange SheetWriter::usedRange(const Sheet& s) const {
    // Every cell that is written and every row of its own height.
    UsedRange used;
    // A cell counts when it has a style of its own, or a value that is not hidden under a merge; a
    // row with only a custom height extends top and bottom but not the columns.
    for (int r = 1; r <= s.rows; ++r) {
        const Cell* cells = findCell(s, r, 1);
        int first = 0, last = 0;
        for (int c = 0; cells != nullptr && c < s.width; ++c) {
            if (cells[c].style != 0 || (cells[c].value != 0 && cells[c].merged != kCovered)) {
                first = first == 0 ? c + 1 : first;
                last = c + 1;
            }
        }
        if (first == 0 && s.heights[static_cast<std::size_t>(r - 1)] == 0)
            continue;
        used.top = used.top == 0 ? r : used.top;
        used.bottom = r;
        if (first != 0) {
            used.left = used.left == 0 ? first : std::min(used.left, first);
            used.right = std::max(used.right, last);
        }
    }
    // An empty sheet keeps top 0, which writeSheet checks; left and right are at least 1 either
    // way.
    used.left = std::max(used.left, 1);
    used.right = std::max(used.right, 1);
    return used;
}

void SheetWriter::writeSheet(const Sheet& s, bool active, Saving& saving) const {
    xlsx::XmlWriter& xml = *saving.xml;
    xml.raw(kSheetStart);
    const UsedRange used = usedRange(s);
    xml.raw("<dimension ref=\"");
    // An empty sheet's dimension is A1, and a single used cell is written without a second corner,
    // for example "C4" rather than "C4:C4".
    if (used.top == 0) {
        xml.raw("A1");
    } else {
        xml.raw(xlsx::columnLetters(used.left));
        xml.number(static_cast<std::uint64_t>(used.top));
        if (used.top != used.bottom || used.left != used.right) {
            xml.raw(":");
            xml.raw(xlsx::columnLetters(used.right));
            xml.number(static_cast<std::uint64_t>(used.bottom));
        }
    }
    xml.raw(active ? "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"
                   : "\"/><sheetViews><sheetView workbookViewId=\"0\"/>");
    xml.raw("</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>");
    if (!s.columnWidths.empty()) {
        xml.raw("<cols>");
        for (const auto& [column, width] : s.columnWidths) {
            xml.raw("<col min=\"");
            xml.number(static_cast<std::uint64_t>(column));
            xml.raw("\" max=\"");
            xml.number(static_cast<std::uint64_t>(column));
            xml.raw("\" width=\"");
            xml.decimal(xlsx::storedColumnWidth(width));
            xml.raw("\" customWidth=\"1\"/>");
        }
        xml.raw("</cols>");
    }

    if (used.top == 0) {
        xml.raw("<sheetData/>");
    } else {
        saving.sheet = &s;
        // Letters are indexed by column from 1; entry 0 stays unused.
        saving.letters.resize(static_cast<std::size_t>(s.width) + 1);
        for (std::size_t c = 1; c < saving.letters.size(); ++c) {
            const std::string l = xlsx::columnLetters(static_cast<int>(c));
            std::copy(l.begin(), l.end(), saving.letters[c].text);
            saving.letters[c].size = static_cast<std::uint8_t>(l.size());
        }
        xml.raw("<sheetData>");
        for (int r = used.top; r <= used.bottom; ++r) {
            // rowsWritten counts across all sheets of the save, so the callback is asked once
            // every 1024 rows of the workbook, and only when one was given.
            if (saving.cancelled && ++saving.rowsWritten % 1024 == 0 && saving.cancelled())
                throw ReportCancelled();
            writeRow(r, saving);
        }
        xml.raw("</sheetData>");
    }

    if (!s.merges.empty()) {
        // Listed by their last rows, as the rows are written.
        std::vector<const CellRange*> merges;
        merges.reserve(s.merges.size());
        for (const CellRange& m : s.merges)
            merges.push_back(&m);
        // Stable sorting keeps merges with the same last row in the order they were made.
        std::stable_sort(merges.begin(), merges.end(),
                         [](const CellRange* a, const CellRange* b) { return a->bottom < b->bottom; });
        xml.raw("<mergeCells count=\"");
        xml.number(merges.size());
        xml.raw("\">");
        for (const CellRange* m : merges) {
            xml.raw("<mergeCell ref=\"");
            xml.raw(xlsx::columnLetters(m->left));
            xml.number(static_cast<std::uint64_t>(m->top));
            xml.raw(":");
            xml.raw(xlsx::columnLetters(m->right));
            xml.number(static_cast<std::uint64_t>(m->bottom));
            xml.raw("\"/>");
        }
        xml.raw("</mergeCells>");
    }
    xml.raw(kSheetEnd);
}

void SheetWriter::writeRow(int r, Saving& saving) const {
    // A covered cell of a merged range and a cell without a value are written blank, and only
    // when they have a look of their own; a row with neither cells nor a height is left out.
    const Sheet& s = *saving.sheet;
    xlsx::XmlWriter& xml = *saving.xml;
    // Twenty characters hold the digits of any 64-bit number.
    char digits[20];
    const auto digitCount =
        static_cast<std::size_t>(putDigits(digits, static_cast<std::uint64_t>(r)) - digits);
    const std::string_view rowText(digits, digitCount);
    const std::uint8_t height = s.heights[static_cast<std::size_t>(r - 1)];
    bool open = false;
    // The row element is opened only at its first written cell, so rows of blank, unstyled cells
    // cost nothing.
    auto openRow = [&] {
        xml.raw("<row r=\"");
        xml.raw(rowText);
        if (height != 0) {
            xml.raw("\" ht=\"");
            xml.decimal(m_heights[height - 1]);
            xml.raw("\" customHeight=\"1");
        }
        xml.raw("\">");
        open = true;
    };
    const Cell* cells = findCell(s, r, 1);
    for (int c = 0; cells != nullptr && c < s.width; ++c) {
        const Cell& cell = cells[c];
        const bool blank = cell.value == 0 || cell.merged == kCovered;
        if (blank && cell.style == 0)
            continue;
        if (!open)
            openRow();
        std::uint32_t xf = 0;
        // A style id gets its format number the first time one of its cells is written; numbering
        // follows first use and starts at 1.
        if (cell.style != 0) {
            xf = saving.xfOf[cell.style];
            if (xf == 0) {
                xf = saving.xfOf[cell.style] = static_cast<std::uint32_t>(saving.xfs.size());
                saving.xfs.push_back(m_styles[cell.style]);
            }
        }
        // <c r="B12" s="3"
        char* p = xml.room(128);
        // The 128 characters reserved above cover all that is written through p: the reference,
        // the format number, and either a number of at most 13 characters with its tags or the
        // inline-string opening. The text itself goes through xml.text afterwards.
        p = putText(p, "<c r=\"");
        const Letters& l = saving.letters[static_cast<std::size_t>(c) + 1];
        p = putText(p, std::string_view(l.text, l.size));
        p = putText(p, rowText);
        if (xf != 0) {
            p = putText(p, "\" s=\"");
            p = putDigits(p, xf);
        }
        if (blank) {
            xml.advance(putText(p, "\"/>"));
            continue;
        }
        const QStringView text = m_texts->text(cell.value);
        std::uint8_t& kind = saving.kinds[cell.value - 1];
        // A text's kind is worked out once, at its first cell, so the length limit is reported at
        // that cell and not checked again at later ones.
        if (kind == kUnseen) {
            if (text.size() > kMaxCellText)
                throw SheetError(
                    QStringLiteral("Не могу записать файл \"%1\": в ячейке %2 листа \"%3\" больше %4 знаков")
                        .arg(saving.path, QString::fromLatin1(l.text, l.size) + QString::number(r), s.name,
                             QString::number(kMaxCellText)));
            kind = readsAsNumber(text) ? kNumber : xlsx::needsPreserve(text) ? kPreservedText : kText;
        }
        if (kind == kNumber) {
            // The text's own digits, with the point the file uses.
            p = putText(p, "\"><v>");
            // readsAsNumber admitted only digits, commas and minus signs, so each character is
            // ASCII and the cast is exact.
            for (QChar ch : text)
                *p++ = ch == QLatin1Char(',') ? '.' : static_cast<char>(ch.unicode());
            xml.advance(putText(p, "</v></c>"));
            continue;
        }
        // Texts for which needsPreserve holds get the xml:space="preserve" form of the opening
        // tag.
        xml.advance(putText(p, kind == kText
                                   ? std::string_view("\" t=\"inlineStr\"><is><t>")
                                   : std::string_view("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">")));
        xml.text(text);
        xml.raw("</t></is></c>");
    }
    // A row with a custom height but no written cells is still written, empty, to carry that
    // height.
    if (!open && height != 0)
        openRow();
    if (open)
        xml.raw("</row>");
}

} // namespace helvant
