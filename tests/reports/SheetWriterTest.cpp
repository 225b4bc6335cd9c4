/*
 * Builds workbooks in memory through SheetWriter's cell and range setters, saves them with saveAs,
 * and checks the result in the reading helpers, in the raw sheet XML, through unzip, or through
 * the writer's own getters. The cases cover values and styles, merges, column widths and row
 * heights, and when a text counts as a number. They also cover text escaping, several sheets, and
 * name and length limits. For saving they cover replacing the whole file, the file's mode, flush
 * order, and failures that must leave the earlier file and no partial one. Each test works in its
 * own QTemporaryDir, so the checks that a folder is empty or lists one file see only that test's
 * files.
 */
#include "reports/SheetWriter.h"
#include "reports/ReportError.h"

#include "reports/SyncWatch.h"
#include "support/XlsxReader.h"

#include "support/FileModes.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

using namespace helvant;
using Align = SheetWriter::Align;
using Edge = SheetWriter::Edge;

namespace {

// Corners are given row first, then column, so range(2, 1, 3, 1) covers A2:A3 and range(2, 2, 2,
// 4) covers B2:D2.
CellRange range(int top, int left, int bottom, int right) {
    return CellRange({top, left}, {bottom, right});
}

// Always writes to t.xlsx in the given folder, so a second call with the same folder overwrites
// the first file. A failed load is an EXPECT, not an ASSERT: the reader is still returned, and the
// caller's checks fail one by one instead of aborting the test.
XlsxReader saveAndRead(const SheetWriter& sheet, const QTemporaryDir& dir) {
    const QString path = QDir(dir.path()).filePath(QStringLiteral("t.xlsx"));
    sheet.saveAs(path);
    XlsxReader r;
    EXPECT_TRUE(r.load(path)) << r.error().toStdString();
    return r;
}

} // namespace

