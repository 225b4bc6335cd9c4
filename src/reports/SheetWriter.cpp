#include "reports/SheetWriter.h"

#include "core/Decimal.h"
#include "reports/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace helvant {

namespace {

// Excel's General format shows at most this many digits of a number without switching to an
// exponent; longer digit strings (card numbers and the like) stay texts.
constexpr int kMaxNumberDigits = 11;

// The number a cell text stands for, when the text is exactly the general decimal form of it.
bool readsAsNumber(QStringView text, double& number) {
    if (text.isEmpty() || text.size() > kMaxNumberDigits + 2)
        return false;
    int digits = 0;
    for (QChar c : text) {
        if (c.isDigit())
            ++digits;
        else if (c != QLatin1Char(',') && c != QLatin1Char('-'))
            return false;
    }
    if (digits == 0 || digits > kMaxNumberDigits)
        return false;
    const QString copy = text.toString();
    const auto parsed = Decimal::tryParse(copy);
    if (!parsed || parsed->toText() != copy)
        return false;
    bool ok = false;
    number = QString(copy).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

std::uint8_t lxwBorder(std::uint8_t weight) {
    switch (weight) {
    case 0:
        return LXW_BORDER_NONE;
    case 1:
        return LXW_BORDER_HAIR;
    case SheetWriter::kThin:
        return LXW_BORDER_THIN;
    case SheetWriter::kMedium:
        return LXW_BORDER_MEDIUM;
    default:
        return LXW_BORDER_THICK;
    }
}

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

QString libraryText(lxw_error e) {
    return QString::fromUtf8(lxw_strerror(e));
}

} // namespace

bool SheetWriter::Style::operator==(const Style& o) const {
    return key() == o.key();
}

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
        if (m_slots.empty() || (m_entries.size() + 1) * 2 > m_slots.size())
            rehash(m_slots.empty() ? 1024 : m_slots.size() * 2);
        const auto hash = static_cast<std::uint32_t>(qHash(text));
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t id = m_slots[i];
            if (id == 0) {
                m_slots[i] = add(text, hash);
                return m_slots[i];
            }
            const Entry& e = m_entries[id - 1];
            if (e.hash == hash && e.length == static_cast<std::uint32_t>(text.size()) &&
                this->text(id) == text)
                return id;
        }
    }
    QStringView text(std::uint32_t id) const {
        const Entry& e = m_entries[id - 1];
        return QStringView(m_blocks[e.block].chars.get() + e.offset, static_cast<qsizetype>(e.length));
    }
    std::size_t size() const { return m_entries.size(); }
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
    static constexpr std::size_t kBlockChars = std::size_t{1} << 19;

    std::uint32_t add(QStringView text, std::uint32_t hash) {
        const auto length = static_cast<std::size_t>(text.size());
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

SheetWriter::SheetWriter() : m_texts(std::make_unique<TextStore>()) {
    open();
}

SheetWriter::~SheetWriter() = default;
SheetWriter::SheetWriter(SheetWriter&&) noexcept = default;
SheetWriter& SheetWriter::operator=(SheetWriter&&) noexcept = default;

void SheetWriter::open() {
    m_sheets.clear();
    m_current = 0;
    m_texts->clear();
    m_heights.clear();
    m_styles.assign(1, Style{});
    m_styleIds.clear();
    m_styleIds.insert(Style{}.key(), 0);
    m_memo.clear();
    addSheet();
}

void SheetWriter::nameSheet(const QString& name) {
    sheet().name = name;
}

void SheetWriter::addSheet(const QString& name) {
    Sheet s;
    s.name = name.isEmpty() ? QStringLiteral("Лист%1").arg(m_sheets.size() + 1) : name;
    m_sheets.push_back(std::move(s));
    m_current = static_cast<int>(m_sheets.size()) - 1;
}

void SheetWriter::selectSheet(int index) {
    if (index < 1 || index > sheetCount())
        throw SheetError(QStringLiteral("Нет листа с номером %1").arg(index));
    m_current = index - 1;
}

void SheetWriter::check(const CellRange& r) {
    if (r.top < 1 || r.left < 1 || r.bottom < r.top || r.right < r.left || r.bottom > kMaxRows ||
        r.right > kMaxColumns)
        throw SheetError(QStringLiteral("Неверный диапазон ячеек: строки %1–%2, столбцы %3–%4")
                             .arg(r.top)
                             .arg(r.bottom)
                             .arg(r.left)
                             .arg(r.right));
}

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
        block = std::move(wider);
    }
    s.width = width;
}

