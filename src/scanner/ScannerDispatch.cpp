#include "scanner/ScannerDispatch.h"

#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/SharedTables.h"
#include "core/Table.h"

namespace helvant {

void ScannerDispatch::setTarget(int screen, Target target) {
    m_targets[screen] = std::move(target);
}

void ScannerDispatch::dispatch(const QString& code) {
    if (code.isEmpty())
        return;
    const auto target = m_targets.find(m_ctx.activeScreen);
    if (target != m_targets.end() && target->second)
        target->second(code);
}

std::optional<std::int64_t> ScannerDispatch::clientOfCode(Database& db, const QString& code) {
    if (code.isEmpty())
        return std::nullopt;
    Table clients(db, ClientTable::name);
    clients.setSort(ClientTable::number);
    for (const QString& field : {ClientTable::pass, ClientTable::card}) {
        clients.setFilter(Filter::equal(field, code));
        clients.first();
        if (!clients.eof())
            return clients.fieldInt(ClientTable::number);
    }
    return std::nullopt;
}

} // namespace helvant
