#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads back a workbook written by the program: one sheet's cells with their look, merges,
// widths and heights, and the names of all sheets. The parts are taken out with `unzip -p` and read as XML.
class XlsxReader {
public:
    struct Cell {
        QString text;        // as shown (escapes read); the number's digits as stored for a numeric cell
        bool number = false; // stored as a number rather than a text
        double fontSize = 11;
        bool bold = false;
        QString left, top, bottom, right; // border styles: "", "thin", "medium"
        QString fill;                     // fill colour as RRGGBB, empty for none
        QString horizontal, vertical;     // "", "left", "center", "right"
    };

    // False (with error() set) when the file is not a readable workbook or has no such sheet;
    // sheets count from 1.
    bool load(const QString& path, int sheet = 1);
    QString error() const { return m_error; }

    // A part of the package as text (for comparing whole sheets).
    static QString part(const QString& path, const QString& member, QString* error = nullptr);
    // A text (a cell's or a sheet's name) as a spreadsheet shows it: "_xHHHH_" stands for the
    // character HHHH (how the file carries characters XML cannot hold, and an underscore that
    // would otherwise look like one), read from left to right, each escape once.
    static QString unescape(const QString& stored);

    QString sheetName() const { return m_sheetName; }
    QStringList sheetNames() const { return m_sheetNames; }
    // "A1"; a cell not in the file reads as an empty default cell.
    Cell cell(const QString& ref) const { return m_cells.value(ref); }
    bool has(const QString& ref) const { return m_cells.contains(ref); }
    QString text(const QString& ref) const { return m_cells.value(ref).text; }
    QStringList merges() const { return m_merges; }
    double columnWidth(int column) const { return m_widths.value(column, 0); }
    double rowHeight(int row) const { return m_heights.value(row, 0); }
    int lastRow() const { return m_lastRow; }

private:
    bool readStyles(const QString& xml);
    bool readSheet(const QString& xml);

    struct Xf {
        int font = 0, fill = 0, border = 0;
        QString horizontal, vertical;
    };
    struct Font {
        double size = 11;
        bool bold = false;
    };
    struct Border {
        QString left, top, bottom, right;
    };

    QString m_error;
    QString m_sheetName;
    QStringList m_sheetNames;
    QVector<Xf> m_xfs;
    QVector<Font> m_fonts;
    QVector<QString> m_fills;
    QVector<Border> m_borders;
    QHash<QString, Cell> m_cells;
    QStringList m_merges;
    QMap<int, double> m_widths;
    QMap<int, double> m_heights;
    int m_lastRow = 0;
};
