#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

// The spreadsheet operations every report builder uses. The workbook is kept in memory,
// compactly (a grid of small cells per sheet; texts and styles stored once and shared between
// cells), and written as an .xlsx workbook by saveAs row after row, the XML compressed into the
// file as it is made, so no sheet is ever held a second time.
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
    ~SheetWriter();
    SheetWriter(SheetWriter&&) noexcept;
    SheetWriter& operator=(SheetWriter&&) noexcept;

    // Starts an empty workbook with one sheet.
    void open();
    // Names the current sheet.
    void nameSheet(const QString& name);
    // Adds a sheet after the last one and makes it the current sheet: every operation below
    // works on the current sheet. An empty name gives "ЛистN".
    void addSheet(const QString& name = {});
    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    // 1 is the first sheet.
    void selectSheet(int index);
    int currentSheet() const { return m_current + 1; }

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
    // or not at all, and is on the disk before it has the name. Throws SheetError with the
    // reason; ReportCancelled, leaving nothing, when cancelled says so between rows.
    void saveAs(const QString& path, const std::function<bool()>& cancelled = {}) const;

    // The current sheet as built, for tests.
    QString sheetName() const { return sheet().name; }
    // Empty for a cell never written.
    QString value(int row, int column) const;
    int rowCount() const { return sheet().rows; }
    double rowHeight(int row) const;
    double columnWidth(int column) const;
    const std::vector<CellRange>& merges() const { return sheet().merges; }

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
        std::uint32_t value = 0; // 0: empty, else 1 + index into the texts
        std::uint16_t style = 0;
        std::uint8_t merged = 0; // kAnchor or kCovered when inside a merged range
    };
    static constexpr std::uint8_t kAnchor = 1;  // the top-left cell of a merged range
    static constexpr std::uint8_t kCovered = 2; // inside a merged range, not its top-left cell
    // Rows are kept in blocks of kBlockRows rows, each row `width` cells wide: no allocation per
    // row, and no block is moved when the sheet grows.
    static constexpr int kBlockRows = 1024;
    struct Sheet {
        QString name;
        std::vector<std::unique_ptr<Cell[]>> blocks;
        int width = 0;                     // cells in every row
        int rows = 0;                      // rows in use
        std::vector<std::uint8_t> heights; // by row: 0 the default, else 1 + index into m_heights
        std::map<int, double> columnWidths;
        std::vector<CellRange> merges;
    };
    // The distinct cell texts, each stored once.
    class TextStore;

    Sheet& sheet() { return m_sheets[static_cast<std::size_t>(m_current)]; }
    const Sheet& sheet() const { return m_sheets[static_cast<std::size_t>(m_current)]; }
    Cell& cellAt(int row, int column);
    // Null when the cell lies outside what was ever touched.
    const Cell* findCell(const Sheet& s, int row, int column) const;
    void growRows(Sheet& s, int rows);
    void widen(Sheet& s, int width);
    // Changes the style of every cell of the range with change, sharing the resulting styles.
    template <typename Change> void restyle(const CellRange& range, Change change);
    // Writing the workbook out (saveAs).
    struct Saving;
    struct UsedRange {
        int top = 0, bottom = 0, left = 0, right = 0; // top 0: nothing to write
    };
    UsedRange usedRange(const Sheet& s) const;
    void writeSheet(const Sheet& s, bool active, Saving& saving) const;
    void writeRow(int row, Saving& saving) const;
    std::uint16_t styleId(const Style& style);
    static void check(const CellRange& range);

    std::vector<Sheet> m_sheets;
    int m_current = 0;
    std::unique_ptr<TextStore> m_texts;
    std::vector<double> m_heights; // the distinct row heights
    std::vector<Style> m_styles;
    QHash<std::uint64_t, std::uint16_t> m_styleIds;
    struct Memo {
        std::uint64_t stamp = 0;
        std::uint16_t became = 0;
    };
    std::vector<Memo> m_memo; // by style id: what it became in the current restyle
    std::uint64_t m_restyleStamp = 0;
};

} // namespace helvant