TEST(SheetWriter, WritesValuesLookMergesAndSizesThatReadBack) {
    QTemporaryDir dir;
    SheetWriter sheet;
    sheet.nameSheet(QStringLiteral("Прибыль и работа соляриев"));
    sheet.setValue(1, 1, QStringLiteral("№продажи,дата"));
    sheet.setColumnWidth(1, 12);
    sheet.setColumnWidth(4, 5.5);
    // A single CellRef sets the height of its row; the range on the next line sets rows 2 and 3
    // together, which is why rowHeight(3) reads 10.4.
    sheet.setRowHeight(CellRef{1, 1}, 20);
    sheet.setRowHeight(range(2, 1, 3, 1), 10.4);
    // The size covers A1:C1 but bold goes only to A1, so C1 reads back with size 10 and without
    // bold.
    sheet.setFontSize(range(1, 1, 1, 3), 10);
    sheet.setBold(CellRef{1, 1});
    sheet.setValue(2, 2, QStringLiteral("12. Иванова А. П., Наличные"));
    // The value is set on B2 before the merge and is still read from B2 afterwards: the top-left
    // cell keeps its text.
    sheet.merge(range(2, 2, 2, 4));
    sheet.setHorizontalAlignment(CellRef{2, 2}, Align::Left);
    // range(1, 1, 3, 4) is A1:D3. Centre is written as the file format's "center", which is what
    // B2 reads back.
    sheet.setVerticalAlignment(range(1, 1, 3, 4), Align::Centre);
    sheet.setValue(3, 1, QStringLiteral("05.03.2026  9:07:00"));
    sheet.setValue(3, 4, QStringLiteral("1234,5"));
    sheet.setHorizontalAlignment(CellRef{3, 4}, Align::Right);
    // Only C3 gets the fill; D3 beside it must read back with an empty fill.
    sheet.setFillColour(CellRef{3, 3}, SheetWriter::kHighlight);
    // The edge of a range is the edge of the range as a whole.
    sheet.setBorder(range(2, 1, 3, 2), Edge::Top, SheetWriter::kMedium);
    // The right edge of A2:B3 lands on column B only, so B2 and B3 read "thin" and A2 none. The
    // top edge on the line before lands on row 2 only, so A3 reads no top border.
    sheet.setBorder(range(2, 1, 3, 2), Edge::Right, SheetWriter::kThin);

    const XlsxReader r = saveAndRead(sheet, dir);
    EXPECT_EQ(r.sheetName(), QStringLiteral("Прибыль и работа соляриев"));
    EXPECT_EQ(r.text(QStringLiteral("A1")), QStringLiteral("№продажи,дата"));
    EXPECT_FALSE(r.cell(QStringLiteral("A1")).number);
    EXPECT_TRUE(r.cell(QStringLiteral("A1")).bold);
    EXPECT_EQ(r.cell(QStringLiteral("A1")).fontSize, 10);
    EXPECT_EQ(r.cell(QStringLiteral("C1")).fontSize, 10);
    EXPECT_FALSE(r.cell(QStringLiteral("C1")).bold);
    EXPECT_EQ(r.text(QStringLiteral("B2")), QStringLiteral("12. Иванова А. П., Наличные"));
    EXPECT_EQ(r.cell(QStringLiteral("B2")).horizontal, QStringLiteral("left"));
    EXPECT_EQ(r.cell(QStringLiteral("B2")).vertical, QStringLiteral("center"));
    EXPECT_EQ(r.merges(), QStringList{QStringLiteral("B2:D2")});
    EXPECT_EQ(r.text(QStringLiteral("A3")), QStringLiteral("05.03.2026  9:07:00"));
    EXPECT_TRUE(r.cell(QStringLiteral("D3")).number);
    EXPECT_EQ(r.text(QStringLiteral("D3")), QStringLiteral("1234.5"));
    EXPECT_EQ(r.cell(QStringLiteral("D3")).horizontal, QStringLiteral("right"));
    EXPECT_EQ(r.cell(QStringLiteral("C3")).fill, QStringLiteral("CCFFCC"));
    EXPECT_TRUE(r.cell(QStringLiteral("D3")).fill.isEmpty());

    EXPECT_EQ(r.cell(QStringLiteral("A2")).top, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("B2")).top, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("A3")).top, QString());
    EXPECT_EQ(r.cell(QStringLiteral("B2")).right, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("B3")).right, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("A2")).right, QString());

    // Widths as the spreadsheet stores them: characters plus the cell padding.
    EXPECT_NEAR(r.columnWidth(1), 12.71, 0.01);
    // Traced with the pixel sum from the last test: 5.5 characters is 39 pixels plus 5 of padding,
    // 44/7*256 = 1609.1, truncated to 1609/256 = 6.285. Likewise 12 characters gives 89/7*256 =
    // 3254/256 = 12.71.
    EXPECT_NEAR(r.columnWidth(4), 6.29, 0.01);
    // Heights are compared exactly, unlike widths: they are stored as given, in points.
    EXPECT_DOUBLE_EQ(r.rowHeight(1), 20);
    EXPECT_DOUBLE_EQ(r.rowHeight(3), 10.4);
}

TEST(SheetWriter, KeepsRowsUnderATallMergeWhileWritingRowByRow) {
    // A merged cell over several rows with values beside it in each row: the rows are written in
    // order and the merge registered at its last row must not blank the cells beside it.
    QTemporaryDir dir;
    SheetWriter sheet;
    for (int r = 2; r <= 5; ++r)
        sheet.setValue(r, 2, QStringLiteral("строка %1").arg(r));
    // Only A2 gets a value in column A; A3 to A5 stay empty under the merge made two lines below.
    sheet.setValue(2, 1, QStringLiteral("дата"));
    sheet.setBold(range(2, 1, 5, 2));
    // The merge is made after rows 2 to 5 already hold values in column B, so those cells must not
    // be lost when it is written.
    sheet.merge(range(2, 1, 5, 1));
    // This merge comes before the value of its top-left cell, and A6 must still read "итог".
    sheet.merge(range(6, 1, 6, 3));
    sheet.setValue(6, 1, QStringLiteral("итог"));
    sheet.merge(CellRef{7, 1}); // one cell: nothing to merge

    const XlsxReader r = saveAndRead(sheet, dir);
    EXPECT_EQ(r.merges(), (QStringList{QStringLiteral("A2:A5"), QStringLiteral("A6:C6")}));
    EXPECT_EQ(r.text(QStringLiteral("A2")), QStringLiteral("дата"));
    EXPECT_EQ(r.text(QStringLiteral("A6")), QStringLiteral("итог"));
    for (int row = 2; row <= 5; ++row) {
        const QString ref = QStringLiteral("B%1").arg(row);
        EXPECT_EQ(r.text(ref), QStringLiteral("строка %1").arg(row)) << ref.toStdString();
        EXPECT_TRUE(r.cell(ref).bold) << ref.toStdString();
    }
}

