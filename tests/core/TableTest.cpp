#include "core/Table.h"

#include "core/SqlDialect.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include "core/Schema.h"
#include "core/SqlDialect.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace helvant;

namespace {

const QString kClients = QStringLiteral("Клиенты");
const QString kNo = QStringLiteral("№");
const QString kSurname = QStringLiteral("Фамилия");

void addClient(Table& t, const QString& surname, const QString& name = QString()) {
    t.insert();
    t.setField(kSurname, surname);
    t.setField(QStringLiteral("Имя"), name);
    t.post();
}

QStringList surnames(Table& t) {
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field(kSurname);
    return out;
}

// Each case runs on the embedded file and on a PostgreSQL database.
class TableTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { clients = std::make_unique<Table>(*tmp.db, kClients); }
    TempDatabase tmp{GetParam()};
    std::unique_ptr<Table> clients;
};

} // namespace

TEST_P(TableTest, FiltersTreatQuotesAndWildcardsAsLiterals) {
    for (const char* s : {"О'Нил", "100%", "a_b", "ab", "a*b", "aXb", "Иванова"})
        addClient(*clients, QString::fromUtf8(s));
    struct Case {
        Filter filter;
        QStringList expected;
    };
    const Case cases[] = {
        {Filter::equal(kSurname, QStringLiteral("О'Нил")), {QStringLiteral("О'Нил")}},
        {Filter::startsWith(kSurname, QStringLiteral("о'")), {QStringLiteral("О'Нил")}},
        {Filter::startsWith(kSurname, QStringLiteral("100%")), {QStringLiteral("100%")}},
        {Filter::startsWith(kSurname, QStringLiteral("a_")), {QStringLiteral("a_b")}},
        {Filter::like(kSurname, QStringLiteral("a*b")), {QStringLiteral("a*b")}},
        {Filter::like(kSurname, QStringLiteral("a**")), {QStringLiteral("a*b")}},
        {Filter::equal(kSurname, QStringLiteral("' OR '1'='1")), {}},
        {Filter::like(kSurname, QStringLiteral("ИВАНОВА")), {QStringLiteral("Иванова")}},
    };
    for (const auto& c : cases) {
        clients->setFilter(c.filter);
        EXPECT_EQ(surnames(*clients), c.expected) << c.expected.join(QLatin1Char('|')).toStdString();
    }
}

// A stock or an amount is text; compared as a number, "0,0" is 0 and "10" is above "9", and the
// exponent form of older versions is the number it writes.
TEST_P(TableTest, NumberFiltersCompareStoredTextsAsNumbers) {
    const QString kDiscount = QStringLiteral("Скидка");
    for (const char* s : {"2,5", "0", "0,0", "-1", "10", "9", "", "abc", " 7 ", "1,2,3", "1E+1", "1E-6"}) {
        addClient(*clients, QString::fromUtf8(s));
        clients->edit();
        clients->setField(kDiscount, QString::fromUtf8(s));
        clients->post();
    }
    clients->setSort(kNo);
    const struct {
        Filter filter;
        QStringList expected;
    } cases[] = {
        {Filter::compareNumber(kDiscount, Filter::Op::Greater, QStringLiteral("0")),
         {QStringLiteral("2,5"), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral(" 7 "),
          QStringLiteral("1E+1"), QStringLiteral("1E-6")}},
        {Filter::compareNumber(kDiscount, Filter::Op::Equal, QStringLiteral("0")),
         {QStringLiteral("0"), QStringLiteral("0,0")}},
        {Filter::compareNumber(kDiscount, Filter::Op::Less, QStringLiteral("2,5")),
         {QStringLiteral("0"), QStringLiteral("0,0"), QStringLiteral("-1"), QStringLiteral("1E-6")}},
        {Filter::compareNumber(kDiscount, Filter::Op::GreaterOrEqual, QStringLiteral("9,5")),
         {QStringLiteral("10"), QStringLiteral("1E+1")}},
    };
    for (const auto& c : cases) {
        clients->setFilter(c.filter);
        EXPECT_EQ(surnames(*clients), c.expected) << c.expected.join(QLatin1Char('|')).toStdString();
    }
}

