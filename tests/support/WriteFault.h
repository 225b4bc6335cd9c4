#pragma once

#include "core/Database.h"
#include "core/SqlDialect.h"

#include <QString>

// A refused write for the tests: every `event` ("INSERT", "UPDATE") on the table fails with the
// text "отказ записи" until the fault is removed, on either engine.
inline void addWriteFault(helvant::Database& db, const QString& table, const QString& event) {
    if (db.dialect().driver() == QLatin1String("QPSQL")) {
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION hv_fault() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'отказ записи'; END $$"));
        db.exec(QStringLiteral(
                    "CREATE TRIGGER fault BEFORE %1 ON \"%2\" FOR EACH ROW EXECUTE FUNCTION hv_fault()")
                    .arg(event, table));
    } else {
        db.exec(QStringLiteral(
                    "CREATE TRIGGER fault BEFORE %1 ON \"%2\" BEGIN SELECT RAISE(ABORT, 'отказ записи'); END")
                    .arg(event, table));
    }
}

inline void removeWriteFault(helvant::Database& db, const QString& table) {
    db.exec(db.dialect().driver() == QLatin1String("QPSQL")
                ? QStringLiteral("DROP TRIGGER fault ON \"%1\"").arg(table)
                : QStringLiteral("DROP TRIGGER fault"));
}