TEST(SheetWriter, WritesNumbersOnlyForTextsThatShowTheSameDigits) {
    // Each case is written to column A in its own row, in list order, and read back from the same
    // row. The reason text is printed when a case fails.
    const struct {
        const char* text;
        bool number;
        const char* why;
    } cases[] = {
        {"150", true, "a whole amount"},
        {"1234,5", true, "a comma decimal"},
        {"-12,25", true, "a negative amount"},
        {"0", true, "zero: the tanning line's code"},
        {"05", false, "a leading zero would be lost"},
        {"1,50", false, "a trailing zero would be lost"},
        {"1.5", false, "a point is not this program's decimal separator"},
        {"-", false, "the dash of a line without discount"},
        {"05.03.2026", false, "a date stays the text written"},
        {" 9:07:00", false, "a time of day"},
        {"123456789012", false, "more digits than the general format shows"},
        {"5,", false, "not a number's general form"},
        {"12. Иванова", false, "a client label"},
    };
    QTemporaryDir dir;
    SheetWriter sheet;
    int row = 1;
    for (const auto& c : cases)
        sheet.setValue(row++, 1, QString::fromUtf8(c.text));
    const XlsxReader r = saveAndRead(sheet, dir);
    row = 1;
    for (const auto& c : cases) {
        // row restarts at 1 so the read follows the rows in the order they were written.
        const auto cell = r.cell(QStringLiteral("A%1").arg(row++));
        EXPECT_EQ(cell.number, c.number) << c.text << ": " << c.why;
        // A number is stored with a point, as the file format has it.
        const QString stored = c.number
                                   ? QString::fromUtf8(c.text).replace(QLatin1Char(','), QLatin1Char('.'))
                                   : QString::fromUtf8(c.text);
        // Texts that are not numbers must come back byte for byte, including the blank before
        // "9:07:00" and the "5," without digits after the comma.
        EXPECT_EQ(cell.text, stored) << c.why;
    }
}

TEST(SheetWriter, SavingReplacesAWholeFileOrLeavesNothing) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Продажи. 2026.03.05 9.7.xlsx"));
    {
        // The earlier file here is plain bytes, not a workbook; loading after the save proves it
        // was replaced as a whole.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    SheetWriter sheet;
    sheet.setValue(1, 1, QStringLiteral("новый"));
    sheet.saveAs(path);
    XlsxReader r;
    ASSERT_TRUE(r.load(path)) << r.error().toStdString();
    EXPECT_EQ(r.text(QStringLiteral("A1")), QStringLiteral("новый"));

    // A folder that is not there: an error naming it, and no file anywhere.
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("нет/отчёт.xlsx"));
    EXPECT_THROW(sheet.saveAs(missing), SheetError);
    // Cancelled while writing: nothing is left, the earlier report stays as it was.
    for (int row = 1; row <= 5000; ++row)
        sheet.setValue(row, 1, QStringLiteral("строка"));
    // The second argument is a callback, and returning true asks the save to stop; it must then
    // throw ReportCancelled. The 5000 rows added above give the save a sizeable sheet to write.
    EXPECT_THROW(sheet.saveAs(path, [] { return true; }), ReportCancelled);
    ASSERT_TRUE(r.load(path));
    EXPECT_EQ(r.text(QStringLiteral("A1")), QStringLiteral("новый"));
    // Only the earlier report is in the folder, so neither the cancelled save nor the
    // missing-folder save left a temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Продажи. 2026.03.05 9.7.xlsx")});
}

TEST(SheetWriter, ANewReportIsTheOwnersAloneAndAReplacedOneKeepsItsMode) {
    const OpenUmask umask;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Список клиентов.xlsx"));
    SheetWriter sheet;
    sheet.setValue(1, 1, QStringLiteral("Иванова"));
    sheet.saveAs(path);
    // A report made under a new name gets owner read and write only.
    EXPECT_EQ(fileMode(path), 0600);
    // Shared on purpose by the administrator: a new report under the name stays shared.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
    // Saving again over the file the test made group-readable must keep 0640, not fall back to
    // 0600.
    sheet.saveAs(path);
    EXPECT_EQ(fileMode(path), 0640);
}