TEST_P(TableTest, PrefixMatchIgnoresLetterCaseInBothAlphabets) {
    // Names at the edges of the alphabetical ranges a name prefix is read from: Е beside Ё, the
    // last letters of both alphabets and the letters beyond them, a Kazakh letter after А.
    for (const char* s : {"Иванова", "иваненко", "ИВЛЕВ",      "Ёлкин",   "ёжиков",   "Smith",  "smirnov",
                          "Петров",  "Еленина",  "Яковлева",   "ящикова", "Ђорђевић", "Zubova", "zz",
                          "ªbc",     "Әлиева",   "Анна-Мария", "Ан",      "О'Нил",    "9 рота", "Ян Ли"})
        addClient(*clients, QString::fromUtf8(s));
    clients->setSort(kSurname);
    struct Case {
        const char* prefix;
        int expected;
    };
    const Case cases[] = {{"ив", 3},  {"ИВАН", 2}, {"ё", 2},     {"Ё", 2},   {"е", 1},       {"SM", 2},
                          {"smi", 2}, {"", 22},    {"Я", 3},     {"яко", 1}, {"ян ", 1},     {"z", 2},
                          {"Z", 2},   {"а", 2},    {"анна-", 1}, {"о'", 1},  {"9", 1},       {"9 ", 1},
                          {"ә", 1},   {"ђ", 1},    {"ª", 1},     {"ЯЯ", 0},  {"Ивановаа", 0}};
    for (const auto& c : cases) {
        clients->setFilter(Filter::startsWith(kSurname, QString::fromUtf8(c.prefix)));
        EXPECT_EQ(clients->recordCount(), c.expected) << c.prefix;
    }
    // Pass numbers are texts: a prefix of digits matches their first digits only.
    const QString pass = QStringLiteral("№_абон");
    for (const char* number : {"1009", "1010", "10", "2", "19", "100"}) {
        clients->insert();
        clients->setField(pass, QString::fromUtf8(number));
        clients->post();
    }
    const Case passCases[] = {{"10", 4}, {"100", 2}, {"1009", 1}, {"19", 1}, {"9", 0}, {"1", 5}};
    for (const auto& c : passCases) {
        clients->setFilter(Filter::startsWith(pass, QString::fromUtf8(c.prefix)));
        EXPECT_EQ(clients->recordCount(), c.expected) << c.prefix;
    }
    clients->setFilter(Filter::anyOf({Filter::startsWith(kSurname, QStringLiteral("пет")),
                                      Filter::startsWith(QStringLiteral("Имя"), QStringLiteral("пет"))}));
    EXPECT_EQ(surnames(*clients), QStringList{QStringLiteral("Петров")});
}

// A prefix of a name is read from the alphabetical index of its field, not by reading every client.
TEST(Table, ANamePrefixIsReadFromTheNameIndexes) {
    TempDatabase tmp;
    const TableDef* def = Schema::find(kClients);
    ASSERT_NE(def, nullptr);
    const auto planOf = [&](const Filter& filter) {
        QVariantList values;
        const QString where = filter.toSql(*def, tmp.db->dialect(), values);
        QSqlQuery q(tmp.db->connection());
        EXPECT_TRUE(
            q.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM \"Клиенты\" WHERE ") + where));
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList plan;
        while (q.next())
            plan << q.value(3).toString();
        return plan.join(QLatin1Char('\n'));
    };
    const QString names =
        planOf(Filter::anyOf({Filter::startsWith(kSurname, QStringLiteral("Ив")),
                              Filter::startsWith(QStringLiteral("Имя"), QStringLiteral("Ив")),
                              Filter::startsWith(QStringLiteral("Отчество"), QStringLiteral("Ив"))}));
    for (const char* index : {"ix_clients_az_Фамилия", "ix_clients_az_Имя", "ix_clients_az_Отчество"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(index))) << names.toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("SCAN"))) << names.toStdString();
    // A number typed into the quick search: the client's number or the start of a pass number.
    const QString number =
        planOf(Filter::anyOf({Filter::equal(kNo, QStringLiteral("10007")),
                              Filter::startsWith(QStringLiteral("№_абон"), QStringLiteral("10007"))}));
    EXPECT_TRUE(number.contains(QStringLiteral("ix_10"))) << number.toStdString();
    EXPECT_FALSE(number.contains(QStringLiteral("SCAN"))) << number.toStdString();
}

