#pragma once

#include "clients/ClientRowMarks.h"
#include "core/Date.h"
#include "core/Table.h"

#include <QHash>
#include <QString>

#include <optional>

namespace helvant {

class Clock;
class Database;

// Which listed clients hold a pass that has run out: their "№ абонемента" cell is marked.
// A grid asks for every painted cell, so the passes are looked up for a batch of listed rows in
// one query and remembered until the passes or the day change (or forget() is called).
class ExpiredPassMarks : public ClientRowMarks {
public:
    // Rows looked up together, from the first unknown one down: more than a grid shows at once.
    static constexpr int batchRows = 64;

    ExpiredPassMarks(Database& db, const Table& clients, const Clock& clock);

    // A pass valid until a day before today has run out; one that ends today has not. A text
    // that is not a date marks nothing.
    static bool isExpired(const QString& validUntil, const Date& today);

    // Whether the client listed at the 0-based row holds an expired pass. A pass number that
    // is not in the pass table marks nothing.
    bool markedAt(int row) override;
    // Drops what is remembered; the next question looks up again.
    void forget() override;
    // Look-ups made so far (each is one filtered read of the pass table).
    int lookups() const { return m_lookups; }

private:
    void dropWhenStale();
    void lookUp(int fromRow);

    Database& m_db;
    const Table& m_clients;
    const Clock& m_clock;
    Table m_passes;
    QHash<QString, bool> m_known; // pass number → expired
    std::optional<Date> m_day;
    quint64 m_passGeneration = 0;
    int m_lookups = 0;
};

} // namespace helvant