TEST(SheetWriter, KeepsEveryCellWhenTheSheetGrowsWiderLate) {
    // Thousands of rows of long distinct texts (more than one block of rows and of characters),
    // then a cell far to the right: every earlier cell, look and height must survive.
    QTemporaryDir dir;
    SheetWriter sheet;
    auto text = [](int row) {
        return QStringLiteral("строка %1 ").arg(row) + QString(200, QChar(u'ж'));
    };
    // 3000 rows of about 210 characters each; the block sizes themselves are the writer's
    // business, the test only needs to pass them.
    const int rows = 3000;
    for (int r = 1; r <= rows; ++r)
        sheet.setValue(r, 1, text(r));
    // A text equal to A1's, written in another cell, must read back on its own in B3000.
    sheet.setValue(rows, 2, text(1)); // a text met before
    sheet.setBold(range(1500, 1, 2500, 1));
    sheet.setRowHeight(CellRef{2048, 1}, 10.4);
    // The first cell in column G comes at row 2999, after thousands of rows were filled in column
    // A only.
    sheet.setValue(2999, 7, QStringLiteral("7,5"));
    // rowCount is the highest row written, 3000, not the number of cells.
    ASSERT_EQ(sheet.rowCount(), rows);
    for (int r = 1; r <= rows; ++r) {
        ASSERT_EQ(sheet.value(r, 1), text(r)) << r;
        ASSERT_EQ(sheet.style(r, 1).bold, r >= 1500 && r <= 2500) << r;
    }
    EXPECT_EQ(sheet.value(rows, 2), text(1));
    EXPECT_EQ(sheet.value(2999, 7), QStringLiteral("7,5"));
    // A cell never set reads as a null QString, even when its neighbour in the same column is set.
    EXPECT_EQ(sheet.value(2998, 7), QString());
    EXPECT_DOUBLE_EQ(sheet.rowHeight(2048), 10.4);
    // A row whose height was never set reads 0, right next to row 2048, which was set.
    EXPECT_DOUBLE_EQ(sheet.rowHeight(2047), 0);

    const XlsxReader r = saveAndRead(sheet, dir);
    EXPECT_EQ(r.lastRow(), rows);
    EXPECT_EQ(r.text(QStringLiteral("A1")), text(1));
    EXPECT_EQ(r.text(QStringLiteral("A2048")), text(2048));
    EXPECT_TRUE(r.cell(QStringLiteral("A2048")).bold);
    EXPECT_DOUBLE_EQ(r.rowHeight(2048), 10.4);
    EXPECT_EQ(r.text(QStringLiteral("B3000")), text(1));
    EXPECT_TRUE(r.cell(QStringLiteral("G2999")).number);
}

