#include "core/Schema.h"

#include "core/SqlDialect.h"

namespace helvant::Schema {

namespace {

FieldDef t(const char* name) {
    return FieldDef{QString::fromUtf8(name), false, false, 1};
}
FieldDef n(const char* name) {
    return FieldDef{QString::fromUtf8(name), true, false, 1};
}
// A name an administrator reads in alphabetical order.
FieldDef a(const char* name) {
    return FieldDef{QString::fromUtf8(name), false, true, 1};
}

std::vector<FieldDef> journalFields() {
    std::vector<FieldDef> f{t("Дата"), t("Время")};
    for (int bed = 1; bed <= 16; ++bed)
        f.push_back(FieldDef{journalBedField(bed), false, false, 1});
    return f;
}

std::vector<TableDef> buildTables() {
    return {
        {QStringLiteral("Клиенты"),
         {n("№"), a("Фамилия"), a("Имя"), a("Отчество"), t("Телефон"), t("Др"), t("email"), t("№_абон"),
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
         false,
         1,
         true},
        {QStringLiteral("Список групп товаров"), {a("Название_группы")}, false},
        {QStringLiteral("Список товаров"),
         {n("Код"), a("Название_группы"), a("Наименование"), t("Цена"), t("В_наличии"), t("Продано"),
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
         {t("Код"), a("Название_группы"), a("Наименование"), a("Название абонемента"), t("КоличествоМинут"),
          t("Солярий"), t("ВремяДействия"), t("№_Типа"), t("ШтрихКод"), t("Цена"), t("Со_скидкой"),
          t("ШтучныйТовар"), t("Добавлен"), t("В_наличии")},
         false,
         1,
         true},
        {QStringLiteral("ПродажаАб"),
         {t("№Абонемента"), t("Клиент"), t("№Типа"), t("Название абонемента"), t("КоличествоМинут"),
          t("Остаток"), t("Солярий"), t("Дата выдачи"), t("ДействуетДо"), t("Код")},
         false,
         1,
         true},
        {QStringLiteral("Настойки соляриев"),
         {n("№"), t("Название"), t("Тип солярия"), t("Лампы"), t("Ресурс ламп"), t("Время работы ламп мин"),
          t("Время работы ламп"), t("Осталось"), t("Дата замены ламп"), t("Предполагаемая дата замены"),
          t("Время работы солярия мин"), t("Время работы солярия")},
         false},
        {QStringLiteral("Типы абонементов"),
         {t("№_Типа"), a("Название абонемента"), t("КоличествоМинут"), t("Цена"), t("Солярий"),
          t("ВремяДействия"), t("Выдано, шт"), t("Используется"), t("refield1")},
         false},
        {QStringLiteral("Администраторы"),
         {n("№ Адм"), a("Логин"), t("Пароль"), a("Фамилия"), a("Имя"), a("Отчество"), t("Телефон"),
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

// Every index with the version that introduced it; the names of existing indexes never change.
std::vector<IndexDef> buildIndexes() {
    auto ix = [](const char* name, const char* table, QStringList fields, int since) {
        return IndexDef{QString::fromUtf8(name), QString::fromUtf8(table), std::move(fields), since, false};
    };
    auto alpha = [](const char* name, const char* table, const QString& field, int since) {
        return IndexDef{QString::fromUtf8(name), QString::fromUtf8(table), {field}, since, true};
    };
    return {
        ix("ix_1", "Продажи", {QStringLiteral("Дата")}, 1),
        ix("ix_2", "Продажи", {QStringLiteral("№Продажи")}, 1),
        ix("ix_3", "СоставПродаж", {QStringLiteral("Дата"), QStringLiteral("№Продажи")}, 1),
        ix("ix_4", "Журнал", {QStringLiteral("Дата"), QStringLiteral("Время")}, 1),
        ix("ix_5", "ДвижениеТоваров", {QStringLiteral("Дата")}, 1),
        ix("ix_6", "РаботаАдминистраторов", {QStringLiteral("ДатаВход")}, 1),
        ix("ix_7", "Абонементы", {QStringLiteral("№Абонемента")}, 1),
        ix("ix_8", "Абонементы", {QStringLiteral("ДействуетДо")}, 1),
        ix("ix_9", "Абонементы", {QStringLiteral("Клиент")}, 1),
        ix("ix_10", "Клиенты", {QStringLiteral("№_абон")}, 1),
        ix("ix_11", "Клиенты", {QStringLiteral("№_Карты")}, 1),
        ix("ix_12", "Список товаров", {QStringLiteral("ШтрихКод")}, 1),
        ix("ix_13", "Настойки соляриев", {QStringLiteral("№")}, 1),
        ix("ix_14", "Солярии", {QStringLiteral("№")}, 1),
        ix("ix_15", "ИнформацияДляСброса", {QStringLiteral("№")}, 1),
        // The client list is sorted by any of its name columns at a click on the title.
        ix("ix_clients_Фамилия", "Клиенты", {QStringLiteral("Фамилия")}, 2),
        ix("ix_clients_Имя", "Клиенты", {QStringLiteral("Имя")}, 2),
        ix("ix_clients_Отчество", "Клиенты", {QStringLiteral("Отчество")}, 2),
        // The same in alphabetical order, which is how the list sorts them since.
        alpha("ix_clients_az_Фамилия", "Клиенты", QStringLiteral("Фамилия"), 3),
        alpha("ix_clients_az_Имя", "Клиенты", QStringLiteral("Имя"), 3),
        alpha("ix_clients_az_Отчество", "Клиенты", QStringLiteral("Отчество"), 3),
        // The goods return lists one client's sales at a click on the client.
        ix("ix_sales_client", "Продажи", {QStringLiteral("№Клиента")}, 4),
    };
}

// The version from which the alphabetical indexes are kept in the name order of today: symbols
// beyond the basic plane went between the digits and the letters before it.
constexpr int kNameOrderRevised = 5;

// What version v adds to a database of version v - 1.
void appendStep(const SchemaDef& def, int v, const SqlDialect& dialect, QStringList& out) {
    for (const auto& table : def.tables) {
        if (table.since == v) {
            out << dialect.createTable(table, v);
        } else if (table.since < v) {
            for (std::size_t i = 0; i < table.fields.size(); ++i)
                if (table.fields[i].since == v)
                    if (const QString sql = dialect.addColumn(table, i); !sql.isEmpty())
                        out << sql;
        }
    }
    for (const auto& index : def.indexes)
        if (index.since == v)
            out << dialect.createIndex(index);
    if (v == kNameOrderRevised)
        out << dialect.reorderNameIndexes();
}

} // namespace

const SchemaDef& current() {
    static const SchemaDef def{5, buildTables(), buildIndexes()};
    return def;
}

int currentVersion() {
    return current().version;
}

const std::vector<TableDef>& tables() {
    return current().tables;
}

QStringList upgradeStatements(const SchemaDef& def, int from, int to) {
    return upgradeStatements(def, from, to, SqlDialect::sqlite());
}

QStringList upgradeStatements(const SchemaDef& def, int from, int to, const SqlDialect& dialect) {
    QStringList out;
    for (int v = from + 1; v <= to; ++v)
        appendStep(def, v, dialect, out);
    return out;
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
