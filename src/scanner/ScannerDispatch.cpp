#include "scanner/ScannerDispatch.h"

#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/SharedTables.h"
#include "core/Table.h"

namespace helvant {

void ScannerDispatch::setTarget(int screen, const QObject* window, Target target) {
    m_targets[screen] = {window, std::move(target)};
}

void ScannerDispatch::dispatch(const QString& code) {
    if (code.isEmpty())
        return;
    const auto registered = m_targets.find(m_ctx.activeScreen);
    if (registered == m_targets.end() || !registered->second.target)
        return;
    // A dialog the screen opened (a question, a change of quantity…) acts on what the screen
    // showed when it opened; a code that changed the screen meanwhile would change that too.
    const QObject* front = m_frontDialog ? m_frontDialog() : nullptr;
    if (front != nullptr && front != registered->second.window)
        return;
    registered->second.target(code);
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