// A search text that begins with U+0000 is no empty search: the names left empty don't match it.
TEST_P(TableTest, AQuickSearchBeginningWithU0000MatchesNoEmptyField) {
    addClient(*clients, QStringLiteral("Иванова"));
    addClient(*clients, QStringLiteral("Петрова"), QStringLiteral("Анна"));
    const QString name = QStringLiteral("Имя");
    for (const QString& prefix : {QString(QChar(0)), QChar(0) + QStringLiteral("а")}) {
        clients->setFilter(Filter::startsWith(name, prefix));
        EXPECT_EQ(clients->recordCount(), 0) << prefix.size();
        clients->setFilter(
            Filter::anyOf({Filter::startsWith(kSurname, prefix), Filter::startsWith(name, prefix)}));
        EXPECT_EQ(clients->recordCount(), 0) << prefix.size();
    }
    clients->setFilter(Filter::startsWith(name, QString()));
    EXPECT_EQ(clients->recordCount(), 3);
}

// Pasted text often begins with U+FEFF; a byte-order mark, or U+FFFE, at the start of a text is
// stored, found and read back as it is, whether written by a cursor or by a statement.
TEST_P(TableTest, TextsBeginningWithAByteOrderMarkArriveExactly) {
    const QChar bom(0xFEFF);
    const QChar swapped(0xFFFE);
    const QStringList texts{bom + QStringLiteral("Иванова"), swapped + QStringLiteral("Петрова"),
                            QString(bom), QString(bom) + bom + QStringLiteral("Ёлкина"),
                            QStringLiteral("Сидорова") + bom};
    for (const QString& text : texts)
        addClient(*clients, text);
    const QString name = QStringLiteral("Имя");
    for (const QString& text : texts) {
        const std::string what = text.toUtf8().toHex().toStdString();
        for (const Filter& found : {Filter::equal(kSurname, text), Filter::like(kSurname, text.toUpper())}) {
            clients->setFilter(found);
            EXPECT_EQ(surnames(*clients), QStringList{text}) << what;
        }
        clients->setFilter(Filter::startsWith(kSurname, text.toUpper()));
        EXPECT_EQ(surnames(*clients),
                  texts.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(text),
                                                  QRegularExpression::CaseInsensitiveOption)))
            << what;
        tmp.db->exec(QStringLiteral("UPDATE \"Клиенты\" SET \"Имя\" = ? WHERE \"Фамилия\" = ?"),
                     {text, text});
        clients->setFilter(Filter::equal(name, text));
        ASSERT_EQ(clients->recordCount(), 1) << what;
        clients->first();
        EXPECT_EQ(clients->field(name), text) << what;
    }
}

TEST_P(TableTest, NumbersSortAndCompareAsNumbersAndAreNeverReused) {
    for (int i = 0; i < 11; ++i)
        addClient(*clients, QStringLiteral("К%1").arg(i));
    clients->setSort(kNo);
    QList<qint64> numbers;
    for (clients->first(); !clients->eof(); clients->next())
        numbers << clients->fieldInt(kNo);
    ASSERT_EQ(numbers.size(), 12);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(numbers.back(), 12);

    // A text that is no number matches no number, whatever the comparison.
    for (const Filter& f :
         {Filter::equal(kNo, QStringLiteral("abc")), Filter::less(kNo, QStringLiteral("abc")),
          Filter::greater(kNo, QStringLiteral("")), Filter::equal(kNo, QStringLiteral("1,5"))}) {
        clients->setFilter(f);
        EXPECT_EQ(clients->recordCount(), 0);
    }
    clients->setFilter(Filter::lessOrEqual(kNo, QStringLiteral("9")));
    EXPECT_EQ(clients->recordCount(), 9); // "10".."12" are above 9 as numbers

    ASSERT_TRUE(clients->locate(kNo, QStringLiteral("9")));
    clients->remove();
    clients->clearFilter();
    ASSERT_TRUE(clients->locate(kNo, QStringLiteral("12")));
    clients->remove();
    addClient(*clients, QStringLiteral("Новый"));
    EXPECT_EQ(clients->fieldInt(kNo), 13); // the current record after posting is the new one
}

TEST_P(TableTest, CursorsOnOneTableSeeEachOthersPostedChanges) {
    Table other(*tmp.db, kClients);
    other.first();
    EXPECT_EQ(other.recordCount(), 1);

    addClient(*clients, QStringLiteral("Иванова"));
    EXPECT_EQ(other.recordCount(), 2);
    ASSERT_TRUE(other.locate(kSurname, QStringLiteral("Иванова")));

    clients->edit();
    clients->setField(kSurname, QStringLiteral("Петрова"));
    EXPECT_EQ(other.field(kSurname), QStringLiteral("Иванова")); // not posted yet
    clients->post();
    EXPECT_EQ(other.field(kSurname), QStringLiteral("Петрова"));
    EXPECT_EQ(other.recordNumber(), 2);

    clients->remove();
    EXPECT_EQ(other.recordCount(), 1);
}

