#include "admin/WorkLog.h"

#include "core/Clock.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant::WorkLog {

void openRecord(Database& db, const Clock& clock, const QString& admin) {
    const QDateTime now = clock.now();
    Table log(db, kTable);
    log.insert();
    log.setField(kLogin, admin);
    log.setField(kDateIn, ValueText::dateText(now.date()));
    log.setField(kTimeIn, ValueText::timeText(now.time()));
    log.setField(kDateOut, QString());
    log.setField(kTimeOut, QString());
    log.post();
}

void closeAtEnd(Database& db, const Clock& clock, const QString& currentAdmin) {
    Table log(db, kTable);
    if (log.isEmpty())
        return;
    log.last();
    if (log.field(kLogin) != currentAdmin || !log.field(kDateOut).isEmpty())
        return;
    const QDateTime now = clock.now();
    log.edit();
    log.setField(kDateOut, ValueText::dateText(now.date()));
    log.setField(kTimeOut, ValueText::timeText(now.time()));
    log.post();
}

} // namespace helvant::WorkLog
