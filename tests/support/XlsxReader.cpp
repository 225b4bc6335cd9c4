/*
 * Reads back an .xlsx workbook for tests by pulling its XML parts out with the unzip tool and
 * walking them with QXmlStreamReader. load fetches the workbook, styles and one sheet part,
 * collects the sheet names, then reads the styles before the sheet. The order matters because each
 * cell's `s` attribute is an index into the cell formats readStyles collected, and readSheet
 * resolves it there into font, fill, border and alignment. Results stay in the members until the
 * next load, which starts from a fresh reader.
 */
#include "support/XlsxReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

QString XlsxReader::unescape(const QString& stored) {
    // Escapes are exactly four hex digits between "_x" and "_"; the pattern is built once and
    // shared by all calls.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString text;
    qsizetype from = 0;
    // Matches are found left to right without overlap, and the result is never scanned again. So
    // "_x005F_x0041_" becomes "_x0041_", because the first escape takes the underscore the second
    // would need.
    for (auto it = escape.globalMatch(stored); it.hasNext();) {
        const auto m = it.next();
        text += QStringView(stored).mid(from, m.capturedStart() - from);
        // The four hex digits make one UTF-16 code unit; for example "005F" is 0x5F, an
        // underscore.
        text += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    // Appends the tail after the last match, or the whole text when nothing matched.
    return text.append(QStringView(stored).mid(from));
}

QString XlsxReader::part(const QString& path, const QString& member, QString* error) {
    QProcess unzip;
    // `unzip -p` writes the member's bytes to standard output without extracting anything to disk.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    // A timeout after 30 seconds, a crash, or a nonzero exit (such as a missing file or member)
    // all count as failure and give an empty string.
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0) {
        // The error text is written only on failure, so a caller can pass one string to several
        // calls and find it empty only when all of them succeeded.
        if (error != nullptr)
            *error = QStringLiteral("unzip -p %1 %2 failed: %3")
                         .arg(path, member, QString::fromLocal8Bit(unzip.readAllStandardError()));
        return {};
    }
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

bool XlsxReader::load(const QString& path, int sheet) {
    *this = XlsxReader();
    QString err;
    // All three parts are fetched before the check. If several fail, the message kept is the last
    // failing one. A sheet number the workbook lacks fails here, because its part is missing.
    const QString workbook = part(path, QStringLiteral("xl/workbook.xml"), &err);
    const QString styles = part(path, QStringLiteral("xl/styles.xml"), &err);
    const QString sheetXml = part(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet), &err);
    if (!err.isEmpty()) {
        m_error = err;
        return false;
    }
    QXmlStreamReader wb(workbook);
    while (!wb.atEnd()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == QStringLiteral("sheet"))
            m_sheetNames << unescape(wb.attributes().value(QStringLiteral("name")).toString());
    }
    // Sheets count from 1; a number past the list gives an empty name.
    m_sheetName = m_sheetNames.value(sheet - 1);
    // Short-circuits, so the sheet is not read when the styles fail.
    return readStyles(styles) && readSheet(sheetXml);
}

