/*
 * Keeps the eight functions the senior administrator can reserve. The first seven each have a key
 * in Params, in ParamKey::reservable order. The eighth, restoring a backup, has no key.
 * openFunctions decides what is open now. reserved and storeReserved read and write the Settings
 * check list. In all of these, index i stands for the same function.
 */
#include "admin/Rights.h"

#include "core/Params.h"

namespace helvant::Rights {

namespace {

KeyValues readKeys(Params& params) {
    KeyValues values;
    // Reads the keys in keys() order, so values[i] belongs to function i.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = params.read(keys()[i]);
    return values;
}

} // namespace

const KeyValues& keys() {
    return ParamKey::reservable;
}

const std::array<QString, kCount>& texts() {
    // Built once, on first use. The order must match kSettings (4) and kRestore (7) and the key
    // order.
    static const std::array<QString, kCount> t{QStringLiteral("удаление записей из журнала"),
                                               QStringLiteral("назначить скидку"),
                                               QStringLiteral("удаление клиентов"),
                                               QStringLiteral("изменение информации о клиенте"),
                                               QStringLiteral("настройки программы"),
                                               QStringLiteral("магазин>>склад"),
                                               QStringLiteral("создание отчетов"),
                                               QStringLiteral("восстановление из резервной копии")};
    return t;
}

bool alwaysReserved(int function) {
    return function == kSettings || function == kRestore;
}

Flags openFunctions(bool seniorUnlocked, const QString& pass, const KeyValues& keyValues) {
    // With no senior password set, every function is open.
    const bool everything = seniorUnlocked || pass.isEmpty();
    Flags open{};
    for (std::size_t i = 0; i < open.size(); ++i)
        open[i] = everything || (i < keyValues.size() && Params::isRightOpen(keyValues[i]));
    return open;
}

Flags openFunctions(bool seniorUnlocked, Params& params) {
    return openFunctions(seniorUnlocked, params.read(ParamKey::seniorPassword), readKeys(params));
}

Flags reserved(Params& params) {
    const auto values = readKeys(params);
    Flags checked{};
    for (std::size_t i = 0; i < values.size(); ++i)
        checked[i] = !Params::isRightOpen(values[i]);
    // Restore has no key, so it is always shown as checked.
    checked[kRestore] = true;
    return checked;
}

void keepAlwaysReserved(Flags& checked) {
    // With kCount = 8, this sets indexes 4 and 7.
    for (int i = 0; i < kCount; ++i)
        if (alwaysReserved(i))
            checked[static_cast<std::size_t>(i)] = true;
}

void storeReserved(Params& params, const Flags& checked) {
    Flags stored = checked;
    // The settings key is therefore always stored as "1", whatever the caller checked.
    keepAlwaysReserved(stored);
    QList<QPair<QString, QString>> fields;
    // Loops over only the seven keys, so stored[7] (restore) is never written.
    for (std::size_t i = 0; i < keys().size(); ++i)
        fields.append({keys()[i], stored[i] ? QStringLiteral("1") : QStringLiteral("0")});
    params.write(fields);
}

} // namespace helvant::Rights
