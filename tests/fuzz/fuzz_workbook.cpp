// The workbook writer: every text and sheet name reads back exactly from the written file.
// The file is read here on its own terms (zip central directory, zlib, XML, the spreadsheet's
// "_xHHHH_" escape as spreadsheet programs decode it, which the tests' reader of workbooks
// also uses), not through the writer's code:
// - a set of sheet names is written exactly when every name is valid (1 to 31 characters, none
//   of []:*?/\ or below U+0020, no U+FFFE/U+FFFF or lone surrogate, no apostrophe at either
//   end) and no two are equal ignoring case; otherwise the save is refused with a SheetError;
// - a cell text reads back as written, except that half a surrogate pair, which is no character,
//   reads back as the replacement character U+FFFD; a cell stored as a number holds the same number as its
//   text, which is the general decimal form of that number.
#include "FuzzSupport.h"
#include "ZipParts.h"

#include "core/Decimal.h"
#include "reports/SheetWriter.h"
#include "support/XlsxReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using helvant::Decimal;
using helvant::SheetError;
using helvant::SheetWriter;

namespace {

QTemporaryDir* folder = nullptr;

QString cellName(int row, int column) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QLatin1Char(static_cast<char>('A' + (c - 1) % 26)));
    return letters + QString::number(row);
}

bool validName(const QString& name) {
    if (name.isEmpty() || name.front() == QLatin1Char('\'') || name.back() == QLatin1Char('\''))
        return false;
    int characters = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || QStringLiteral("[]:*?/\\").contains(QChar(c)))
            return false;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1].unicode() >= 0xDC00 &&
            name[i + 1].unicode() <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        ++characters;
    }
    return characters <= 31;
}

// The text with every half of a surrogate pair replaced by U+FFFD.
QString wellFormed(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return out;
}

struct StoredCell {
    QString text;
    bool number = false;
};

QHash<QString, StoredCell> readCells(const QByteArray& xml) {
    QHash<QString, StoredCell> cells;
    QXmlStreamReader x(xml);
    QString ref;
    bool number = false;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QStringLiteral("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            number = !x.attributes().hasAttribute(QStringLiteral("t"));
        } else if (x.name() == QStringLiteral("v") || x.name() == QStringLiteral("t")) {
            const bool isNumber = number && x.name() == QStringLiteral("v");
            const QString text = x.readElementText();
            cells.insert(ref, {isNumber ? text : XlsxReader::unescape(text), isNumber});
        }
    }
    FUZZ_CHECK(!x.hasError(), QStringLiteral("sheet XML: %1").arg(x.errorString()));
    return cells;
}

QString cellText(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        return fuzz::anyText(in, 40);
    case 1:
        // Typed text, where the fuzzer's own mutations and dictionary work on the characters.
        return QString::fromUtf8(in.ConsumeRandomLengthString(64));
    default: {
        // Texts that look like escapes or numbers.
        static const char* const pieces[] = {
            "_x0041_", "_x0041", "_x", "0041", "_", "\r", "\n", "\t",   "x",       "12",
            ",5",      "-",      "0",  " ",    "&", "<",  "\"", "\x01", "_x005F_", "\xEF\xBF\xBE"};
        QString s;
        const int n = in.ConsumeIntegralInRange<int>(1, 8);
        for (int i = 0; i < n; ++i)
            s += QString::fromUtf8(pieces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(pieces) - 1)]);
        return s;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    // Memory-backed when there is such a folder: the file is written and read once per input.
    const QString shm = QStringLiteral("/dev/shm");
    folder = QFileInfo(shm).isWritable() ? new QTemporaryDir(shm + QStringLiteral("/helvant-fuzz-XXXXXX"))
                                         : new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    SheetWriter book;
    book.open();
    const int sheets = in.ConsumeIntegralInRange<int>(1, 3);
    QStringList names;
    std::vector<std::map<std::pair<int, int>, QString>> written(static_cast<std::size_t>(sheets));
    for (int s = 0; s < sheets; ++s) {
        QString name = in.ConsumeBool() ? fuzz::anyText(in, 34) : QStringLiteral("Лист %1").arg(s + 1);
        if (s == 0)
            book.nameSheet(name);
        else
            book.addSheet(name);
        // A sheet added without a name gets "ЛистN"; the first sheet keeps the name it is given.
        if (s > 0 && name.isEmpty())
            name = QStringLiteral("Лист%1").arg(s + 1);
        names << name;
        const int cells = in.ConsumeIntegralInRange<int>(0, 6);
        for (int i = 0; i < cells; ++i) {
            const int row = in.ConsumeIntegralInRange<int>(1, 30);
            const int column = in.ConsumeIntegralInRange<int>(1, 30);
            const QString text = cellText(in);
            book.setValue(row, column, text);
            written[static_cast<std::size_t>(s)][{row, column}] = text;
        }
    }

    bool valid = true;
    for (qsizetype i = 0; i < names.size(); ++i) {
        valid = valid && validName(names[i]);
        for (qsizetype j = 0; j < i; ++j)
            valid = valid && names[i].compare(names[j], Qt::CaseInsensitive) != 0;
    }
    const QString path = QDir(folder->path()).filePath(QStringLiteral("book.xlsx"));
    try {
        book.saveAs(path);
    } catch (const SheetError& e) {
        FUZZ_CHECK(!valid, QStringLiteral("refused: %1; names %2")
                               .arg(QString::fromUtf8(e.what()), fuzz::codes(names.join(u'|'))));
        return 0;
    }
    FUZZ_CHECK(valid, QStringLiteral("written with names %1").arg(fuzz::codes(names.join(u'|'))));

    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), path);
    const auto parts = fuzz::zipParts(file.readAll());
    FUZZ_CHECK(parts.contains(QStringLiteral("xl/workbook.xml")), QStringLiteral("no workbook part"));

    QStringList readNames;
    QXmlStreamReader wb(parts.value(QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == QStringLiteral("sheet"))
            readNames << XlsxReader::unescape(wb.attributes().value(QStringLiteral("name")).toString());
    }
    FUZZ_CHECK(readNames == names,
               QStringLiteral("names %1 read back as %2")
                   .arg(fuzz::codes(names.join(u'|')), fuzz::codes(readNames.join(u'|'))));

    for (int s = 0; s < sheets; ++s) {
        const QString member = QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1);
        FUZZ_CHECK(parts.contains(member), member);
        const auto cells = readCells(parts.value(member));
        for (const auto& [at, text] : written[static_cast<std::size_t>(s)]) {
            const QString ref = cellName(at.first, at.second);
            if (text.isEmpty())
                continue;
            FUZZ_CHECK(cells.contains(ref), QStringLiteral("%1 missing").arg(ref));
            const StoredCell& c = cells.value(ref);
            if (c.number) {
                const auto written = Decimal::tryParse(text);
                const auto stored = Decimal::tryParse(c.text);
                FUZZ_CHECK(written && stored && *written == *stored && written->toText() == text,
                           QStringLiteral("%1: %2 stored as the number %3").arg(ref, text, c.text));
            } else {
                FUZZ_CHECK(c.text == wellFormed(text), QStringLiteral("%1: %2 read back as %3")
                                                           .arg(ref, fuzz::codes(text), fuzz::codes(c.text)));
            }
        }
    }
    return 0;
}