SheetWriter::Cell& SheetWriter::cellAt(int row, int column) {
    Sheet& s = sheet();
    if (column > s.width)
        widen(s, column);
    if (row > s.rows)
        growRows(s, row);
    const int r = row - 1;
    return s.blocks[static_cast<std::size_t>(r / kBlockRows)]
                   [static_cast<std::size_t>(r % kBlockRows) * static_cast<std::size_t>(s.width) +
                    static_cast<std::size_t>(column - 1)];
}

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
    return h == 0 ? 0 : m_heights[h - 1];
}

double SheetWriter::columnWidth(int column) const {
    const auto it = sheet().columnWidths.find(column);
    return it == sheet().columnWidths.end() ? 0 : it->second;
}

void SheetWriter::setColumnWidth(int column, double width) {
    check(CellRef{1, column});
    sheet().columnWidths[column] = width;
}

void SheetWriter::setRowHeight(const CellRange& range, double height) {
    check(range);
    std::uint8_t id = 0;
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
    std::fill(s.heights.begin() + (range.top - 1), s.heights.begin() + range.bottom, id);
}

std::uint16_t SheetWriter::styleId(const Style& style) {
    const std::uint64_t key = style.key();
    const auto it = m_styleIds.constFind(key);
    if (it != m_styleIds.cend())
        return it.value();
    if (m_styles.size() >= 0xFFFF)
        throw SheetError(QStringLiteral("Слишком много разных оформлений ячеек"));
    m_styles.push_back(style);
    const auto id = static_cast<std::uint16_t>(m_styles.size() - 1);
    m_styleIds.insert(key, id);
    return id;
}

template <typename Change> void SheetWriter::restyle(const CellRange& range, Change change) {
    check(range);
    // One range shares few styles: remember what each became during this call (stamped, so the
    // memo is never cleared).
    ++m_restyleStamp;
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
            if (m_memo.size() < m_styles.size())
                m_memo.resize(m_styles.size());
            m_memo[cell.style] = {m_restyleStamp, id};
            cell.style = id;
        }
    }
}

void SheetWriter::setFontSize(const CellRange& range, int size) {
    const auto v = static_cast<std::uint8_t>(std::clamp(size, 1, 255));
    restyle(range, [v](Style& s) { s.fontSize = v; });
}

void SheetWriter::setBold(const CellRange& range) {
    restyle(range, [](Style& s) { s.bold = true; });
}

void SheetWriter::setBorder(const CellRange& range, Edge edge, int weight) {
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

// The workbook being written; closed (and so freed) on every path.
struct Workbook {
    lxw_workbook* book = nullptr;
    ~Workbook() {
        if (book != nullptr)
            workbook_close(book);
    }
};

lxw_format* makeFormat(lxw_workbook* book, const SheetWriter::Style& s) {
    lxw_format* f = workbook_add_format(book);
    if (s.fontSize != 0)
        format_set_font_size(f, s.fontSize);
    if (s.bold)
        format_set_bold(f);
    format_set_left(f, lxwBorder(s.border[0]));
    format_set_top(f, lxwBorder(s.border[1]));
    format_set_bottom(f, lxwBorder(s.border[2]));
    format_set_right(f, lxwBorder(s.border[3]));
    static const std::uint8_t horizontal[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER,
                                              LXW_ALIGN_RIGHT};
    if (s.horizontal > 0 && s.horizontal < 4)
        format_set_align(f, horizontal[s.horizontal]);
    if (s.vertical == 2)
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (s.fill == SheetWriter::kHighlight) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, 0xCCFFCC);
    }
    return f;
}

} // namespace

