/*
 * Fills a new database with its first rows through Schema::insertRow: the settings record, the
 * dealer contact, the anonymous client, and one journal row per slot time for today. Then comes
 * whatever each schema part delivers. The core rows go in before any part's deliver callback runs.
 */
#include "core/DeliveredContent.h"
#include "core/Params.h"
#include "core/SharedTables.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/ValueText.h"

namespace helvant::DeliveredContent {

void write(Database& db) {
    const Date today = db.clock().today();
    const QString todayText = today.text();
    const QString now = ValueText::dateTimeText(db.clock().now());

    // Values pair with keys by position. The first six keys take "9", "рубли", empty, "38400",
    // empty and empty, and each key from ParamKey::reservable takes one of the values after them,
    // so both lists must grow together.
    QStringList paramKeys{ParamKey::bedCount,     ParamKey::currency,       ParamKey::scannerPort,
                          ParamKey::scannerSpeed, ParamKey::seniorPassword, ParamKey::masterCode};
    for (const QString& key : ParamKey::reservable)
        paramKeys << key;
    // No scanner port: the machine's first serial port is the first one the board search tries,
    // and the scanner stays unconnected until its port is chosen in the settings.
    Schema::insertRow(db, ParamKey::table, paramKeys,
                      {QStringLiteral("9"), QStringLiteral("рубли"), QString(), QStringLiteral("38400"),
                       QString(), QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                       QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")});

    Schema::insertRow(db, ContactsTable::name,
                      {ContactsTable::who, ContactsTable::phone, ContactsTable::address},
                      {ContactsTable::dealer, QString(), QString()});

    Schema::insertRow(
        db, ClientTable::name,
        {ClientTable::number, ClientTable::surname, ClientTable::firstName, ClientTable::patronymic,
         ClientTable::phone, ClientTable::birthDate, ClientTable::email, ClientTable::pass, ClientTable::card,
         ClientTable::discount, ClientTable::spent, ClientTable::added},
        {ClientTable::anonymousClient, QStringLiteral("Клиент"), QString(), QString(), QString(), QString(),
         QString(), QString(), QString(), QString(), QStringLiteral("0"), now});

    QStringList journalFields{JournalTable::date, JournalTable::time};
    for (int bed = 1; bed <= kMaxBeds; ++bed)
        journalFields << Schema::journalBedField(bed);
    // Each journal row is dated today, holds one slot time and leaves every bed column, up to
    // kMaxBeds, empty.
    for (const QString& slot : Schema::journalSlotTimes()) {
        QVariantList values{todayText, slot};
        for (int bed = 1; bed <= kMaxBeds; ++bed)
            values << QString();
        Schema::insertRow(db, JournalTable::name, journalFields, values);
    }

    // Parts without a deliver callback add nothing; the others run in the order Schema::parts()
    // lists them.
    for (const SchemaPart& part : Schema::parts())
        if (part.deliver)
            part.deliver(db);
}

} // namespace helvant::DeliveredContent
