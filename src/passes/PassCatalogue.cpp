#include "passes/PassCatalogue.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "passes/PassTables.h"

namespace helvant::PassCatalogue {

void rebuild(Database& db) {
    Table catalogue(db, QStringLiteral("Копия Список товаров"));
    Table types(db, PassTables::types);
    // A suspended type is not sold.
    types.setFilter(Filter::equal(PassTables::typeInUse, ValueText::yes));
    const QString now = ValueText::dateTimeText(db.clock().now());

    Transaction tx(db);
    catalogue.removeAll();
    for (types.first(); !types.eof(); types.next()) {
        const QString number = types.field(PassTables::typeNumber);
        const QString name = types.field(PassTables::typeName);
        const QString minutes = types.field(PassTables::typeMinutes);
        const QString beds = types.field(PassTables::typeBeds);
        catalogue.insert();
        catalogue.setField(QStringLiteral("Код"), QStringLiteral("A") + number);
        catalogue.setField(QStringLiteral("Название_группы"), QStringLiteral("Абонементы"));
        catalogue.setField(QStringLiteral("Наименование"),
                           QStringLiteral("%1. %2 (%3 мин, солярии %4)").arg(number, name, minutes, beds));
        catalogue.setField(QStringLiteral("Название абонемента"), number + QStringLiteral(". ") + name);
        catalogue.setField(QStringLiteral("КоличествоМинут"), minutes);
        catalogue.setField(QStringLiteral("Солярий"), beds);
        catalogue.setField(QStringLiteral("ВремяДействия"), types.field(PassTables::typeMonths));
        catalogue.setField(PassTables::typeNumber, number);
        catalogue.setField(QStringLiteral("ШтрихКод"), QString());
        catalogue.setField(QStringLiteral("Цена"), types.field(PassTables::typePrice));
        catalogue.setField(QStringLiteral("Со_скидкой"), types.field(PassTables::typeDiscount));
        catalogue.setField(QStringLiteral("ШтучныйТовар"), ValueText::yes);
        catalogue.setField(QStringLiteral("Добавлен"), now);
        catalogue.setField(QStringLiteral("В_наличии"), QStringLiteral("-"));
        catalogue.post();
    }
    tx.commit();
}

} // namespace helvant::PassCatalogue