TEST_P(TableTest, NamesSortInTheRussianAlphabetIgnoringLetterCase) {
    for (const char* s : {"яковлева", "Ёлкина", "Жукова", "абрамова", "Ельцова", "Елкина", "Smith"})
        addClient(*clients, QString::fromUtf8(s));
    // Russian names first, then Latin ones, as the Russian alphabetical order has it.
    const QStringList alphabetical{QStringLiteral("абрамова"), QStringLiteral("Елкина"),
                                   QStringLiteral("Ёлкина"),   QStringLiteral("Ельцова"),
                                   QStringLiteral("Жукова"),   QStringLiteral("Клиент"),
                                   QStringLiteral("яковлева"), QStringLiteral("Smith")};
    clients->setSort(kSurname);
    EXPECT_EQ(surnames(*clients), alphabetical);
    // A filtered list is sorted by the same rule.
    clients->setFilter(Filter::greater(kNo, QStringLiteral("0")));
    EXPECT_EQ(surnames(*clients), alphabetical);
}

TEST_P(TableTest, AChangeToARecordDeletedElsewhereFails) {
    const QString number = QStringLiteral("№Продажи");
    Table sales(*tmp.db, QStringLiteral("Продажи"));
    sales.insert();
    sales.setField(number, QStringLiteral("7"));
    sales.post();
    ASSERT_TRUE(sales.locate(number, QStringLiteral("7")));
    {
        // Another program on the same database.
        Database other(tmp.location(), tmp.clock);
        other.exec(QStringLiteral("DELETE FROM \"Продажи\""));
    }
    // Where rows carry a version the edit is refused at once, naming the other station.
    const bool versioned = !tmp.db->dialect().rowVersion().isEmpty();
    try {
        sales.edit();
        sales.setField(number, QStringLiteral("8"));
        sales.post();
        FAIL() << "a change that reached no record was taken as stored";
    } catch (const DataError& e) {
        EXPECT_EQ(e.text(), versioned ? Table::deletedElsewhere
                                      : QStringLiteral("Таблица \"Продажи\": запись не найдена"));
    }
    EXPECT_EQ(sales.state(), Table::State::Browse);
    sales.first();
    EXPECT_TRUE(sales.eof());
}

TEST_P(TableTest, WalkLocateAndEditingStates) {
    for (const char* s : {"Б", "В", "А"})
        addClient(*clients, QString::fromUtf8(s));
    clients->setSort(kSurname);
    EXPECT_EQ(surnames(*clients), (QStringList{QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"),
                                               QStringLiteral("Клиент")}));
    EXPECT_TRUE(clients->locate(kSurname, QStringLiteral("в")) == false); // exact is case-sensitive
    EXPECT_TRUE(clients->locate(kSurname, QStringLiteral("в"), Table::Match::Prefix));
    EXPECT_EQ(clients->recordNumber(), 3);
    EXPECT_FALSE(clients->locate(kSurname, QStringLiteral("Я")));
    EXPECT_EQ(clients->recordNumber(), 3); // a failed locate stays put

    clients->edit();
    clients->setField(kSurname, QStringLiteral("Я"));
    EXPECT_EQ(clients->field(kSurname), QStringLiteral("Я"));
    clients->cancel();
    EXPECT_EQ(clients->field(kSurname), QStringLiteral("В"));

    EXPECT_THROW(clients->setField(kSurname, QStringLiteral("x")), DataError); // not editing
    clients->setFilter(Filter::equal(kSurname, QStringLiteral("нет")));
    clients->first();
    EXPECT_TRUE(clients->eof());
    EXPECT_EQ(clients->recordNumber(), 0);
    EXPECT_THROW(clients->field(kSurname), DataError);
}