bool XlsxReader::readStyles(const QString& xml) {
    QXmlStreamReader x(xml);
    // Holds the container the last start element opened. It is not reset at end elements, so it
    // stays until another container starts.
    QString section;
    QString borderEdge;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            const auto a = x.attributes();
            // `cellStyleXfs` is tracked only so that its `xf` elements are not taken as cell
            // formats. m_xfs must keep the cellXfs order, because that is what a cell's `s`
            // indexes.
            if (n == QStringLiteral("fonts") || n == QStringLiteral("fills") ||
                n == QStringLiteral("borders") || n == QStringLiteral("cellXfs") ||
                n == QStringLiteral("cellStyleXfs"))
                section = n.toString();
            else if (n == QStringLiteral("font") && section == QStringLiteral("fonts"))
                m_fonts.append(Font{});
            else if (n == QStringLiteral("sz") && section == QStringLiteral("fonts"))
                m_fonts.last().size = a.value(QStringLiteral("val")).toDouble();
            else if (n == QStringLiteral("b") && section == QStringLiteral("fonts"))
                m_fonts.last().bold = true;
            else if (n == QStringLiteral("fill"))
                m_fills.append(QString());
            else if (n == QStringLiteral("fgColor") && section == QStringLiteral("fills"))
                m_fills.last() = a.value(QStringLiteral("rgb")).toString().right(6);
            else if (n == QStringLiteral("border"))
                m_borders.append(Border{});
            else if (section == QStringLiteral("borders") &&
                     (n == QStringLiteral("left") || n == QStringLiteral("right") ||
                      n == QStringLiteral("top") || n == QStringLiteral("bottom"))) {
                // An edge with no style attribute gives an empty string, which reads as no border.
                const QString style = a.value(QStringLiteral("style")).toString();
                Border& b = m_borders.last();
                (n == QStringLiteral("left")    ? b.left
                 : n == QStringLiteral("right") ? b.right
                 : n == QStringLiteral("top")   ? b.top
                                                : b.bottom) = style;
            } else if (n == QStringLiteral("xf") && section == QStringLiteral("cellXfs")) {
                Xf xf;
                // A missing id reads as 0, which selects the first font, fill or border.
                xf.font = a.value(QStringLiteral("fontId")).toInt();
                xf.fill = a.value(QStringLiteral("fillId")).toInt();
                xf.border = a.value(QStringLiteral("borderId")).toInt();
                m_xfs.append(xf);
            } else if (n == QStringLiteral("alignment") && section == QStringLiteral("cellXfs")) {
                // Alignment applies to the cell format just appended; a format without an
                // alignment element keeps both fields empty.
                m_xfs.last().horizontal = a.value(QStringLiteral("horizontal")).toString();
                m_xfs.last().vertical = a.value(QStringLiteral("vertical")).toString();
            }
        }
    }
    // Elements read before a parse error stay collected, but load still reports failure.
    if (x.hasError()) {
        m_error = x.errorString();
        return false;
    }
    return true;
}

bool XlsxReader::readSheet(const QString& xml) {
    QXmlStreamReader x(xml);
    // Points at the cell whose value elements come next. It is reassigned at each `c` element and
    // stays null before the first one.
    Cell* current = nullptr;
    bool numericType = false;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QStringLiteral("col")) {
            const int min = a.value(QStringLiteral("min")).toInt();
            const int max = a.value(QStringLiteral("max")).toInt();
            // One `col` element can cover a range of columns, and each column in it gets the same
            // width.
            for (int c = min; c <= max; ++c)
                m_widths[c] = a.value(QStringLiteral("width")).toDouble();
        } else if (n == QStringLiteral("row")) {
            const int r = a.value(QStringLiteral("r")).toInt();
            // Tracks the highest row number seen, whether or not the row has cells.
            m_lastRow = std::max(m_lastRow, r);
            if (a.hasAttribute(QStringLiteral("ht")))
                m_heights[r] = a.value(QStringLiteral("ht")).toDouble();
        } else if (n == QStringLiteral("c")) {
            const QString ref = a.value(QStringLiteral("r")).toString();
            Cell c;
            // A cell without `s` reads 0 and so takes the first cell format.
            const int s = a.value(QStringLiteral("s")).toInt();
            // Each index is checked against what readStyles found. A cell pointing past those
            // lists keeps the Cell defaults for that part.
            if (s >= 0 && s < m_xfs.size()) {
                const Xf& xf = m_xfs[s];
                if (xf.font < m_fonts.size()) {
                    c.fontSize = m_fonts[xf.font].size;
                    c.bold = m_fonts[xf.font].bold;
                }
                if (xf.fill < m_fills.size())
                    c.fill = m_fills[xf.fill];
                if (xf.border < m_borders.size()) {
                    const Border& b = m_borders[xf.border];
                    c.left = b.left;
                    c.top = b.top;
                    c.bottom = b.bottom;
                    c.right = b.right;
                }
                c.horizontal = xf.horizontal;
                c.vertical = xf.vertical;
            }
            // A cell without a `t` attribute holds a number; any `t` value marks it as text.
            numericType = !a.hasAttribute(QStringLiteral("t"));
            // A repeated reference replaces the earlier cell.
            current = &m_cells.insert(ref, c).value();
        } else if ((n == QStringLiteral("v") || n == QStringLiteral("t")) && current != nullptr) {
            // A `v` counts as a number only under an untyped cell; text in `t` elements is always
            // text.
            current->number = n == QStringLiteral("v") && numericType;
            current->text = x.readElementText();
            // Numbers keep their digits as stored; only texts have their escapes read.
            if (!current->number)
                current->text = unescape(current->text);
        } else if (n == QStringLiteral("mergeCell")) {
            // Each merge is kept as its range reference, for example "A1:C1", in file order.
            m_merges << a.value(QStringLiteral("ref")).toString();
        }
    }
    if (x.hasError()) {
        m_error = x.errorString();
        return false;
    }
    return true;
}
