#include "core/DeliveredContent.h"
#include "core/Params.h"
#include "core/SharedTables.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/ValueText.h"

namespace helvant::DeliveredContent {

namespace {

void insert(Database& db, const QString& table, const QStringList& fields, const QVariantList& values) {
    QStringList cols;
    QStringList marks;
    for (const QString& f : fields) {
        cols << Schema::quote(f);
        marks << QStringLiteral("?");
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(Schema::quote(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
}

constexpr int kBeds = kMaxBeds;

} // namespace

void write(Database& db) {
    const Date today = db.clock().today();
    const QString todayText = today.text();
    const QString now = ValueText::dateTimeText(db.clock().now());

    QStringList paramKeys{ParamKey::bedCount,     ParamKey::currency,       ParamKey::scannerPort,
                          ParamKey::scannerSpeed, ParamKey::seniorPassword, ParamKey::masterCode};
    for (const QString& key : ParamKey::reservable)
        paramKeys << key;
    // No scanner port: the machine's first serial port is the first one the board search tries,
    // and the scanner stays unconnected until its port is chosen in the settings.
    insert(db, ParamKey::table, paramKeys,
           {QStringLiteral("9"), QStringLiteral("рубли"), QString(), QStringLiteral("38400"), QString(),
            QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")});

    for (int bed = 1; bed <= kBeds; ++bed) {
        insert(db, QStringLiteral("Настойки соляриев"),
               {QStringLiteral("№"), QStringLiteral("Название"), QStringLiteral("Тип солярия"),
                QStringLiteral("Лампы"), QStringLiteral("Ресурс ламп"),
                QStringLiteral("Время работы ламп мин"), QStringLiteral("Время работы ламп"),
                QStringLiteral("Осталось"), QStringLiteral("Дата замены ламп"),
                QStringLiteral("Предполагаемая дата замены"), QStringLiteral("Время работы солярия мин"),
                QStringLiteral("Время работы солярия")},
               {bed, QStringLiteral("Солярий №%1").arg(bed), QStringLiteral("Вертикальный"), QString(),
                QStringLiteral("800"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("800"),
                todayText, QString(), QStringLiteral("0"), QStringLiteral("0")});
        insert(db, QStringLiteral("Солярии"),
               {QStringLiteral("№"), QStringLiteral("Цена минуты"), QStringLiteral("Скидка"),
                QStringLiteral("СкидкаС"), QStringLiteral("СкидкаДо"), QStringLiteral("СкидкаЦена")},
               {bed, QStringLiteral("15"), ValueText::no, QStringLiteral("9:00"), QStringLiteral("12:00"),
                QStringLiteral("10")});
        insert(db, QStringLiteral("ИнформацияДляСброса"),
               {QStringLiteral("№"), QStringLiteral("Клиент"), QStringLiteral("Дата"),
                QStringLiteral("Продажа"), QStringLiteral("Сумма"), QStringLiteral("Минуты")},
               {bed, QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    }

    insert(db, QStringLiteral("Контактные данные"),
           {QStringLiteral("Кто"), QStringLiteral("Телефон"), QStringLiteral("Адрес")},
           {QStringLiteral("Дилер"), QString(), QString()});
    insert(db, QStringLiteral("Список групп товаров"), {QStringLiteral("Название_группы")},
           {QStringLiteral("Абонементы")});
    insert(db, QStringLiteral("СписокКонтрСумм"), {QStringLiteral("сумма")}, {QStringLiteral("0")});

    insert(db, ClientTable::name,
           {ClientTable::number, ClientTable::surname, ClientTable::firstName, ClientTable::patronymic,
            ClientTable::phone, ClientTable::birthDate, ClientTable::email, ClientTable::pass,
            ClientTable::card, ClientTable::discount, ClientTable::spent, ClientTable::added},
           {ClientTable::anonymousClient, QStringLiteral("Клиент"), QString(), QString(), QString(),
            QString(), QString(), QString(), QString(), QString(), QStringLiteral("0"), now});

    QStringList journalFields{JournalTable::date, JournalTable::time};
    for (int bed = 1; bed <= kBeds; ++bed)
        journalFields << Schema::journalBedField(bed);
    for (const QString& slot : Schema::journalSlotTimes()) {
        QVariantList values{todayText, slot};
        for (int bed = 1; bed <= kBeds; ++bed)
            values << QString();
        insert(db, JournalTable::name, journalFields, values);
    }
}

} // namespace helvant::DeliveredContent