TEST_P(TableTest, ErrorsNameTheTableAndField) {
    try {
        Table missing(*tmp.db, QStringLiteral("Нет такой"));
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Таблица \"Нет такой\" не найдена в базе данных"));
    }
    clients->first();
    try {
        clients->field(QStringLiteral("Возраст"));
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Поле \"Возраст\" не найдено в таблице \"Клиенты\""));
    }
    EXPECT_THROW(clients->setFilter(Filter::equal(QStringLiteral("Возраст"), QStringLiteral("1"))),
                 DataError);
    try {
        clients->fieldInt(kSurname);
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.text(), QStringLiteral(
                                "Поле \"Фамилия\" таблицы \"Клиенты\": \"Клиент\" не является целым числом"));
    }
}

TEST_P(TableTest, ValuesComeBackAsTheSameText) {
    const QStringList texts{QStringLiteral("0012"), QStringLiteral(" 9:05:03"), QStringLiteral("652,5"),
                            QStringLiteral("05.03.2026 9:05:03"), QString()};
    Table lines(*tmp.db, QStringLiteral("СоставПродаж"));
    for (const QString& v : texts) {
        lines.insert();
        lines.setField(QStringLiteral("Сумма"), v);
        lines.post();
        EXPECT_EQ(lines.field(QStringLiteral("Сумма")), v);
    }
    // Reading many rows goes across pages of the cursor.
    Table sales(*tmp.db, QStringLiteral("Продажи"));
    {
        Transaction tx(*tmp.db);
        for (int i = 1; i <= 300; ++i) {
            sales.insert();
            sales.setField(QStringLiteral("№Продажи"), QString::number(i));
            sales.post();
        }
        tx.commit();
    }
    int expected = 1;
    bool inOrder = true;
    for (sales.first(); !sales.eof(); sales.next())
        inOrder = inOrder && sales.fieldInt(QStringLiteral("№Продажи")) == expected++;
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, 301);
}

