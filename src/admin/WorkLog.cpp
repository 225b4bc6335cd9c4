/*
 * Keeps one work-log record per login. openRecord inserts an open record together with this
 * station's mark. closeAtEnd fills in the exit time at program end. When that cannot reach the
 * server, leaveExitNote writes the exit into an INI file in the data directory. closeNoted then
 * writes it into the record at the next start and removes the file. Every path finds a record by
 * the same three stored texts: login, entry date and entry time.
 */
#include "admin/WorkLog.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/StationRecords.h"
#include "core/Table.h"
#include "core/ValueText.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace helvant::WorkLog {

namespace {

// The INI group that holds the note's five values.
const QString kNoteGroup = QStringLiteral("exit");

} // namespace

StationRecords::Key stationKey(const Entry& entry) {
    // Uses the same entry date, time and login texts that the record stores.
    return {kTable, entry.dateIn, entry.timeIn, QString(), entry.login};
}

Entry openRecord(Database& db, const Clock& clock, const QString& admin) {
    const QDateTime now = clock.now();
    const Entry entry{admin, ValueText::dateText(now.date()), ValueText::timeText(now.time())};
    // The record and the station's mark are committed together in one transaction.
    Transaction tx(db);
    Table log(db, kTable);
    log.insert();
    log.setField(kLogin, entry.login);
    log.setField(kDateIn, entry.dateIn);
    log.setField(kTimeIn, entry.timeIn);
    // An empty exit marks the record as open. closeAtEnd and closeNoted test kDateOut for this.
    log.setField(kDateOut, QString());
    log.setField(kTimeOut, QString());
    log.post();
    StationRecords::record(db, stationKey(entry));
    tx.commit();
    return entry;
}

void closeAtEnd(Database& db, const Clock& clock, const QString& currentAdmin) {
    Table log(db, kTable);
    // An empty log has nothing to close.
    if (log.isEmpty())
        return;
    if (db.location().isServer()) {
        // Other stations append to the log while this one works: the last record is this
        // station's last one, never another station's whose administrator is still at work.
        const auto mine = StationRecords::lastOf(db, kTable);
        // Nothing is closed if this station has written nothing yet or its last record belongs to
        // another administrator.
        if (!mine || mine->login != currentAdmin)
            return;
        log.setFilter(Filter::allOf({Filter::equal(kLogin, mine->login), Filter::equal(kDateIn, mine->date),
                                     Filter::equal(kTimeIn, mine->time)}));
        // Skips matching records that are already closed and stops at the first open one. If none
        // is open, the loop reaches eof.
        for (log.first(); !log.eof() && !log.field(kDateOut).isEmpty(); log.next()) {
        }
        if (log.eof())
            return;
    } else {
        // On a local database the table's last record is the one taken.
        log.last();
        // Another administrator's record, or one already closed, is left alone.
        if (log.field(kLogin) != currentAdmin || !log.field(kDateOut).isEmpty())
            return;
    }
    const QDateTime now = clock.now();
    log.edit();
    log.setField(kDateOut, ValueText::dateText(now.date()));
    log.setField(kTimeOut, ValueText::timeText(now.time()));
    log.post();
}

QString notePath(const QString& dataDirectory) {
    return QDir(dataDirectory).filePath(QStringLiteral("work-log-exit.ini"));
}

void leaveExitNote(const QString& notePath, const Entry& entry, const QDateTime& exit) {
    {
        // Scoped, so that QSettings is destroyed before the permissions are set below.
        QSettings note(notePath, QSettings::IniFormat);
        note.beginGroup(kNoteGroup);
        note.setValue(kLogin, entry.login);
        note.setValue(kDateIn, entry.dateIn);
        note.setValue(kTimeIn, entry.timeIn);
        note.setValue(kDateOut, ValueText::dateText(exit.date()));
        note.setValue(kTimeOut, ValueText::timeText(exit.time()));
        note.endGroup();
        // Writes the note to disk now instead of waiting for the destructor.
        note.sync();
    }
    // Who worked when is the salon's business only.
    QFile::setPermissions(notePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void closeNoted(Database& db, const QString& notePath) {
    if (!QFile::exists(notePath))
        return;
    // The order of kept follows the key list below: login, date in, time in, date out, time out.
    QStringList kept; // login, in, out
    {
        QSettings note(notePath, QSettings::IniFormat);
        note.beginGroup(kNoteGroup);
        for (const QString& key : {kLogin, kDateIn, kTimeIn, kDateOut, kTimeOut})
            kept << note.value(key).toString();
    }
    Table log(db, kTable);
    // Found by the same three texts that stationKey uses.
    log.setFilter(Filter::allOf(
        {Filter::equal(kLogin, kept[0]), Filter::equal(kDateIn, kept[1]), Filter::equal(kTimeIn, kept[2])}));
    log.first();
    // A record already closed keeps its exit, and the note is still removed.
    if (!log.eof() && log.field(kDateOut).isEmpty()) {
        log.edit();
        log.setField(kDateOut, kept[3]);
        log.setField(kTimeOut, kept[4]);
        log.post();
    }
    // If the write above throws, this line is not reached and the note stays for the next start.
    QFile::remove(notePath);
}

} // namespace helvant::WorkLog
