#include "reports/SheetWriter.h"

#include "core/Decimal.h"
#include "reports/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
bool readsAsNumber(const QString& text, double& number) {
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
    const auto parsed = Decimal::tryParse(text);
    if (!parsed || parsed->toText() != text)
        return false;
    bool ok = false;
    number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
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

SheetWriter::SheetWriter() {
    open();
}

void SheetWriter::open() {
    m_sheetName = QStringLiteral("Лист1");
    m_rows.clear();
    m_values.clear();
    m_valueIds.clear();
    m_styles.assign(1, Style{});
    m_styleIds.clear();
    m_styleIds.insert(Style{}.key(), 0);
    m_columnWidths.clear();
    m_merges.clear();
    m_memo.clear();
    m_widest = 1;
}

void SheetWriter::nameSheet(const QString& name) {
    m_sheetName = name;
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

SheetWriter::Cell& SheetWriter::cellAt(int row, int column) {
    if (static_cast<int>(m_rows.size()) < row)
        m_rows.resize(static_cast<std::size_t>(row));
    auto& cells = m_rows[static_cast<std::size_t>(row - 1)].cells;
    if (static_cast<int>(cells.size()) < column) {
        // Rows of one sheet are about as wide as each other: one allocation per row.
        m_widest = std::max(m_widest, column);
        if (cells.capacity() < static_cast<std::size_t>(column))
            cells.reserve(static_cast<std::size_t>(m_widest));
        cells.resize(static_cast<std::size_t>(column));
    }
    return cells[static_cast<std::size_t>(column - 1)];
}

void SheetWriter::setValue(int row, int column, const QString& text) {
    check(CellRef{row, column});
    Cell& cell = cellAt(row, column);
    if (text.isEmpty()) {
        cell.value = 0;
        return;
    }
    auto it = m_valueIds.constFind(text);
    if (it == m_valueIds.cend()) {
        m_values.push_back(text);
        it = m_valueIds.insert(text, static_cast<std::uint32_t>(m_values.size()));
    }
    cell.value = it.value();
}

QString SheetWriter::value(int row, int column) const {
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return {};
    const auto& cells = m_rows[static_cast<std::size_t>(row - 1)].cells;
    if (column < 1 || column > static_cast<int>(cells.size()))
        return {};
    const std::uint32_t v = cells[static_cast<std::size_t>(column - 1)].value;
    return v == 0 ? QString() : m_values[v - 1];
}

SheetWriter::Style SheetWriter::style(int row, int column) const {
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return {};
    const auto& cells = m_rows[static_cast<std::size_t>(row - 1)].cells;
    if (column < 1 || column > static_cast<int>(cells.size()))
        return {};
    return m_styles[cells[static_cast<std::size_t>(column - 1)].style];
}

double SheetWriter::rowHeight(int row) const {
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return 0;
    return m_rows[static_cast<std::size_t>(row - 1)].height;
}

double SheetWriter::columnWidth(int column) const {
    const auto it = m_columnWidths.find(column);
    return it == m_columnWidths.end() ? 0 : it->second;
}

void SheetWriter::setColumnWidth(int column, double width) {
    check(CellRef{1, column});
    m_columnWidths[column] = width;
}

void SheetWriter::setRowHeight(const CellRange& range, double height) {
    check(range);
    if (static_cast<int>(m_rows.size()) < range.bottom)
        m_rows.resize(static_cast<std::size_t>(range.bottom));
    for (int r = range.top; r <= range.bottom; ++r)
        m_rows[static_cast<std::size_t>(r - 1)].height = height;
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
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c) {
            const Cell& cell = cellAt(r, c);
            if (cell.covered || cell.anchor)
                throw SheetError(QStringLiteral("Объединяемые диапазоны пересекаются"));
        }
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c) {
            Cell& cell = cellAt(r, c);
            cell.anchor = r == range.top && c == range.left;
            cell.covered = !cell.anchor;
        }
    m_merges.push_back(range);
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
    const QByteArray sheetName = m_sheetName.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb.book, sheetName.constData());
    if (ws == nullptr)
        throw SheetError(QStringLiteral("Недопустимое имя листа \"%1\"").arg(m_sheetName));

    for (const auto& [column, width] : m_columnWidths)
        worksheet_set_column(ws, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1),
                             width, nullptr);

    std::vector<lxw_format*> formats(m_styles.size(), nullptr);
    auto format = [&](std::uint16_t id) -> lxw_format* {
        if (id == 0)
            return nullptr;
        if (formats[id] == nullptr)
            formats[id] = makeFormat(wb.book, m_styles[id]);
        return formats[id];
    };
    // Numbers are recognised, and texts converted, once per distinct value.
    std::vector<signed char> numeric(m_values.size(), -1);
    std::vector<double> numbers(m_values.size(), 0.0);
    std::vector<QByteArray> utf8(m_values.size());

    std::vector<const CellRange*> mergesByBottom;
    mergesByBottom.reserve(m_merges.size());
    for (const CellRange& m : m_merges)
        mergesByBottom.push_back(&m);
    std::sort(mergesByBottom.begin(), mergesByBottom.end(),
              [](const CellRange* a, const CellRange* b) { return a->bottom < b->bottom; });
    auto nextMerge = mergesByBottom.begin();

    lxw_error err = LXW_NO_ERROR;
    auto writeRow = [&](int r, const Row& row) {
        const auto lr = static_cast<lxw_row_t>(r - 1);
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            const Cell& cell = row.cells[c];
            const auto lc = static_cast<lxw_col_t>(c);
            lxw_format* f = format(cell.style);
            lxw_error e = LXW_NO_ERROR;
            if (cell.value == 0 || cell.covered) {
                if (f != nullptr)
                    e = worksheet_write_blank(ws, lr, lc, f);
            } else {
                const std::uint32_t v = cell.value - 1;
                if (numeric[v] < 0) {
                    numeric[v] = readsAsNumber(m_values[v], numbers[v]) ? 1 : 0;
                    if (numeric[v] == 0)
                        utf8[v] = m_values[v].toUtf8();
                }
                if (numeric[v] == 1)
                    e = worksheet_write_number(ws, lr, lc, numbers[v], f);
                else
                    e = worksheet_write_string(ws, lr, lc, utf8[v].constData(), f);
            }
            if (e != LXW_NO_ERROR && err == LXW_NO_ERROR)
                err = e;
        }
    };

    for (int r = 1; r <= static_cast<int>(m_rows.size()); ++r) {
        if (cancelled && r % 1024 == 0 && cancelled()) {
            workbook_close(wb.book);
            wb.book = nullptr;
            QFile::remove(partPath);
            throw ReportCancelled();
        }
        const Row& row = m_rows[static_cast<std::size_t>(r - 1)];
        if (row.height > 0)
            worksheet_set_row(ws, static_cast<lxw_row_t>(r - 1), row.height, nullptr);
        writeRow(r, row);
        // The library keeps only the current row; a merged range is registered on its last row
        // (its cells above are already written), and the row's own cells are written again
        // over the blanks the registration puts there.
        bool merged = false;
        for (; nextMerge != mergesByBottom.end() && (*nextMerge)->bottom == r; ++nextMerge) {
            const CellRange& m = **nextMerge;
            const lxw_error e = worksheet_merge_range(
                ws, static_cast<lxw_row_t>(m.top - 1), static_cast<lxw_col_t>(m.left - 1),
                static_cast<lxw_row_t>(m.bottom - 1), static_cast<lxw_col_t>(m.right - 1), "", nullptr);
            if (e != LXW_NO_ERROR && err == LXW_NO_ERROR)
                err = e;
            merged = true;
        }
        if (merged)
            writeRow(r, row);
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