void SheetWriter::saveAs(const QString& path, const std::function<bool()>& cancelled) const {
    const QFileInfo target(path);
    if (path.isEmpty() || target.fileName().isEmpty())
        throw SheetError(QStringLiteral("Не указан файл отчёта"));
    if (!target.dir().exists())
        throw SheetError(QStringLiteral("Папка \"%1\" не существует").arg(target.absolutePath()));
    if (target.isDir())
        throw SheetError(QStringLiteral("\"%1\" — это папка, а не файл").arg(path));

    // Written beside the target under another name, then renamed over it: a failed or broken
    // off save never leaves half a workbook under the report's name.
    QTemporaryFile part(target.absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        throw SheetError(QStringLiteral("Не могу записать файл \"%1\": %2").arg(path, part.errorString()));
    const QString partPath = part.fileName();
    part.close();

    const QByteArray partName = QFile::encodeName(partPath);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpDir = QFile::encodeName(target.absolutePath());
    options.tmpdir = const_cast<char*>(tmpDir.constData());

    Workbook wb;
    wb.book = workbook_new_opt(partName.constData(), &options);
    if (wb.book == nullptr)
        throw SheetError(QStringLiteral("Не могу создать файл \"%1\"").arg(path));
    auto abandon = [&] {
        workbook_close(wb.book);
        wb.book = nullptr;
        QFile::remove(partPath);
    };

    // Formats are made once per style, numbers recognised once per distinct text.
    std::vector<lxw_format*> formats(m_styles.size(), nullptr);
    auto format = [&](std::uint16_t id) -> lxw_format* {
        if (id == 0)
            return nullptr;
        if (formats[id] == nullptr)
            formats[id] = makeFormat(wb.book, m_styles[id]);
        return formats[id];
    };
    std::vector<signed char> numeric(m_texts->size(), -1);
    std::vector<double> numbers(m_texts->size(), 0.0);
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    std::vector<char> utf8; // the text being written, reused from cell to cell

    lxw_error err = LXW_NO_ERROR;
    auto note = [&err](lxw_error e) {
        if (e != LXW_NO_ERROR && err == LXW_NO_ERROR)
            err = e;
    };
    int written = 0;
    for (const Sheet& s : m_sheets) {
        const QByteArray sheetName = s.name.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb.book, sheetName.constData());
        if (ws == nullptr) {
            abandon();
            throw SheetError(QStringLiteral("Недопустимое имя листа \"%1\"").arg(s.name));
        }
        for (const auto& [column, width] : s.columnWidths)
            worksheet_set_column(ws, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1),
                                 width, nullptr);

        std::vector<const CellRange*> mergesByBottom;
        mergesByBottom.reserve(s.merges.size());
        for (const CellRange& m : s.merges)
            mergesByBottom.push_back(&m);
        std::stable_sort(mergesByBottom.begin(), mergesByBottom.end(),
                         [](const CellRange* a, const CellRange* b) { return a->bottom < b->bottom; });
        auto nextMerge = mergesByBottom.begin();

        for (int r = 1; r <= s.rows; ++r) {
            if (cancelled && ++written % 1024 == 0 && cancelled()) {
                abandon();
                throw ReportCancelled();
            }
            const auto lr = static_cast<lxw_row_t>(r - 1);
            const std::uint8_t height = s.heights[static_cast<std::size_t>(r - 1)];
            if (height != 0)
                note(worksheet_set_row(ws, lr, m_heights[height - 1], nullptr));
            // The library keeps only the current row, so a merged range is registered on its
            // last row (its rows above are written already); it blanks the cells it covers in
            // this row, which are written right after.
            for (; nextMerge != mergesByBottom.end() && (*nextMerge)->bottom == r; ++nextMerge) {
                const CellRange& m = **nextMerge;
                note(worksheet_merge_range(
                    ws, static_cast<lxw_row_t>(m.top - 1), static_cast<lxw_col_t>(m.left - 1),
                    static_cast<lxw_row_t>(m.bottom - 1), static_cast<lxw_col_t>(m.right - 1), "", nullptr));
            }
            const Cell* cells = findCell(s, r, 1);
            for (int c = 0; cells != nullptr && c < s.width; ++c) {
                const Cell& cell = cells[c];
                const auto lc = static_cast<lxw_col_t>(c);
                if (cell.value == 0 || cell.merged == kCovered) {
                    if (cell.style != 0)
                        note(worksheet_write_blank(ws, lr, lc, format(cell.style)));
                    continue;
                }
                const std::uint32_t v = cell.value - 1;
                const QStringView text = m_texts->text(cell.value);
                if (numeric[v] < 0)
                    numeric[v] = readsAsNumber(text, numbers[v]) ? 1 : 0;
                if (numeric[v] == 1) {
                    note(worksheet_write_number(ws, lr, lc, numbers[v], format(cell.style)));
                } else {
                    utf8.resize(static_cast<std::size_t>(toUtf8.requiredSpace(text.size())) + 1);
                    *toUtf8.appendToBuffer(utf8.data(), text) = '\0';
                    note(worksheet_write_string(ws, lr, lc, utf8.data(), format(cell.style)));
                }
            }
        }
    }

    const lxw_error closed = workbook_close(wb.book);
    wb.book = nullptr;
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR) {
        QFile::remove(partPath);
        throw SheetError(QStringLiteral("Не могу записать файл \"%1\": %2").arg(path, libraryText(err)));
    }
    QFile::setPermissions(partPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(partName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(partPath);
        throw SheetError(QStringLiteral("Не могу записать файл \"%1\"").arg(path));
    }
}

} // namespace helvant