TEST(SheetWriter, WritesFurtherSheetsEachWithItsOwnCells) {
    QTemporaryDir dir;
    SheetWriter sheet;
    sheet.nameSheet(QStringLiteral("Прибыль и работа соляриев"));
    sheet.setValue(1, 1, QStringLiteral("первый"));
    sheet.setColumnWidth(1, 12);
    sheet.merge(range(2, 1, 3, 1));
    // addSheet makes the new sheet current: getters now see its empty cells, and sheets are
    // counted from 1.
    sheet.addSheet(QStringLiteral("Прибыль и работа соляриев (2)"));
    EXPECT_EQ(sheet.currentSheet(), 2);
    EXPECT_EQ(sheet.value(1, 1), QString());
    EXPECT_EQ(sheet.rowCount(), 0);
    sheet.setValue(1, 1, QStringLiteral("второй"));
    sheet.setValue(4, 2, QStringLiteral("первый"));
    // Bold on the second sheet's A1 must not reach the first sheet's A1, as the check two lines
    // below shows.
    sheet.setBold(CellRef{1, 1});
    sheet.selectSheet(1);
    EXPECT_EQ(sheet.value(1, 1), QStringLiteral("первый"));
    EXPECT_FALSE(sheet.style(1, 1).bold);
    // Only sheets 1 and 2 exist, so 3 is refused.
    EXPECT_THROW(sheet.selectSheet(3), SheetError);

    const QString path = QDir(dir.path()).filePath(QStringLiteral("два листа.xlsx"));
    sheet.saveAs(path);
    XlsxReader r;
    // The second argument picks the sheet to read; the default used elsewhere reads the first.
    ASSERT_TRUE(r.load(path, 2)) << r.error().toStdString();
    EXPECT_EQ(r.sheetNames(), (QStringList{QStringLiteral("Прибыль и работа соляриев"),
                                           QStringLiteral("Прибыль и работа соляриев (2)")}));
    EXPECT_EQ(r.text(QStringLiteral("A1")), QStringLiteral("второй"));
    EXPECT_TRUE(r.cell(QStringLiteral("A1")).bold);
    EXPECT_EQ(r.text(QStringLiteral("B4")), QStringLiteral("первый"));
    EXPECT_TRUE(r.merges().isEmpty());
    // The second sheet has no width of its own; the reader gives 0 for a column without a stored
    // width.
    EXPECT_EQ(r.columnWidth(1), 0);
    ASSERT_TRUE(r.load(path, 1)) << r.error().toStdString();
    EXPECT_EQ(r.text(QStringLiteral("A1")), QStringLiteral("первый"));
    EXPECT_FALSE(r.has(QStringLiteral("B4")));
    EXPECT_EQ(r.merges(), QStringList{QStringLiteral("A2:A3")});
    EXPECT_NEAR(r.columnWidth(1), 12.71, 0.01);

    // Two sheets of one name make no workbook: the save is refused and leaves no file.
    sheet.addSheet(QStringLiteral("Прибыль и работа соляриев"));
    // Added as a third sheet with the first sheet's exact name.
    const QString clash = QDir(dir.path()).filePath(QStringLiteral("одно имя.xlsx"));
    EXPECT_THROW(sheet.saveAs(clash), SheetError);
    // The refused save leaves neither the target nor anything else: only the earlier file is
    // listed.
    EXPECT_FALSE(QFile::exists(clash));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("два листа.xlsx")});
    // Opening again leaves one empty sheet.
    sheet.open();
    EXPECT_EQ(sheet.sheetCount(), 1);
    EXPECT_EQ(sheet.value(1, 1), QString());
}

TEST(SheetWriter, RefusesAnUnknownFillAndABackwardRange) {
    SheetWriter sheet;
    // 36 is not one of the writer's fill constants, so it is refused.
    EXPECT_THROW(sheet.setFillColour(CellRef{1, 1}, 36), SheetError);
    // The top row is 3 and the bottom row 2, so the range runs backwards.
    EXPECT_THROW(sheet.setBold(range(3, 1, 2, 1)), SheetError);
    // Rows are counted from 1; row 0 is refused.
    EXPECT_THROW(sheet.setValue(0, 1, QStringLiteral("x")), SheetError);
    sheet.merge(range(1, 1, 2, 2));
    // B2:C3 shares cell B2 with the merge A1:B2 made just before, so the overlapping merge is
    // refused.
    EXPECT_THROW(sheet.merge(range(2, 2, 3, 3)), SheetError);
}

namespace {

// Whether the stored cell's text element keeps its blanks (the spreadsheet trims them otherwise).
bool keepsBlanks(const QString& sheetXml, const QString& ref) {
    // The cell's element is cut from its opening tag up to its first closing tag, and only that
    // slice is searched for a preserving text element. When the cell is missing, the at >= 0 test
    // comes first, so the slice is never taken and the result is false.
    const qsizetype at = sheetXml.indexOf(QStringLiteral("<c r=\"%1\"").arg(ref));
    const qsizetype end = sheetXml.indexOf(QStringLiteral("</c>"), at);
    return at >= 0 && sheetXml.mid(at, end - at).contains(QStringLiteral("<t xml:space=\"preserve\">"));
}

} // namespace

