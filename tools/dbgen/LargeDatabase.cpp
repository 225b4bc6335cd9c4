/*
 * Fills a database with bulk, reproducible test rows. fillLargeDatabase writes clients, sales with
 * their lines, the bed journal and passes; fillShopAndStaff writes goods groups, goods,
 * administrators, the work log and goods movements. Each table gets one INSERT built by prepare
 * and executed row by row through run. run throws DataError on the first failure, before the
 * function's commit is reached. Fixed-seed generators, with dates counted back from the database
 * clock's today, give the same sizes the same rows apart from time stamps. After commit, each
 * function calls touchAll.
 */
#include "LargeDatabase.h"

#include "admin/Administrators.h"
#include "admin/WorkLog.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "core/SaleTables.h"
#include "core/Schema.h"
#include "core/SharedTables.h"
#include "core/ValueText.h"
#include "passes/PassTables.h"
#include "shop/GoodsMovements.h"
#include "shop/ShopTables.h"

#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <random>

namespace helvant {

namespace {

// The order of the fields fixes the ? positions that run binds by index, so every value list must
// follow it. Table and field names go through Schema::quote.
QSqlQuery prepare(Database& db, const QString& table, const QStringList& fields) {
    QStringList cols, marks;
    for (const QString& f : fields) {
        cols << Schema::quote(f);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db.connection());
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(Schema::quote(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
        throw DataError(q.lastError().text());
    return q;
}

void run(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw DataError(q.lastError().text());
}

// Name pools drawn with rng() % size, shared by clients and administrators.
const std::array<const char*, 12> kSurnames{"Иванова",  "Петрова", "Сидорова", "Кузнецова",
                                            "Смирнова", "Попова",  "Васильев", "Соколов",
                                            "Михайлов", "Новиков", "Фёдорова", "Морозова"};
const std::array<const char*, 10> kNames{"Анна",    "Мария",   "Елена",   "Ольга",   "Ирина",
                                         "Дмитрий", "Алексей", "Наталья", "Татьяна", "Юлия"};
const std::array<const char*, 8> kPatronymics{"Петровна", "Ивановна", "Сергеевна",  "Андреевна",
                                              "Олегович", "Павлович", "Викторовна", "Юрьевна"};

} // namespace

void fillLargeDatabase(Database& db, const LargeDatabaseSize& size) {
    // Every value comes from this one generator in a fixed order, so adding or removing a draw
    // anywhere changes every later row.
    std::mt19937 rng(20261216);
    const Date today = db.clock().today();
    const QString now = ValueText::dateTimeText(db.clock().now());

    Transaction tx(db);
    {
        QSqlQuery q = prepare(db, ClientTable::name,
                              {ClientTable::surname, ClientTable::firstName, ClientTable::patronymic,
                               ClientTable::phone, ClientTable::pass, ClientTable::card,
                               ClientTable::discount, ClientTable::spent, ClientTable::added});
        // Each client gets a unique card number, 5000000+i. Every seventh client also gets a pass
        // number, 100000+i, and every eleventh a discount of 5; client 0 gets both.
        for (int i = 0; i < size.clients; ++i) {
            // A number suffix keeps surnames varied enough for prefix searches to narrow.
            const QString surname =
                QString::fromUtf8(kSurnames[rng() % kSurnames.size()]) + QString::number(rng() % 100);
            run(q, {surname, QString::fromUtf8(kNames[rng() % kNames.size()]),
                    QString::fromUtf8(kPatronymics[rng() % kPatronymics.size()]),
                    QStringLiteral("+7 7%1").arg(rng() % 1000000000),
                    i % 7 == 0 ? QString::number(100000 + i) : QString(), QString::number(5000000 + i),
                    i % 11 == 0 ? QStringLiteral("5") : QString(), QString::number(rng() % 50000), now});
        }
    }
    {
        QSqlQuery sales =
            prepare(db, SaleTables::sales,
                    {SaleTables::number, SaleTables::date, SaleTables::time, SaleTables::clientNumber,
                     SaleTables::client, SaleTables::total, SaleTables::discount, SaleTables::fromPass,
                     SaleTables::payment, SaleTables::admin});
        QSqlQuery lines = prepare(db, SaleTables::lines,
                                  {SaleTables::number, SaleTables::date, SaleTables::time, SaleTables::code,
                                   SaleTables::itemName, SaleTables::quantity, SaleTables::price,
                                   SaleTables::discounted, SaleTables::sum, SaleTables::note});
        // At least one day, so that with journalDays 0 all sales still fall on today.
        const int days = std::max(1, size.journalDays);
        const Decimal minutePrice = Decimal::parse(QStringLiteral("15"));
        const Decimal goodsPrice = Decimal::parse(QStringLiteral("350,5"));
        int linesLeft = size.saleLines;
        // The sales spread evenly over the days, numbered from 1 each day as posting numbers them.
        int dayIndex = -1;
        int numberInDay = 0;
        for (int s = 0; s < size.sales; ++s) {
            // The day index is proportional, computed in 64 bits so s × days cannot overflow. For
            // example, 10 sales over 4 days fall on days 0,0,0,1,1,2,2,2,3,3, and each change of
            // day restarts numberInDay at 1.
            const int day = static_cast<int>(static_cast<qint64>(s) * days / size.sales);
            numberInDay = day == dayIndex ? numberInDay + 1 : 1;
            dayIndex = day;
            // Index days−1 is today, so the sales run up to and including today.
            const QString date = today.addDays(-(days - 1) + dayIndex).text();
            const QString number = QString::number(numberInDay);
            // The hour (8–19) follows numberInDay modulo 12, and the minutes follow s modulo 60.
            const QString time =
                QStringLiteral(" %1:%2:00").arg(8 + numberInDay % 12).arg(s % 60, 2, 10, QLatin1Char('0'));
            const int client = 1 + static_cast<int>(rng() % static_cast<unsigned>(std::max(1, size.clients)));
            // Every tenth sale has a discount on its minutes, every fourth is paid by card,
            // every fiftieth has a line with a note (a return or a cancellation).
            const bool discounted = s % 10 == 0;
            const int minutes = 5 + s % 16;
            const Decimal sessionPrice =
                discounted ? minutePrice * Decimal::parse(QStringLiteral("0,95")) : minutePrice;
            const int salesLeft = size.sales - s;
            // The spread is recomputed from what is left: 25 lines over 10 sales give
            // 2,2,2,2,2,3,3,3,3,3. With fewer lines than sales, each sale still gets one line
            // while any remain, and the last sales get none and a zero total.
            const int n = std::max(1, linesLeft / salesLeft);
            QList<QVariantList> saleLines;
            Decimal total;
            for (int k = 0; k < n && linesLeft > 0; ++k, --linesLeft) {
                const bool session = k == 0;
                // The first line is the session: minutes times the minute price, truncated to
                // kopecks. A discounted 7-minute sale has a price of 15×0.95 = 14.25 and a sum of
                // 99.75. The other lines are goods at a fixed price.
                const Decimal sum = session ? (sessionPrice * minutes).truncateToKopecks() : goodsPrice;
                total += sum;
                saleLines.append({number, date, time, session ? SaleTables::sessionCode : QString::number(k),
                                  session ? QStringLiteral("Загар в солярии №%1").arg(1 + s % kMaxBeds)
                                          : QStringLiteral("Крем"),
                                  session ? QString::number(minutes) : QStringLiteral("1"),
                                  (session ? minutePrice : goodsPrice).toText(),
                                  session && discounted ? sessionPrice.toText() : QStringLiteral("-"),
                                  sum.toText(),
                                  s % 50 == 0 && k == n - 1 ? QStringLiteral("Возврат товара") : QString()});
            }
            // The sale's total is the sum of the lines computed above, and its values follow the
            // field order passed to prepare.
            run(sales, {number, date, time, QString::number(client), QStringLiteral("%1. Клиент").arg(client),
                        total.toText(), discounted ? QStringLiteral("5") : QStringLiteral("0"),
                        // Every fifth sale also takes minutes from the client's pass.
                        s % 5 == 0 ? QString::number(5 + s % 11) : QStringLiteral("0"),
                        s % 4 == 0 ? QStringLiteral("Безнал") : QStringLiteral("Наличные"),
                        QStringLiteral("Старший администратор")});
            for (const QVariantList& line : saleLines)
                run(lines, line);
        }
    }
    {
        QStringList fields{JournalTable::date, JournalTable::time};
        for (int bed = 1; bed <= kMaxBeds; ++bed)
            fields << Schema::journalBedField(bed);
        QSqlQuery q = prepare(db, JournalTable::name, fields);
        const QStringList times = Schema::journalSlotTimes();
        // One row per slot time for each of the journalDays days before today, oldest first; today
        // gets no rows. Each bed cell is filled about one time in five.
        for (int d = size.journalDays; d >= 1; --d) {
            const QString date = today.addDays(-d).text();
            for (const QString& t : times) {
                QVariantList values{date, t};
                for (int bed = 1; bed <= 16; ++bed)
                    values << (rng() % 5 == 0 ? QStringLiteral("%1. Клиент").arg(rng() % 1000) : QString());
                run(q, values);
            }
        }
    }
    {
        // A generator of its own, so the records above do not depend on the passes.
        std::mt19937 passRng(20261217);
        QSqlQuery q = prepare(db, PassTables::passes,
                              {PassTables::passNumber, PassTables::passClient, PassTables::passType,
                               PassTables::passName, PassTables::passMinutes, PassTables::passLeft,
                               PassTables::passBeds, PassTables::passIssued, PassTables::passLastDay});
        // No more passes than clients.
        const int passes = std::min(size.passes, size.clients);
        const int days = std::max(1, size.journalDays);
        for (int k = 0; k < passes; ++k) {
            // Issue dates spread over the same days as the sales, with the last one falling on
            // today at the latest.
            const Date issued =
                today.addDays(-(days - 1) + static_cast<int>(static_cast<qint64>(k) * days / passes));
            const int months = 1 + static_cast<int>(passRng() % 12);
            const Date lastDay = issued.addMonths(months);
            const int minutes = 50 * (1 + static_cast<int>(passRng() % 4));
            // Most passes of the past were used up; some burnt with minutes left.
            const bool over = lastDay < today;
            // Four in five expired passes are empty; the rest keep 0..minutes, as current passes
            // do. The extra draw is made only for expired passes, so the later passes depend on
            // today's date as well as on the seed.
            const int left = over && passRng() % 5 != 0
                                 ? 0
                                 : static_cast<int>(passRng() % static_cast<unsigned>(minutes + 1));
            const int client =
                1 + static_cast<int>(passRng() % static_cast<unsigned>(std::max(1, size.clients)));
            run(q, {QString::number(200000 + k), QStringLiteral("%1. Клиент").arg(client),
                    QString::number(1 + months % 4), QStringLiteral("Абонемент %1 минут").arg(minutes),
                    QString::number(minutes), QString::number(left), QStringLiteral("1,2,3,4,5,6,7,8"),
                    issued.text(), lastDay.text()});
        }
    }
    tx.commit();
    db.touchAll();
}

void fillShopAndStaff(Database& db, const ShopAndStaffSize& size) {
    // Uses its own seed, independent of fillLargeDatabase.
    std::mt19937 rng(20261218);
    const Date today = db.clock().today();
    // Clamped to 1 for the modulo draws and the date cycling below, which would otherwise take a
    // modulo by zero.
    const int days = std::max(1, size.days);
    const int groups = std::max(1, size.groups);

    Transaction tx(db);
    {
        QSqlQuery q = prepare(db, ShopTables::groups, {ShopTables::Groups::name});
        for (int g = 1; g <= groups; ++g)
            run(q, {QStringLiteral("Группа %1").arg(g)});
    }
    {
        namespace G = ShopTables::Goods;
        QSqlQuery q = prepare(db, ShopTables::goods,
                              {G::group, G::name, G::price, G::inStock, G::sold, G::takesDiscount, G::barcode,
                               G::byPiece, G::added});
        // Goods take the same group names inserted just above, and their added dates cycle over
        // the last days.
        for (int i = 0; i < size.goods; ++i)
            run(q,
                {QStringLiteral("Группа %1").arg(1 + static_cast<int>(rng() % static_cast<unsigned>(groups))),
                 QStringLiteral("Товар %1").arg(i + 1), QStringLiteral("%1,5").arg(50 + rng() % 2000),
                 QString::number(rng() % 100), QString::number(rng() % 1000),
                 i % 3 == 0 ? ValueText::no : ValueText::yes, QString::number(4600000000000LL + i),
                 i % 5 == 0 ? ValueText::no : ValueText::yes, today.addDays(-(i % days)).text()});
    }
    {
        namespace A = Administrators;
        QSqlQuery q = prepare(db, A::kTable,
                              {A::kLogin, A::kPassword, A::kSurname, A::kFirstName, A::kPatronymic, A::kPhone,
                               A::kAdded, A::kDaysWorked, A::kHoursWorked, A::kMinutesWorked, A::kInUse});
        // Logins admin1..adminN are the ones the work log and movements refer to; every sixth
        // administrator is marked not in use.
        for (int i = 1; i <= size.administrators; ++i)
            run(q, {QStringLiteral("admin%1").arg(i), QStringLiteral("$argon2id$v=19$bench"),
                    QString::fromUtf8(kSurnames[rng() % kSurnames.size()]),
                    QString::fromUtf8(kNames[rng() % kNames.size()]),
                    QString::fromUtf8(kPatronymics[rng() % kPatronymics.size()]),
                    QStringLiteral("+7 7%1").arg(rng() % 1000000000), today.addDays(-days + i).text(),
                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                    i % 6 == 0 ? ValueText::no : ValueText::yes});
    }
    {
        namespace W = WorkLog;
        namespace M = ShopTables::Movements;
        QSqlQuery work =
            prepare(db, W::kTable, {W::kLogin, W::kDateIn, W::kTimeIn, W::kDateOut, W::kTimeOut});
        QSqlQuery moves = prepare(db, ShopTables::movements,
                                  {M::date, M::time, M::code, M::name, M::action, M::quantity, M::admin});
        // Index 0, the sale, is used for most movements.
        const QString actions[] = {GoodsMovements::sale, GoodsMovements::bringIn, GoodsMovements::writeOff,
                                   GoodsMovements::recount};
        // Clamped so the draws and k % admins below never take a modulo by zero.
        const int admins = std::max(1, size.administrators);
        const int goods = std::max(1, size.goods);
        for (int d = 0; d < days; ++d) {
            const QString date = today.addDays(-(days - 1) + d).text();
            for (int k = 0; k < size.workLogPerDay; ++k) {
                // Shifts start every four hours from 8:00 and end at 55 minutes past the hour
                // three hours later: 8:00–11:55, then 12:00–15:55.
                const int hour = 8 + k * 4;
                run(work, {QStringLiteral("admin%1").arg(
                               1 + static_cast<int>(rng() % static_cast<unsigned>(admins))),
                           date, QStringLiteral(" %1:00:00").arg(hour), date,
                           QStringLiteral(" %1:55:00").arg(hour + 3)});
            }
            for (int k = 0; k < size.movementsPerDay; ++k) {
                const int code = 1 + static_cast<int>(rng() % static_cast<unsigned>(goods));
                run(moves,
                    {date, QStringLiteral(" %1:%2:00").arg(9 + k % 12).arg(k % 60, 2, 10, QLatin1Char('0')),
                     QString::number(code), QStringLiteral("Товар %1").arg(code),
                     actions[k % 4 == 0 ? 1 + (k / 4) % 3 : 0], QString::number(1 + rng() % 5),
                     QStringLiteral("admin%1").arg(1 + k % admins)});
            }
        }
    }
    // Nothing is committed until every table has been written.
    tx.commit();
    db.touchAll();
}

} // namespace helvant
