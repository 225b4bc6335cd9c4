// The client list's quick search on a real database file:
// - the SQL it makes never depends on the text typed, only on its kind (empty, beginning with
//   a digit or not, a whole number or not): the text only ever travels as a bound value;
// - the clients it lists are exactly those a plain reading of the rule picks from all rows:
//   a text beginning with a digit finds the client of that number and the passes beginning
//   with it; any other text finds surnames, first names and patronymics beginning with it;
//   letter case is ignored, character by character, in every alphabet.
#include "FuzzSupport.h"

#include "clients/ClientRegistry.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/Schema.h"
#include "core/SharedTables.h"
#include "core/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <set>

using namespace helvant;
namespace C = helvant::ClientTable;

namespace {

struct Client {
    qint64 number = 0;
    QString surname, firstName, patronymic, pass;
};

// Names and passes that stress the rule: both alphabets and their cases, ё, letters whose case
// folding is special, characters outside the basic plane, and the pattern characters of SQL.
const char* const kSurnames[] = {"Иванова",
                                 "иванов",
                                 "ЁЛКИНА",
                                 "елкин",
                                 "Straße",
                                 "STRASSE",
                                 "ſam",
                                 "\u212Aelvin",
                                 "kelvin",
                                 "İstanbul",
                                 "istanbul",
                                 "O'Brien",
                                 "100%",
                                 "a_b",
                                 "a%b",
                                 "*star",
                                 "",
                                 "\U0001F600smile",
                                 "\U00010400deseret",
                                 "\U00010428deseret",
                                 "Ωmega",
                                 "ωmega",
                                 "ΣΊΣΥΦΟΣ",
                                 "σίσυφος"};
const char* const kPasses[] = {"123", "1234", "0012", "12A", "", "12a", "\u0663\u0661", "99"};

struct Fixture {
    Fixture() {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("base1.db"));
        db = std::make_unique<Database>(path, clock);
        Table t(*db, C::name);
        int i = 0;
        for (const char* surname : kSurnames) {
            t.insert();
            t.setField(C::surname, QString::fromUtf8(surname));
            t.setField(C::firstName, QString::fromUtf8(kSurnames[(i + 5) % std::size(kSurnames)]));
            t.setField(C::patronymic, QString::fromUtf8(kSurnames[(i + 11) % std::size(kSurnames)]));
            t.setField(C::pass, QString::fromUtf8(kPasses[i % std::size(kPasses)]));
            t.post();
            ++i;
        }
        for (t.first(); !t.eof(); t.next())
            all.push_back({t.fieldInt(C::number), t.field(C::surname), t.field(C::firstName),
                           t.field(C::patronymic), t.field(C::pass)});
        def = Schema::find(C::name);
    }
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0))};
    std::unique_ptr<Database> db;
    std::vector<Client> all;
    const TableDef* def = nullptr;
};

Fixture* fixture = nullptr;

bool startsWithIgnoringCase(const QString& value, const QString& prefix) {
    const QList<uint> v = value.toUcs4();
    const QList<uint> p = prefix.toUcs4();
    if (p.size() > v.size())
        return false;
    for (qsizetype i = 0; i < p.size(); ++i)
        if (QChar::toCaseFolded(static_cast<char32_t>(v[i])) !=
            QChar::toCaseFolded(static_cast<char32_t>(p[i])))
            return false;
    return true;
}

std::optional<qint64> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return t.toLongLong();
}

std::set<qint64> expectedRows(const QString& text) {
    std::set<qint64> rows;
    const bool digit = !text.isEmpty() && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
    const auto number = digit ? wholeNumber(text) : std::nullopt;
    for (const Client& c : fixture->all) {
        bool match;
        if (text.isEmpty())
            match = true;
        else if (digit)
            match = (number && c.number == *number) || startsWithIgnoringCase(c.pass, text);
        else
            match = startsWithIgnoringCase(c.surname, text) || startsWithIgnoringCase(c.firstName, text) ||
                    startsWithIgnoringCase(c.patronymic, text);
        if (match)
            rows.insert(c.number);
    }
    return rows;
}

QString sqlOf(const QString& text) {
    QVariantList values;
    return ClientRegistry::quickSearchFilter(text).toSql(*fixture->def, fixture->db->dialect(), values);
}

// Valid code points only: a name is stored and typed as text, never as a lone surrogate.
QString typedText(FuzzedDataProvider& in) {
    QString s;
    if (in.ConsumeBool() && !fixture->all.empty()) {
        // Most often a piece of a stored value, its letter case changed here and there.
        const Client& c = fixture->all[in.ConsumeIntegralInRange<std::size_t>(0, fixture->all.size() - 1)];
        const QString& from = in.ConsumeBool() ? c.surname : c.pass;
        const QList<uint> cps = from.toUcs4();
        const auto n = in.ConsumeIntegralInRange<qsizetype>(0, cps.size());
        for (qsizetype i = 0; i < n; ++i) {
            const char32_t cp = cps[i];
            const int change = in.ConsumeIntegralInRange<int>(0, 2);
            const char32_t changed = change == 1 ? QChar::toUpper(cp) : change == 2 ? QChar::toLower(cp) : cp;
            s += QString::fromUcs4(&changed, 1);
        }
    }
    const int extra = in.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < extra; ++i) {
        char32_t cp = in.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF);
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        s += QString::fromUcs4(&cp, 1);
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    // The client list is all this target reads: the shared tables are enough.
    Schema::install({});
    fixture = new Fixture;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const QString text = typedText(in);

    // The SQL is one of those of the text's kind: a prefix an index can read as a range, or any
    // other, tested row by row, with or without a client number; the text itself is always a
    // bound value.
    static const QString kindSql[] = {sqlOf(QString()),
                                      sqlOf(QStringLiteral("1")),
                                      sqlOf(QStringLiteral("1 ")),
                                      sqlOf(QStringLiteral("1x")),
                                      sqlOf(QString(19, QLatin1Char('1'))),
                                      sqlOf(QStringLiteral("а")),
                                      sqlOf(QStringLiteral("!"))};
    const QString sql = sqlOf(text);
    FUZZ_CHECK(std::find(std::begin(kindSql), std::end(kindSql), sql) != std::end(kindSql),
               QStringLiteral("the SQL for %1 is its own: %2").arg(fuzz::codes(text), sql));

    Table clients(*fixture->db, C::name);
    ClientRegistry::quickSearch(clients, text);
    std::set<qint64> listed;
    for (clients.first(); !clients.eof(); clients.next())
        listed.insert(clients.fieldInt(C::number));
    const std::set<qint64> expected = expectedRows(text);
    if (listed != expected) {
        QString l, e;
        for (qint64 n : listed)
            l += QString::number(n) + QLatin1Char(' ');
        for (qint64 n : expected)
            e += QString::number(n) + QLatin1Char(' ');
        FUZZ_CHECK(listed == expected,
                   QStringLiteral("for %1 listed [%2], expected [%3]").arg(fuzz::codes(text), l, e));
    }
    return 0;
}