// A long list is read a page at a time. Every way of reaching a record (walking either way, a
// position far off, locating it, staying on it after the list changed) agrees with one whole
// walk, wherever page boundaries, runs of equal sort keys and empty keys fall.
TEST_P(TableTest, ALongListReadsTheSameRecordsWhicheverWayItIsReached) {
    // Four runs of about a hundred equal surnames (one of them empty) cross every page boundary.
    const QStringList surnameOf{QStringLiteral("Б"), QStringLiteral("а"), QString(), QStringLiteral("В")};
    constexpr int kAdded = 403;
    {
        Transaction tx(*tmp.db);
        for (int i = 0; i < kAdded; ++i) {
            const QString& surname = surnameOf[i % 4];
            tmp.db->exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES (?)"),
                         {surname.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(surname)});
        }
        tx.commit();
    }
    // Client 1 is the anonymous "Клиент"; client i + 2 has surnameOf[i % 4].
    const auto surnameOfClient = [&](int number) {
        return number == 1 ? QStringLiteral("Клиент") : surnameOf[(number - 2) % 4];
    };
    // Each engine puts the empty keys where its own ORDER BY does: first on the file, last on a server.
    const int emptyRank = GetParam() == Engine::Sqlite ? -1 : 4;
    const auto rank = [&](int number) {
        const QString s = surnameOfClient(number);
        return s.isNull() ? emptyRank
                          : QStringList{QStringLiteral("а"), QStringLiteral("Б"), QStringLiteral("В"),
                                        QStringLiteral("Клиент")}
                                .indexOf(s);
    };

    struct Case {
        QString sort;
        Filter filter;
        int from; // the lowest number the filter lists
    };
    const Case cases[] = {
        {kSurname, Filter(), 1},
        {kSurname, Filter::greater(kNo, QStringLiteral("50")), 51},
        {QString(), Filter::greater(kNo, QStringLiteral("50")), 51},
    };
    for (const Case& c : cases) {
        const std::string what = "sorted by '" + c.sort.toStdString() + "' from " + std::to_string(c.from);
        QList<qint64> expected;
        for (int n = c.from; n <= kAdded + 1; ++n)
            expected << n;
        if (!c.sort.isEmpty())
            std::stable_sort(expected.begin(), expected.end(),
                             [&](qint64 a, qint64 b) { return rank(int(a)) < rank(int(b)); });
        const int count = static_cast<int>(expected.size());
        const auto open = [&] {
            auto t = std::make_unique<Table>(*tmp.db, kClients);
            t->setSort(c.sort);
            t->setFilter(c.filter);
            return t;
        };

        auto forward = open();
        QList<qint64> walked;
        for (forward->first(); !forward->eof(); forward->next())
            walked << forward->fieldInt(kNo);
        EXPECT_EQ(walked, expected) << what;

        auto backward = open();
        QList<qint64> back;
        for (backward->last(); !backward->eof(); backward->prior()) {
            back.prepend(backward->fieldInt(kNo));
            if (backward->recordNumber() == 1)
                break;
        }
        EXPECT_EQ(back, expected) << what;

        auto jumps = open();
        ASSERT_EQ(jumps->recordCount(), count) << what;
        for (const int n : {count, 1, count / 2, 129, 128, 257, count - 128, 256}) {
            EXPECT_EQ(jumps->fieldAt(n, kNo).toLongLong(), expected[n - 1]) << what << " at " << n;
            jumps->moveTo(n);
            EXPECT_EQ(jumps->fieldInt(kNo), expected[n - 1]) << what << " moved to " << n;
        }

        // Counted a slice of the table at a time, as a grid counts on: what is counted so far is
        // listed and read as the whole walk read it, and the count comes to the whole; the rest
        // counted at once after a part of it comes to the same number.
        for (const int slice : {37, 128}) {
            auto sliced = open();
            int soFar = 0;
            int slices = 0;
            while (!sliced->countFinished()) {
                const int counted = sliced->countFurther(slice);
                ASSERT_GE(counted, soFar) << what << " in slices of " << slice;
                ASSERT_LE(counted, count) << what << " in slices of " << slice;
                if (counted > 0) {
                    EXPECT_EQ(sliced->fieldAt(counted, kNo).toLongLong(), expected[counted - 1]) << what;
                }
                soFar = counted;
                ASSERT_LT(++slices, 100) << what << " never finishes counting";
            }
            EXPECT_EQ(soFar, count) << what << " in slices of " << slice;
            EXPECT_GT(slices, 2) << what;
            auto rest = open();
            rest->countFurther(slice);
            EXPECT_FALSE(rest->countFinished()) << what;
            EXPECT_EQ(rest->recordCount(), count) << what;
        }

        // Located on a new cursor, and on one that has counted its list already.
        auto located = open();
        for (Table* t : {located.get(), jumps.get()})
            for (const int i : {count - 1, 0, count / 2, 130, count - 2, 2}) {
                ASSERT_TRUE(t->locate(kNo, QString::number(expected[i]))) << what;
                EXPECT_EQ(t->recordNumber(), i + 1) << what << " locating " << expected[i];
            }
    }

    // A record added before the current one in the list moves it one place on, and the cursor
    // stays on it.
    auto current = std::make_unique<Table>(*tmp.db, kClients);
    current->setSort(kSurname);
    ASSERT_TRUE(current->locate(kSurname, QStringLiteral("В")));
    const int place = current->recordNumber();
    const qint64 number = current->fieldInt(kNo);
    addClient(*clients, QStringLiteral("а"));
    EXPECT_EQ(current->fieldInt(kNo), number);
    EXPECT_EQ(current->recordNumber(), place + 1);
    EXPECT_EQ(current->recordCount(), kAdded + 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, TableTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName());

// A refused change names what failed and where before the driver's own words.
TEST(Table, ARefusedChangeNamesTheOperationAndTheTableBeforeTheDriversText) {
    TempDatabase tmp;
    tmp.db->exec(QStringLiteral("CREATE TRIGGER refuse_groups BEFORE INSERT ON \"Список групп товаров\" "
                                "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    tmp.db->exec(QStringLiteral("CREATE TRIGGER keep_groups BEFORE DELETE ON \"Список групп товаров\" "
                                "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    Table groups(*tmp.db, QStringLiteral("Список групп товаров"));
    const int before = groups.recordCount();

    groups.insert();
    groups.setField(QStringLiteral("Название_группы"), QStringLiteral("Кремы"));
    try {
        groups.post();
        FAIL() << "the insert was refused";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.text().startsWith(
            QStringLiteral("Не удалось сохранить запись в таблице \"Список групп товаров\".\n")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("refused by test")));
    }
    groups.cancel();

    groups.first();
    try {
        groups.remove();
        FAIL() << "the delete was refused";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.text().startsWith(
            QStringLiteral("Не удалось удалить записи из таблицы \"Список групп товаров\".\n")))
            << e.text().toStdString();
    }
    groups.refresh();
    EXPECT_EQ(groups.recordCount(), before);
}
