#include "core/Schema.h"

namespace helvant::Schema {

namespace {

FieldDef t(const char* name) {
    return FieldDef{QString::fromUtf8(name), false};
}
FieldDef n(const char* name) {
    return FieldDef{QString::fromUtf8(name), true};
}

std::vector<FieldDef> journalFields() {
    std::vector<FieldDef> f{t("Дата"), t("Время")};
    for (int bed = 1; bed <= 16; ++bed)
        f.push_back(FieldDef{journalBedField(bed), false});
    return f;
}

std::vector<TableDef> buildTables() {
    return {
        {QStringLiteral("Клиенты"),
         {n("№"), t("Фамилия"), t("Имя"), t("Отчество"), t("Телефон"), t("Др"), t("email"), t("№_абон"),
          t("№_Карты"), t("Скидка"), t("Потрачено"), t("Добавлен")},
         true},
        {QStringLiteral("Журнал"), journalFields(), false},
        {QStringLiteral("ИнформацияДляСброса"),
         {n("№"), t("Клиент"), t("Дата"), t("Продажа"), t("Сумма"), t("Минуты")},
         false},
        {QStringLiteral("params"),
         {t("colsol"), t("refield1"), t("n_com2"), t("baud2"), t("pass"), t("mcod"), t("N4"), t("N12"),
          t("N3"), t("B4"), t("N15"), t("N13"), t("N18")},
         false},
        {QStringLiteral("ДвижениеТоваров"),
         {t("Дата"), t("Время"), t("Код"), t("Наименование"), t("Действие"), t("Количество"),
          t("Администратор")},
         false},
        {QStringLiteral("Абонементы"),
         {t("№Абонемента"), t("Клиент"), t("№Типа"), t("Название абонемента"), t("КоличествоМинут"),
          t("Остаток"), t("Солярий"), t("Дата выдачи"), t("ДействуетДо")},
         false},
        {QStringLiteral("История действий"), {t("Время"), t("Действие")}, false},
        {QStringLiteral("РаботаАдминистраторов"),
         {t("Логин"), t("ДатаВход"), t("ВремяВход"), t("ДатаВыход"), t("ВремяВыход")},
         false},
        {QStringLiteral("Контактные данные"), {t("Кто"), t("Телефон"), t("Адрес")}, false},
        {QStringLiteral("Продажа"),
         {t("Код"), t("Наименование"), t("Количество"), t("Цена"), t("Со_скидкой"), t("Соскидкой"),
          t("Сумма")},
         false},
        {QStringLiteral("Список групп товаров"), {t("Название_группы")}, false},
        {QStringLiteral("Список товаров"),
         {n("Код"), t("Название_группы"), t("Наименование"), t("Цена"), t("В_наличии"), t("Продано"),
          t("Со_скидкой"), t("ШтрихКод"), t("ШтучныйТовар"), t("Добавлен")},
         true},
        {QStringLiteral("Продажи"),
         {t("№Продажи"), t("Дата"), t("Время"), t("№Клиента"), t("Клиент"), t("Итог"), t("Скидка"),
          t("СписаноСАб"), t("СпособОплаты"), t("Администратор")},
         false},
        {QStringLiteral("СоставПродаж"),
         {t("№Продажи"), t("Дата"), t("Время"), t("Код"), t("Наименование"), t("Количество"), t("Цена"),
          t("СоСкидкой"), t("Сумма"), t("Примечание")},
         false},
        {QStringLiteral("Копия Список товаров"),
         {t("Код"), t("Название_группы"), t("Наименование"), t("Название абонемента"), t("КоличествоМинут"),
          t("Солярий"), t("ВремяДействия"), t("№_Типа"), t("ШтрихКод"), t("Цена"), t("Со_скидкой"),
          t("ШтучныйТовар"), t("Добавлен"), t("В_наличии")},
         false},
        {QStringLiteral("ПродажаАб"),
         {t("№Абонемента"), t("Клиент"), t("№Типа"), t("Название абонемента"), t("КоличествоМинут"),
          t("Остаток"), t("Солярий"), t("Дата выдачи"), t("ДействуетДо"), t("Код")},
         false},
        {QStringLiteral("Настойки соляриев"),
         {n("№"), t("Название"), t("Тип солярия"), t("Лампы"), t("Ресурс ламп"), t("Время работы ламп мин"),
          t("Время работы ламп"), t("Осталось"), t("Дата замены ламп"), t("Предполагаемая дата замены"),
          t("Время работы солярия мин"), t("Время работы солярия")},
         false},
        {QStringLiteral("Типы абонементов"),
         {t("№_Типа"), t("Название абонемента"), t("КоличествоМинут"), t("Цена"), t("Солярий"),
          t("ВремяДействия"), t("Выдано, шт"), t("Используется"), t("refield1")},
         false},
        {QStringLiteral("Администраторы"),
         {n("№ Адм"), t("Логин"), t("Пароль"), t("Фамилия"), t("Имя"), t("Отчество"), t("Телефон"),
          t("Дата добавления"), t("Отработано дней"), t("Отработано часов"), t("Отработано минут"),
          t("Используется")},
         true},
        {QStringLiteral("СписокКонтрСумм"), {t("сумма")}, false},
        {QStringLiteral("СписокИнтервалов"), {t("от"), t("до"), t("скидка")}, false},
        {QStringLiteral("Солярии"),
         {n("№"), t("Цена минуты"), t("Скидка"), t("СкидкаС"), t("СкидкаДо"), t("СкидкаЦена")},
         false},
    };
}

} // namespace

int currentVersion() {
    return 2;
}

const std::vector<TableDef>& tables() {
    static const std::vector<TableDef> all = buildTables();
    return all;
}

const TableDef* find(const QString& tableName) {
    for (const auto& def : tables())
        if (def.name == tableName)
            return &def;
    return nullptr;
}

QString quote(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString journalBedField(int bed) {
    return QStringLiteral("Солярий №%1").arg(bed);
}

QStringList journalSlotTimes() {
    QStringList times;
    for (int minutes = 7 * 60; minutes <= 20 * 60 + 40; minutes += 20)
        times << QStringLiteral("%1:%2")
                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return times;
}

} // namespace helvant::Schema
