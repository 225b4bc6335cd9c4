#include "core/AppContext.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/SharedTables.h"
#include "sales/SalePosting.h"
#include "sales/SaleState.h"

#include "PostingFixture.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <algorithm>
#include <iostream>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace helvant;

namespace {

// Each sale: one minute from the pass, one "Крем" at 100 and one "Масло" at 40.
constexpr int kLinesPerSale = 3;
constexpr int kGoodsPerSale = 2;
constexpr int kTotalPerSale = 140;
constexpr int kPassMinutes = 100000;
constexpr int kKills = 210;

class SaleCrashTest : public PostingFixture {
protected:
    // The child: prepares one sale, then posts it over and over on its own connection until it
    // is killed, a day later each time, so every stored sale has its own date and number 1.
    [[noreturn]] void postForever(int readyFd, std::int64_t client, const GoodsItem& cream,
                                  const GoodsItem& oil, qint64 storedSales) {
        try {
            Database base(data.path(), data.clock);
            InstallSettings childSettings(data.dir.path());
            AppContext child(base, data.clock, childSettings);
            child.clients.setFilter(Filter::equal(ClientTable::number, QString::number(client)));
            child.clients.first();
            SaleState posting(child);
            data.clock.set(firstDay.addDays(storedSales));
            posting.open();
            posting.start();
            posting.setMinutesText(QStringLiteral("1"));
            posting.addGoods(cream);
            posting.addGoods(oil);
            if (::write(readyFd, "r", 1) != 1)
                ::_exit(2);
            for (qint64 day = storedSales;; ++day) {
                data.clock.set(firstDay.addDays(day));
                // 'b' before a sale and 'e' after it tell the parent where the kill fell.
                if (::write(readyFd, "b", 1) != 1)
                    ::_exit(2);
                postSale(child, posting);
                if (::write(readyFd, "e", 1) != 1)
                    ::_exit(2);
            }
        } catch (...) {
        }
        ::_exit(3);
    }

    const QDateTime firstDay{QDate(2026, 12, 16), QTime(10, 0, 0)};

    static qint64 count(Database& base, const QString& sql) {
        QSqlQuery q(base.connection());
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }
    static QString text(Database& base, const QString& sql) {
        QSqlQuery q(base.connection());
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<none>");
        return q.value(0).toString();
    }

    // Every stored sale is whole, and the totals it changes agree with the number of sales.
    // Gives the number of sales.
    qint64 checkWhole(std::int64_t client, int round) {
        Database base(data.path(), data.clock);
        EXPECT_EQ(text(base, u("PRAGMA integrity_check")), u("ok")) << "round " << round;
        const qint64 n = count(base, u("SELECT count(*) FROM \"Продажи\""));
        const QString a = QString::number(client);
        EXPECT_EQ(
            count(base, u("SELECT count(*) FROM \"Продажи\" p WHERE (SELECT count(*) FROM \"СоставПродаж\" l "
                          "WHERE l.\"№Продажи\" = p.\"№Продажи\" AND l.\"Дата\" = p.\"Дата\") <> %1")
                            .arg(kLinesPerSale)),
            0)
            << "round " << round;
        EXPECT_EQ(count(base, u("SELECT count(DISTINCT \"Дата\") FROM \"Продажи\" WHERE \"№Продажи\" = '1'")),
                  n)
            << "round " << round;
        EXPECT_EQ(count(base, u("SELECT count(*) FROM \"СоставПродаж\"")), n * kLinesPerSale)
            << "round " << round;
        EXPECT_EQ(count(base, u("SELECT count(*) FROM \"ДвижениеТоваров\"")), n * kGoodsPerSale)
            << "round " << round;
        EXPECT_EQ(text(base, u("SELECT \"Продано\" FROM \"Список товаров\" WHERE \"Наименование\" = 'Крем'")),
                  n == 0 ? QString() : QString::number(n))
            << "round " << round;
        EXPECT_EQ(
            text(base, u("SELECT \"В_наличии\" FROM \"Список товаров\" WHERE \"Наименование\" = 'Масло'")),
            QString::number(10 - n))
            << "round " << round;
        EXPECT_EQ(text(base, u("SELECT \"Остаток\" FROM \"Абонементы\"")), QString::number(kPassMinutes - n))
            << "round " << round;
        EXPECT_EQ(text(base, u("SELECT \"Потрачено\" FROM \"Клиенты\" WHERE \"№\" = %1").arg(a)),
                  QString::number(n * kTotalPerSale))
            << "round " << round;
        EXPECT_EQ(
            text(base, u("SELECT \"Время работы ламп мин\" FROM \"Настойки соляриев\" WHERE \"№\" = 1")),
            QString::number(n))
            << "round " << round;
        return n;
    }
};

TEST_F(SaleCrashTest, AKilledProgramNeverLeavesHalfASale) {
    addPass("P1", "100000", "1,2,3", "31.12.2030");
    const std::int64_t client = addClient("Кравец", "", "0", "P1");
    addGoods("Кремы", "Крем", "100", false, true);
    addGoods("Кремы", "Масло", "40", false, true);
    setLampMinutes(1, "0");
    const GoodsItem cream = goodsItem("Крем");
    const GoodsItem oil = goodsItem("Масло");
    // No connection of this process stays open across a fork.
    data.db.reset();

    std::mt19937 random(20261216);
    // The kill comes at a random time within a window that widens after a round in which no sale
    // got through and narrows (to 15 ms at least) after one in which some did: a slow build (the
    // sanitizers') takes several times as long for a sale as a plain one.
    int windowUs = 15000;
    qint64 sales = 0;
    int killedWhilePosting = 0;
    for (int round = 0; round < kKills; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            postForever(ready[1], client, cream, oil, sales);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, windowUs)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        char marks[4096];
        char last = 0;
        for (ssize_t got; (got = ::read(ready[0], marks, sizeof marks)) > 0;)
            last = marks[got - 1];
        ::close(ready[0]);
        if (last == 'b')
            ++killedWhilePosting;
        ASSERT_TRUE(started) << "the child could not open the database";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

        const qint64 now = checkWhole(client, round);
        ASSERT_FALSE(HasFailure()) << "round " << round;
        ASSERT_GE(now, sales) << "a stored sale went missing";
        windowUs = now == sales ? std::min(windowUs * 3 / 2, 1000000) : std::max(windowUs * 2 / 3, 15000);
        sales = now;
    }
    // Sales went on being stored between the kills, and many kills cut a sale short.
    EXPECT_GT(sales, 10);
    EXPECT_GT(killedWhilePosting, kKills / 4);
    std::cout << sales << " sales stored, " << killedWhilePosting << " of " << kKills
              << " kills fell inside a sale\n";
}

} // namespace
