#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace helvant {

// The workbook could not be written; the text says why, in the administrator's words.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// A cell address; rows and columns count from 1.
struct CellRef {
    int row = 1;
    int column = 1;
};

// A rectangle of cells from its top-left to its bottom-right cell; one cell is a range too.
struct CellRange {
    CellRange(CellRef cell)
        : top(cell.row), left(cell.column), bottom(cell.row), right(cell.column) {} // NOLINT
    CellRange(CellRef topLeft, CellRef bottomRight)
        : top(topLeft.row), left(topLeft.column), bottom(bottomRight.row), right(bottomRight.column) {}
    int top, left, bottom, right;
};

// The spreadsheet operations every report builder uses. The sheet is kept in memory, compactly
// (values and styles are shared between cells), and written as an .xlsx workbook by saveAs,
// row after row, so the writer's library never holds the whole sheet a second time.
class SheetWriter {
public:
    // The values the builders pass, as the spreadsheet applications number them.
    enum class Align : int { Centre = -4108, Left = -4131, Right = -4152 };
    enum class Edge : int { Left = 7, Top = 8, Bottom = 9, Right = 10 };
    static constexpr int kThin = 2;
    static constexpr int kMedium = 3;
    static constexpr int kHighlight = 35; // light green fill
    // What one sheet of a workbook can hold.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    SheetWriter();

    // Starts an empty workbook with one sheet.
    void open();
    void nameSheet(const QString& name);
    // A text that reads as a number in the general decimal form ("1234,5", "20") is written
    // as a number showing the same digits, so sums work in the spreadsheet; others stay text.
    void setValue(int row, int column, const QString& text);
    // In characters; fractions allowed.
    void setColumnWidth(int column, double width);
    // In points, for every row of the range.
    void setRowHeight(const CellRange& range, double height);
    void setFontSize(const CellRange& range, int size);
    void setBold(const CellRange& range);
    // The edge of the range as a whole: Top sets the top of its first row, Left the left of its
    // first column and so on. Weight 2 is a thin line, 3 a medium one.
    void setBorder(const CellRange& range, Edge edge, int weight);
    void setHorizontalAlignment(const CellRange& range, Align alignment);
    void setVerticalAlignment(const CellRange& range, Align alignment);
    // The top-left cell shows its value over the range; a one-cell range is left as it is.
    void merge(const CellRange& range);
    // Only the highlight colour (35) is known.
    void setFillColour(const CellRange& range, int colourIndex);
    // Writes the workbook to path, replacing a file that is there: the new file appears whole
    // or not at all. Throws SheetError with the reason; ReportCancelled, leaving nothing, when
    // cancelled says so between rows.
    void saveAs(const QString& path, const std::function<bool()>& cancelled = {}) const;

    // The sheet as built, for tests.
    QString sheetName() const { return m_sheetName; }
    // Empty for a cell never written.
    QString value(int row, int column) const;
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    double rowHeight(int row) const;
    double columnWidth(int column) const;
    const std::vector<CellRange>& merges() const { return m_merges; }

    // The look of one cell.
    struct Style {
        std::uint8_t fontSize = 0; // 0: the workbook's default
        bool bold = false;
        std::uint8_t border[4] = {0, 0, 0, 0}; // left, top, bottom, right: 0 none, else the weight
        std::int8_t horizontal = 0;            // 0 general, 1 left, 2 centre, 3 right
        std::int8_t vertical = 0;              // 0 bottom (the default), 2 centre
        std::uint8_t fill = 0;                 // 0 none, else the colour index
        bool operator==(const Style& o) const;
        std::uint64_t key() const;
    };
    Style style(int row, int column) const;

private:
    struct Cell {
        std::uint32_t value = 0; // 0: empty, else 1 + index into m_values
        std::uint16_t style = 0;
        bool covered = false; // inside a merged range, not its top-left cell
        bool anchor = false;  // the top-left cell of a merged range
    };
    struct Row {
        std::vector<Cell> cells;
        double height = 0; // 0: default
    };

    Cell& cellAt(int row, int column);
    // Changes the style of every cell of the range with change, sharing the resulting styles.
    template <typename Change> void restyle(const CellRange& range, Change change);
    std::uint16_t styleId(const Style& style);
    static void check(const CellRange& range);

    QString m_sheetName;
    std::vector<Row> m_rows;
    std::vector<QString> m_values;
    QHash<QString, std::uint32_t> m_valueIds;
    std::vector<Style> m_styles;
    QHash<std::uint64_t, std::uint16_t> m_styleIds;
    std::map<int, double> m_columnWidths;
    std::vector<CellRange> m_merges;
    struct Memo {
        std::uint64_t stamp = 0;
        std::uint16_t became = 0;
    };
    std::vector<Memo> m_memo; // by style id: what it became in the current restyle
    std::uint64_t m_restyleStamp = 0;
    int m_widest = 1; // the widest row so far, in cells
};

} // namespace helvant
