/*
 * Names backup files, reads those names back and decides which backups a retention policy lets go.
 * Backups are "<prefix> <stamp>.db". Unverified copies add " unverified" before ".db", and copies
 * kept before a restore use " before restore " with an optional " (n)" counter. Any of these names
 * followed by ".part" is a work file. Each parser returns nullopt for a name it does not match.
 * surplus walks the backups newest first and keeps those claimed by the policy's count, day or
 * month rule; surplusAhead runs it as if the next backup already existed.
 */
#include "backup/BackupRotation.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace helvant::BackupRotation {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");
const QString kExtension = QStringLiteral(".db");
const QString kBeforeRestore = QStringLiteral(" before restore ");
const QString kWorkSuffix = QStringLiteral(".part");
const QString kUnverified = QStringLiteral(" unverified");

int monthIndex(const QDate& d) {
    // Months are counted from year zero, so differences cross years: month 3 of one year minus
    // month 11 of the year before gives 4.
    return d.year() * 12 + d.month() - 1;
}

} // namespace

QString fileName(const QString& prefix, const QDateTime& time) {
    return prefix + QLatin1Char(' ') + time.toString(kTimeFormat) + kExtension;
}

QString beforeRestoreName(const QString& prefix, const QDateTime& time, int number) {
    // A number of 1 or less adds no counter, so the first kept copy of a second has the plain name
    // and the second one ends in " (2).db".
    const QString counter = number > 1 ? QStringLiteral(" (%1)").arg(number) : QString();
    return prefix + kBeforeRestore + time.toString(kTimeFormat) + counter + kExtension;
}

std::optional<KeptCopy> keptCopyOf(const QString& prefix, const QString& name) {
    const QString head = prefix + kBeforeRestore;
    if (!name.startsWith(head) || !name.endsWith(kExtension))
        return std::nullopt;
    const QString rest = name.mid(head.size(), name.size() - head.size() - kExtension.size());
    // The format and the stamps it produces are both 19 characters long, so left() takes exactly
    // the stamp and leaves any counter in rest.
    const QDateTime t = QDateTime::fromString(rest.left(kTimeFormat.size()), kTimeFormat);
    if (!t.isValid())
        return std::nullopt;
    const QString counter = rest.mid(kTimeFormat.size());
    if (counter.isEmpty())
        return KeptCopy{t, 1};
    // The counter must be " (n)" with n from 2 to 999999 and no leading zero, so " (1)" and "
    // (02)" are refused and each number has one spelling.
    static const QRegularExpression numbered(QStringLiteral("^ \\(([1-9][0-9]{0,5})\\)$"));
    const auto m = numbered.match(counter);
    if (!m.hasMatch() || m.captured(1).toInt() < 2)
        return std::nullopt;
    return KeptCopy{t, m.captured(1).toInt()};
}

QString unverifiedName(const QString& prefix, const QDateTime& time) {
    return prefix + QLatin1Char(' ') + time.toString(kTimeFormat) + kUnverified + kExtension;
}

std::optional<QDateTime> unverifiedOf(const QString& prefix, const QString& name) {
    const QString tail = kUnverified + kExtension;
    if (!name.endsWith(tail))
        return std::nullopt;
    // Dropping " unverified" and re-reading the name with timeOf: "base1 <stamp> unverified.db" is
    // checked as "base1 <stamp>.db".
    return timeOf(prefix, name.chopped(tail.size()) + kExtension);
}

QString workName(const QString& fileName) {
    return fileName + kWorkSuffix;
}

std::optional<QString> workFileOf(const QString& prefix, const QString& name) {
    const QString journal = QStringLiteral("-journal");
    // A "-journal" beside a work file maps to the same work name, so a sweep handles both
    // together.
    const QString work = name.endsWith(journal) ? name.chopped(journal.size()) : name;
    if (!work.endsWith(kWorkSuffix))
        return std::nullopt;
    const QString whole = work.chopped(kWorkSuffix.size());
    // Only ".part" files whose whole name is one of the three kinds made here count; other ".part"
    // files in the folder are never touched.
    if (!timeOf(prefix, whole) && !unverifiedOf(prefix, whole) && !keptCopyOf(prefix, whole))
        return std::nullopt;
    return work;
}

std::optional<QDateTime> timeOf(const QString& prefix, const QString& name) {
    const QString head = prefix + QLatin1Char(' ');
    if (!name.startsWith(head) || !name.endsWith(kExtension))
        return std::nullopt;
    const QString stamp = name.mid(head.size(), name.size() - head.size() - kExtension.size());
    // The length check refuses names that merely share the head: "base1 before restore <stamp>.db"
    // starts with "base1 " but its middle is longer than a stamp.
    if (stamp.size() != kTimeFormat.size())
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(stamp, kTimeFormat);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QStringList surplus(const QString& prefix, const QStringList& fileNames, const QDateTime& now,
                    const RetentionPolicy& policy) {
    std::vector<std::pair<QDateTime, QString>> backups;
    for (const QString& name : fileNames)
        if (const auto t = timeOf(prefix, name))
            backups.emplace_back(*t, name);
    // Newest first; equal times (cannot happen with distinct names, but) keep the order stable.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    const QDate today = now.date();
    QSet<QDate> daysSeen;
    QSet<int> monthsSeen;
    QStringList removed;
    std::size_t position = 0;
    for (const auto& [time, name] : backups) {
        // A backup dated after now comes from a clock set back: it is not ours to judge, and it
        // takes no place among the kept ones.
        if (time > now)
            continue;
        const QDate day = time.date();
        // A keepLast below 1 counts as 1, so the newest backup not dated in the future is never
        // listed for removal.
        bool keep = position++ < static_cast<std::size_t>(std::max(policy.keepLast, 1));
        // The newest backup of a day or a month is the first of it met in this order.
        if (!daysSeen.contains(day)) {
            daysSeen.insert(day);
            // daysTo counts whole days: with keepDays 7, the newest backup of each day from 0 to 6
            // days before today is kept.
            keep = keep || day.daysTo(today) < policy.keepDays;
        }
        const int month = monthIndex(day);
        if (!monthsSeen.contains(month)) {
            monthsSeen.insert(month);
            // With keepMonths 3, the newest backup of the current month and of each of the two
            // months before is kept.
            keep = keep || monthIndex(today) - month < policy.keepMonths;
        }
        if (!keep)
            removed << name;
    }
    return removed;
}

QStringList surplusAhead(const QString& prefix, const QStringList& fileNames, const QDateTime& now,
                         const RetentionPolicy& policy) {
    std::optional<std::pair<QDateTime, QString>> newest;
    for (const QString& name : fileNames)
        if (const auto t = timeOf(prefix, name); t && *t <= now && (!newest || *t > newest->first))
            newest.emplace(*t, name);
    QStringList withNext = fileNames;
    const QString next = fileName(prefix, now);
    // The next backup's name is added only when no backup of this same second exists yet, so it is
    // never counted twice.
    if (!withNext.contains(next))
        withNext << next;
    QStringList removed = surplus(prefix, withNext, now, policy);
    if (newest)
        removed.removeAll(newest->second);
    return removed;
}

} // namespace helvant::BackupRotation
