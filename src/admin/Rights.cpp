#include "admin/Rights.h"

#include "core/Params.h"

namespace helvant::Rights {

namespace {

std::array<QString, kCount> readKeys(Params& params) {
    std::array<QString, kCount> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = params.read(keys()[i]);
    return values;
}

} // namespace

const std::array<QString, kCount>& keys() {
    return ParamKey::reservable;
}

const std::array<QString, kCount>& texts() {
    static const std::array<QString, kCount> t{QStringLiteral("удаление записей из журнала"),
                                               QStringLiteral("назначить скидку"),
                                               QStringLiteral("удаление клиентов"),
                                               QStringLiteral("изменение информации о клиенте"),
                                               QStringLiteral("настройки программы"),
                                               QStringLiteral("магазин>>склад"),
                                               QStringLiteral("создание отчетов")};
    return t;
}

Flags openFunctions(bool seniorUnlocked, const QString& pass, const std::array<QString, kCount>& keyValues) {
    Flags open{};
    for (std::size_t i = 0; i < open.size(); ++i)
        open[i] = seniorUnlocked || pass.isEmpty() || Params::isRightOpen(keyValues[i]);
    return open;
}

Flags openFunctions(bool seniorUnlocked, Params& params) {
    return openFunctions(seniorUnlocked, params.read(ParamKey::seniorPassword), readKeys(params));
}

Flags reserved(Params& params) {
    const auto values = readKeys(params);
    Flags checked{};
    for (std::size_t i = 0; i < checked.size(); ++i)
        checked[i] = !Params::isRightOpen(values[i]);
    return checked;
}

void keepSettingsReserved(Flags& checked) {
    checked[kSettings] = true;
}

void storeReserved(Params& params, const Flags& checked) {
    Flags stored = checked;
    keepSettingsReserved(stored);
    QList<QPair<QString, QString>> fields;
    for (std::size_t i = 0; i < stored.size(); ++i)
        fields.append({keys()[i], stored[i] ? QStringLiteral("1") : QStringLiteral("0")});
    params.write(fields);
}

} // namespace helvant::Rights