TEST(SheetWriter, TextsReadBackExactlyWhateverCharactersTheyHold) {
    // keepBlanks is what the raw XML must show: true only where the text element carries
    // xml:space="preserve". Every case, whatever it holds, must still read back exactly and never
    // as a number.
    const struct {
        QString text;
        bool keepBlanks;
        const char* why;
    } cases[] = {
        {QStringLiteral("ООО \"Загар & Ко\" <филиал> 'юг'"), false, "XML's own characters"},
        {QStringLiteral("  отступ"), true, "leading blanks"},
        {QStringLiteral("хвост "), true, "a trailing blank"},
        {QStringLiteral("две\nстроки"), true, "a line break"},
        {QStringLiteral("a\tb"), true, "a tab"},
        {QStringLiteral("перевод\r\nстроки"), true, "a carriage return, which XML turns into a line feed"},
        {QStringLiteral("звонок") + QChar(0x07) + QChar(0x1F), false, "control characters XML cannot hold"},
        {QStringLiteral("_x0041_ и _x_"), false, "a text that looks like the spreadsheet's escape"},
        // Looks like the escape only together with the escape of the character after it.
        {QStringLiteral("code _x0041\r"), true, "escape-like text before a carriage return"},
        {QStringLiteral("_x00e9") + QChar(0x01) + QStringLiteral("x"), false,
         "escape-like text before a control character"},
        {QStringLiteral("_x0041") + QChar(0xFFFE) + QStringLiteral("_x0042") + QChar(0xFFFF), false,
         "escape-like text before the non-characters"},
        {QStringLiteral("__x0041__x0042___x005F_"), false, "escape-like texts between underscores"},
        {QStringLiteral("_x004\r_x_x00411"), false, "texts that fall short of the escape"},
        {QString::fromUtf8("солнце \u2600 и \U0001F31E"), false, "characters beyond the basic plane"},
    };
    // Sheet names go through the same escape, in an attribute.
    const QStringList sheetNames{QStringLiteral("Отчёт \"А&Б\""), QStringLiteral("_x0041_ и _x0042"),
                                 QStringLiteral("__x005F__x0041")};
    QTemporaryDir dir;
    SheetWriter sheet;
    // The first name, with quotes and an ampersand, goes on the sheet that is already there; the
    // other two become sheets 2 and 3 below.
    sheet.nameSheet(sheetNames[0]);
    int row = 1;
    for (const auto& c : cases)
        sheet.setValue(row++, 1, c.text);
    // The values were all set on sheet 1 before these sheets were added, so every case lands in
    // sheet 1.
    for (const QString& name : sheetNames.mid(1))
        sheet.addSheet(name);
    // Sheet 1 is made current again before the save.
    sheet.selectSheet(1);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("t.xlsx"));
    sheet.saveAs(path);
    XlsxReader r;
    ASSERT_TRUE(r.load(path)) << r.error().toStdString();
    EXPECT_EQ(r.sheetNames(), sheetNames);
    // The first worksheet's XML is read as stored in the archive, for keepsBlanks to look at the
    // text elements.
    const QString xml = XlsxReader::part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    row = 1;
    for (const auto& c : cases) {
        const QString ref = QStringLiteral("A%1").arg(row++);
        EXPECT_EQ(r.text(ref), c.text) << c.why;
        EXPECT_FALSE(r.cell(ref).number) << c.why;
        EXPECT_EQ(keepsBlanks(xml, ref), c.keepBlanks) << c.why;
    }
}

TEST(SheetWriter, WritesAnArchiveThatChecksOutWithTheSameBytesEachTime) {
    QTemporaryDir dir;
    SheetWriter sheet;
    for (int r = 1; r <= 3000; ++r) {
        sheet.setValue(r, 1, QStringLiteral("строка %1").arg(r));
        // r * 7 % 1000 gives whole numbers from 0 to 999 in column B, so the sheet holds numeric
        // cells as well as texts; for example, row 143 gives 1001 % 1000 = 1.
        sheet.setValue(r, 2, QString::number(r * 7 % 1000));
    }
    sheet.setBold(range(1, 1, 1, 2));
    // The second sheet is given no name here; the writer picks one.
    sheet.addSheet();
    sheet.setValue(1, 1, QStringLiteral("второй лист"));
    const QString first = QDir(dir.path()).filePath(QStringLiteral("первый.xlsx"));
    const QString second = QDir(dir.path()).filePath(QStringLiteral("второй.xlsx"));
    sheet.saveAs(first);
    sheet.saveAs(second);

    QProcess unzip;
    // unzip -t checks every member of the archive and lists it; this needs unzip on the PATH.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), first});
    // Waits up to 30 seconds for the check to finish.
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString report =
        QString::fromLocal8Bit(unzip.readAllStandardOutput() + unzip.readAllStandardError());
    EXPECT_EQ(unzip.exitCode(), 0) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("No errors detected"))) << report.toStdString();
    // Each part the workbook needs must appear in unzip's listing, including one worksheet per
    // sheet.
    for (const char* member : {"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                               "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                               "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"})
        EXPECT_TRUE(report.contains(QLatin1String(member))) << member;

    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Two saves of the same workbook, one after the other, must give identical bytes.
    EXPECT_TRUE(a.readAll() == b.readAll()) << "two saves of one workbook differ";
}

