#include "passes/PassBalance.h"

#include "clients/ExpiredPassMarks.h"
#include "core/Database.h"
#include "core/Table.h"
#include "core/ValueText.h"

#include <algorithm>

namespace helvant::PassBalance {

CurrentPass checkPassExpiry(Database& db, Table& clients, const Date& today) {
    CurrentPass pass;
    if (clients.eof())
        return pass;
    pass.number = clients.field(QStringLiteral("№_абон"));
    if (pass.number.isEmpty())
        return pass;

    Table passes(db, QStringLiteral("Абонементы"));
    passes.setFilter(Filter::equal(QStringLiteral("№Абонемента"), pass.number));
    passes.first();
    if (passes.eof()) {
        pass.state = CurrentPass::State::Missing;
        return pass;
    }
    if (ExpiredPassMarks::isExpired(passes.field(QStringLiteral("ДействуетДо")), today)) {
        clients.edit();
        clients.setField(QStringLiteral("№_абон"), QString());
        clients.post();
        pass.state = CurrentPass::State::Expired;
        return pass;
    }
    pass.state = CurrentPass::State::Valid;
    pass.remaining = ValueText::parseWhole(passes.field(QStringLiteral("Остаток")));
    pass.beds = passes.field(QStringLiteral("Солярий"));
    return pass;
}

SessionMinutes passMinutesForSession(std::int64_t minutes, std::int64_t passMinutes, bool passUsed) {
    if (!passUsed || passMinutes <= 0)
        return {0, minutes};
    const std::int64_t fromPass = std::min(minutes, passMinutes);
    return {fromPass, minutes - fromPass};
}

} // namespace helvant::PassBalance
