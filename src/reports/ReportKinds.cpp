#include "reports/ReportKinds.h"

namespace helvant {

const std::vector<ReportKind>& ReportKind::all() {
    using M = ReportKind::DateMode;
    static const std::vector<ReportKind> kinds{
        {0, QStringLiteral("Продажи"), QStringLiteral("Продажи"), QStringLiteral("sales"), true, M::Period,
         true},
        {1, QStringLiteral("Работа соляриев"), QStringLiteral("Работа соляриев"), QStringLiteral("bed-work"),
         true, M::AllDates, true},
        {2, QStringLiteral("Абонементы"), QStringLiteral("Действующие абонементы"),
         QStringLiteral("active-passes"), false, M::AllDates, true},
        {3, QStringLiteral("Сгоревшие абонементы"), QStringLiteral("Сгоревшие абонементы"),
         QStringLiteral("burnt-passes"), true, M::Period, true},
        {4, QStringLiteral("Список клиентов"), QStringLiteral("Список клиентов"), QStringLiteral("clients"),
         false, M::AllDates, true},
        {5, QStringLiteral("Список товаров"), QStringLiteral("Список товаров"), QStringLiteral("goods"),
         false, M::AllDates, true},
        {6, QStringLiteral("Работа администраторов"), QStringLiteral("Работа администраторов"),
         QStringLiteral("admin-work"), true, M::Period, true},
        {7, QStringLiteral("Список администраторов"), QStringLiteral("Список администраторов"),
         QStringLiteral("admins"), false, M::AllDates, true},
        {8, QStringLiteral("Учёт количества товаров"), QStringLiteral("Учёт количества товаров"),
         QStringLiteral("stock-moves"), true, M::Period, true},
    };
    return kinds;
}

const ReportKind* ReportKind::byIndex(int index) {
    const auto& kinds = all();
    return index >= 0 && index < static_cast<int>(kinds.size()) ? &kinds[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

const ReportKind* ReportKind::byCommandName(const QString& name) {
    for (const ReportKind& k : all())
        if (k.commandName == name)
            return &k;
    return nullptr;
}

} // namespace helvant
