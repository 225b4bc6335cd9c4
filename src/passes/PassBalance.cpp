/*
 * Reads the current client's pass before a sale and detaches it if its last day is over. It also
 * splits a session's minutes between the pass and money.
 */
#include "passes/PassBalance.h"

#include "core/Database.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "passes/ExpiredPassMarks.h"
#include "passes/PassTables.h"

#include <algorithm>

namespace helvant::PassBalance {

CurrentPass checkPassExpiry(Database& db, Table& clients, const Date& today) {
    CurrentPass pass;
    // With no current client record, the result keeps State::None and an empty number.
    if (clients.eof())
        return pass;
    pass.number = clients.field(PassTables::clientPass);
    if (pass.number.isEmpty())
        return pass;

    Table passes(db, PassTables::passes);
    passes.setFilter(Filter::equal(PassTables::passNumber, pass.number));
    passes.first();
    if (passes.eof()) {
        pass.state = CurrentPass::State::Missing;
        return pass;
    }
    // An expired pass is written off the client at once, so the sale goes on without it.
    if (ExpiredPassMarks::isExpired(passes.field(PassTables::passLastDay), today)) {
        clients.edit();
        clients.setField(PassTables::clientPass, QString());
        clients.post();
        pass.state = CurrentPass::State::Expired;
        return pass;
    }
    pass.state = CurrentPass::State::Valid;
    pass.remaining = ValueText::parseWhole(passes.field(PassTables::passLeft));
    pass.beds = passes.field(PassTables::passBeds);
    return pass;
}

// A 20-minute session with 15 pass minutes left gives 15 from the pass and 5 paid. With 30 left it
// gives 20 and 0. With the pass unused, or no minutes left, all 20 are paid.
SessionMinutes passMinutesForSession(std::int64_t minutes, std::int64_t passMinutes, bool passUsed) {
    if (!passUsed || passMinutes <= 0)
        return {0, minutes};
    const std::int64_t fromPass = std::min(minutes, passMinutes);
    return {fromPass, minutes - fromPass};
}

} // namespace helvant::PassBalance