TEST(SheetWriter, RefusesSheetNamesTheSpreadsheetCannotShowAndWritesNothing) {
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {QString(31, QChar(u'ж')), true},
        {QString(32, QChar(u'ж')), false},
        {QStringLiteral("внутри'апостроф"), true},
        {QStringLiteral("'начало"), false},
        {QStringLiteral("конец'"), false},
        {QStringLiteral("а[б"), false},
        {QStringLiteral("а]б"), false},
        {QStringLiteral("а:б"), false},
        {QStringLiteral("а*б"), false},
        {QStringLiteral("а?б"), false},
        {QStringLiteral("а/б"), false},
        {QStringLiteral("а\\б"), false},
        {QString(), false},
    };
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("t.xlsx"));
    // The name must keep the 31-character limit, must not start or end with an apostrophe, and
    // must not contain [ ] : * ? / \. An empty name is refused as well.
    for (const auto& c : cases) {
        // A fresh writer for each case, so a refused name does not carry over into the next case.
        SheetWriter sheet;
        sheet.nameSheet(c.name);
        sheet.setValue(1, 1, QStringLiteral("x"));
        if (c.valid) {
            EXPECT_NO_THROW(sheet.saveAs(path)) << c.name.toStdString();
            // Removed so the next refused case can check that the folder is empty.
            QFile::remove(path);
            continue;
        }
        try {
            sheet.saveAs(path);
            ADD_FAILURE() << "accepted " << c.name.toStdString();
        } catch (const SheetError& e) {
            // The message quotes the refused name exactly.
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("Недопустимое имя листа \"%1\"").arg(c.name));
        }
        // Hidden files are counted too, so a left-over temporary file would fail the check.
        EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden)) << c.name.toStdString();
    }
    // Two names that differ only in case name one sheet.
    SheetWriter sheet;
    // These names differ only in letter case, and the two sheets are refused as a clash.
    sheet.nameSheet(QStringLiteral("Продажи"));
    sheet.addSheet(QStringLiteral("пРОДАЖИ"));
    EXPECT_THROW(sheet.saveAs(path), SheetError);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden));
}

TEST(SheetWriter, RefusesATextLongerThanACellHolds) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("t.xlsx"));
    SheetWriter sheet;
    // 32767 characters is the most a cell may hold, and it must be written in full.
    sheet.setValue(1, 1, QString(32767, QChar(u'ж')));
    sheet.saveAs(path);
    XlsxReader r;
    ASSERT_TRUE(r.load(path)) << r.error().toStdString();
    EXPECT_EQ(r.text(QStringLiteral("A1")), QString(32767, QChar(u'ж')));
    QFile::remove(path);

    // Row 2, column 3 is C2, the reference the error message must name.
    sheet.setValue(2, 3, QString(32768, QChar(u'ж')));
    try {
        sheet.saveAs(path);
        ADD_FAILURE() << "a text of 32 768 characters was written";
    } catch (const SheetError& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("C2"))) << e.what();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden));
}

