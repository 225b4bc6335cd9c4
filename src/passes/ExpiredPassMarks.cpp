/*
 * Answers, for each listed client, whether the pass in their `№_абон` field has run out. It caches
 * one answer per pass number. When a number is not yet known, it reads the passes of up to
 * batchRows rows in a single filtered query. The cache is dropped whenever the day or the pass
 * table's generation differs from the values it was filled under.
 */
#include "passes/ExpiredPassMarks.h"
#include "core/SharedTables.h"
#include "passes/PassTables.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Filter.h"

#include <QSet>

#include <vector>

namespace helvant {

namespace {

const QString& kPassTable = PassTables::passes;
const QString& kPassNumber = PassTables::passNumber;
const QString& kValidUntil = PassTables::passLastDay;
const QString& kClientPass = ClientTable::pass;

} // namespace

ExpiredPassMarks::ExpiredPassMarks(Database& db, const Table& clients, const Clock& clock)
    : m_db(db), m_clients(clients), m_clock(clock), m_passes(db, kPassTable) {}

bool ExpiredPassMarks::isExpired(const QString& validUntil, const Date& today) {
    const auto until = Date::tryParse(validUntil);
    return until && *until < today;
}

void ExpiredPassMarks::forget() {
    m_known.clear();
    m_day.reset();
}

void ExpiredPassMarks::dropWhenStale() {
    const Date today = m_clock.today();
    const quint64 generation = m_db.generation(kPassTable);
    // A pass valid until today becomes expired tomorrow, and an edit of any pass may change an
    // answer. Either change empties the whole cache.
    if (m_day != today || generation != m_passGeneration) {
        m_known.clear();
        m_day = today;
        m_passGeneration = generation;
    }
}

bool ExpiredPassMarks::markedAt(int row) {
    // Client records are 1-based, while the grid's rows are 0-based.
    if (row < 0 || !m_clients.hasRecord(row + 1))
        return false;
    dropWhenStale();
    const QString pass = m_clients.fieldAt(row + 1, kClientPass);
    if (pass.isEmpty())
        return false;
    auto known = m_known.constFind(pass);
    if (known == m_known.constEnd()) {
        lookUp(row);
        known = m_known.constFind(pass);
    }
    return known != m_known.constEnd() && *known;
}

void ExpiredPassMarks::lookUp(int fromRow) {
    QSet<QString> wanted;
    std::vector<Filter> parts;
    // Starts at the asked row and stops early at the end of the client list. Numbers that are
    // already cached, or already collected in this batch, are not asked again.
    for (int row = fromRow; row < fromRow + batchRows && m_clients.hasRecord(row + 1); ++row) {
        const QString pass = m_clients.fieldAt(row + 1, kClientPass);
        if (pass.isEmpty() || m_known.contains(pass) || wanted.contains(pass))
            continue;
        wanted.insert(pass);
        parts.push_back(Filter::equal(kPassNumber, pass));
    }
    if (parts.empty())
        return;
    // Counts only look-ups that actually query the table; a batch with nothing new returns before
    // this.
    ++m_lookups;
    m_passes.setFilter(Filter::anyOf(std::move(parts)));
    // m_day is always set here, because markedAt runs dropWhenStale before any lookUp.
    const Date today = *m_day;
    QHash<QString, bool> found;
    // The first record of a number counts, as a search of the pass table would find it.
    for (m_passes.first(); !m_passes.eof(); m_passes.next()) {
        const QString number = m_passes.field(kPassNumber);
        if (!found.contains(number))
            found.insert(number, isExpired(m_passes.field(kValidUntil), today));
    }
    // A number that the query did not return is stored as false, so a missing pass is not queried
    // again until the cache is dropped.
    for (const QString& pass : wanted)
        m_known.insert(pass, found.value(pass, false));
}

} // namespace helvant
