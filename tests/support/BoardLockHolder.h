#pragma once

#include "beds/BoardShare.h"
#include "core/Database.h"

#include <QSqlQuery>
#include <QString>

// The station whose session holds the board's lock on the database, as the server lists it;
// empty when no session holds it.
inline QString boardLockHolder(helvant::Database& db) {
    constexpr auto key = static_cast<quint64>(helvant::BoardShare::boardLock);
    QSqlQuery q(db.connection());
    // The server lists a lock on a 64-bit key by its two halves.
    q.prepare(
        QStringLiteral("SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                       "WHERE l.locktype = 'advisory' AND l.granted AND a.datname = current_database() "
                       "AND l.classid::bigint = ? AND l.objid::bigint = ? AND l.objsubid = 1"));
    q.addBindValue(static_cast<qint64>(key >> 32));
    q.addBindValue(static_cast<qint64>(key & 0xffffffffU));
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}