TEST(SheetWriter, AFailedWriteKeepsTheEarlierFileAndLeavesNoPart) {
    // The process may not make files larger than a few kilobytes, as a full disk refuses writes.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("t.xlsx"));
    SheetWriter small;
    small.setValue(1, 1, QStringLiteral("прежний"));
    small.saveAs(path);
    SheetWriter large;
    for (int r = 1; r <= 20000; ++r)
        large.setValue(r, 1, QStringLiteral("строка %1").arg(r * 7919 % 100003));

    QString error;
    {
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // The cap and the signal are put back however the save ends.
        struct Restore {
            // The destructor runs when the block ends, whether saveAs returns or throws, and puts
            // back the old limit and signal handler.
            rlimit saved;
            void (*handler)(int);
            ~Restore() {
                setrlimit(RLIMIT_FSIZE, &saved);
                std::signal(SIGXFSZ, handler);
            }
        } restore{limit, std::signal(SIGXFSZ, SIG_IGN)};
        // With SIGXFSZ ignored, a write past the 16384-byte cap fails with an error instead of
        // killing the process, so the writer sees a failed write as it would on a full disk.
        limit.rlim_cur = 16384;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        try {
            large.saveAs(path);
        } catch (const SheetError& e) {
            error = QString::fromStdString(e.what());
        }
    }
    // The error message must begin with the file-write failure text, whichever write hit the cap.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не могу записать файл"))) << error.toStdString();
    // Besides the earlier report, no part file or hidden file may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.xlsx")});
    XlsxReader r;
    ASSERT_TRUE(r.load(path)) << r.error().toStdString();
    EXPECT_EQ(r.text(QStringLiteral("A1")), QStringLiteral("прежний"));
}

TEST(SheetWriter, FlushesTheFileToTheDiskBeforeItTakesItsNameAndReportsAFailedFlush) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("t.xlsx"));
    SheetWriter first;
    first.setValue(1, 1, QStringLiteral("прежний"));
    // Each flush: whether it was of the folder, and whether the report's name was there yet.
    std::vector<std::pair<bool, bool>> flushes;
    {
        // The callback sees the descriptor of each flush made during the save. It notes whether
        // that descriptor is a folder and whether the report's name exists yet, then hands the
        // flush on to the real call.
        const SyncWatch watch([&](int fd) {
            struct stat st {};
            fstat(fd, &st);
            flushes.emplace_back(S_ISDIR(st.st_mode), QFileInfo::exists(path));
            return SyncWatch::passOn(fd);
        });
        first.saveAs(path);
    }
    // Exactly two flushes are expected: the file's, while its final name is not there yet, then
    // the folder's, once the name is in place.
    const std::vector<std::pair<bool, bool>> fileThenFolder{{false, false}, {true, true}};
    EXPECT_EQ(flushes, fileThenFolder);

    // A disk that fails the flush: the save fails, the earlier report stays and no part is left.
    SheetWriter second;
    second.setValue(1, 1, QStringLiteral("новый"));
    QString error;
    {
        // Every flush in this block fails with EIO, and the save must throw.
        const SyncWatch watch([](int) {
            errno = EIO;
            return -1;
        });
        try {
            second.saveAs(path);
        } catch (const SheetError& e) {
            error = QString::fromStdString(e.what());
        }
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не могу записать файл"))) << error.toStdString();
    // After the failed flush only the earlier t.xlsx is in the folder, and it still holds its old
    // text.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.xlsx")});
    XlsxReader r;
    ASSERT_TRUE(r.load(path)) << r.error().toStdString();
    EXPECT_EQ(r.text(QStringLiteral("A1")), QStringLiteral("прежний"));
}

TEST(SheetWriter, StoresColumnWidthsAsTheSpreadsheetDoes) {
    // Characters of the default font's digits turned into the stored width (7 pixels a digit,
    // 5 pixels of padding, in 1/256 of a character).
    const struct {
        // The stored width is (round(characters * 7) + 5) / 7, kept to the 1/256 below. For
        // example, 3.2 gives 22 + 5 = 27 pixels, 27/7*256 = 987.4, so 987/256 = 3.85546875. The
        // 0.5 case, under one character, is stored as 219/256.
        double characters, stored;
    } cases[] = {{12, 12.7109375}, {5.5, 6.28515625}, {3.2, 3.85546875}, {3.8, 4.5703125}, {0.5, 0.85546875}};
    QTemporaryDir dir;
    SheetWriter sheet;
    int column = 1;
    for (const auto& c : cases)
        sheet.setColumnWidth(column++, c.characters);
    const XlsxReader r = saveAndRead(sheet, dir);
    column = 1;
    // An exact match: the stored width must be the same multiple of 1/256 as the case gives.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(r.columnWidth(column++), c.stored) << c.characters;
}
