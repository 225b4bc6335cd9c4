#include "passes/PassCatalogue.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant::PassCatalogue {

void rebuild(Database& db) {
    Table catalogue(db, QStringLiteral("Копия Список товаров"));
    Table types(db, QStringLiteral("Типы абонементов"));
    const QString now = ValueText::dateTimeText(db.clock().now());

    Transaction tx(db);
    catalogue.removeAll();
    for (types.first(); !types.eof(); types.next()) {
        const QString number = types.field(QStringLiteral("№_Типа"));
        const QString name = types.field(QStringLiteral("Название абонемента"));
        const QString minutes = types.field(QStringLiteral("КоличествоМинут"));
        const QString beds = types.field(QStringLiteral("Солярий"));
        catalogue.insert();
        catalogue.setField(QStringLiteral("Код"), QStringLiteral("A") + number);
        catalogue.setField(QStringLiteral("Название_группы"), QStringLiteral("Абонементы"));
        catalogue.setField(QStringLiteral("Наименование"),
                           QStringLiteral("%1. %2 (%3 мин, солярии %4)").arg(number, name, minutes, beds));
        catalogue.setField(QStringLiteral("Название абонемента"), number + QStringLiteral(". ") + name);
        catalogue.setField(QStringLiteral("КоличествоМинут"), minutes);
        catalogue.setField(QStringLiteral("Солярий"), beds);
        catalogue.setField(QStringLiteral("ВремяДействия"), types.field(QStringLiteral("ВремяДействия")));
        catalogue.setField(QStringLiteral("№_Типа"), number);
        catalogue.setField(QStringLiteral("ШтрихКод"), QString());
        catalogue.setField(QStringLiteral("Цена"), types.field(QStringLiteral("Цена")));
        catalogue.setField(QStringLiteral("Со_скидкой"), types.field(QStringLiteral("refield1")));
        catalogue.setField(QStringLiteral("ШтучныйТовар"), ValueText::yes);
        catalogue.setField(QStringLiteral("Добавлен"), now);
        catalogue.setField(QStringLiteral("В_наличии"), QStringLiteral("-"));
        catalogue.post();
    }
    tx.commit();
}

} // namespace helvant::PassCatalogue
