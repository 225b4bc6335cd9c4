/*
 * Keeps each bed's lamp and bed working time in the beds' settings table and derives worn-lamp
 * warnings and predicted replacement days from it. countSale adds a session's minutes to both
 * minute counters and rewrites the hour fields from them. check walks the rows in bed-number
 * order, flags lamps past 80 % of their resource and stores the hours left and the predicted day.
 * replaceLamps and changeResource reset or adjust a single row; each writer finds its row through
 * bedRecord, which throws before anything is edited. CheckResult carries the flags by bed number
 * and the per-row problems that warningText and the callers read.
 */
#include "beds/LampHours.h"
#include "core/SharedTables.h"

#include "core/Database.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant::LampHours {

namespace {

// Positions a table on bed's row or throws DataError naming the bed and the table, so a missing
// row stops every writer before it edits.
Table bedRecord(Database& db, int bed) {
    Table t(db, kTable);
    if (!t.locate(kNumber, QString::number(bed)))
        throw DataError(QStringLiteral("Нет записи солярия №%1 в таблице \"%2\"").arg(bed).arg(kTable));
    return t;
}

} // namespace

// Index 0 is never set by check, so only beds 1..kMaxBeds can turn this true.
bool CheckResult::anyWarning() const {
    for (bool w : warning)
        if (w)
            return true;
    return false;
}

// The hour fields are recomputed from the new minute totals rather than incremented, so part-hours
// carry over: 50 stored minutes plus a 70-minute sale give 120 minutes and 2 hours. The bed
// counters are never reset here or by replaceLamps.
void countSale(Database& db, int bed, int minutes) {
    Table t = bedRecord(db, bed);
    t.editLatest();
    const std::int64_t lamp = t.fieldInt(kLampMinutes) + minutes;
    const std::int64_t total = t.fieldInt(kBedMinutes) + minutes;
    t.setField(kLampMinutes, QString::number(lamp));
    t.setField(kBedMinutes, QString::number(total));
    t.setField(kLampHours, QString::number(lamp / 60));
    t.setField(kBedHours, QString::number(total / 60));
    t.post();
}

// With no replacement day the prediction is today. Otherwise the elapsed days are stretched by
// resource over hours worked: 100 days since replacement with 500 of 2000 hours used gives 100 ×
// 2000 / 500 = 400 days after replacement. A zero hours or resource count gives just the elapsed
// days, which is today again.
Date predictedReplacement(const std::optional<Date>& replaced, const Date& today, std::int64_t hoursWorked,
                          std::int64_t resource) {
    if (!replaced)
        return today;
    const std::int64_t elapsed = today.daysSince(*replaced);
    // elapsed / (w / r), as whole days; computed as elapsed × r / w so no fraction is lost.
    const std::int64_t days = hoursWorked != 0 && resource != 0 ? elapsed * resource / hoursWorked : elapsed;
    // check treats a std::out_of_range from here as a day with no prediction to show.
    return replaced->addDays(static_cast<int>(days));
}

QString shortDateText(const Date& d) {
    return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// Rows are read in bed-number order and only up to lastBed; the loop also stops after kMaxBeds
// rows, whatever numbers they carry.
CheckResult check(Database& db, const Date& today, int lastBed) {
    CheckResult result;
    Table t(db, kTable);
    t.setSort(kNumber);
    t.setFilter(Filter::lessOrEqual(kNumber, QString::number(lastBed)));
    int checked = 0;
    for (t.first(); !t.eof() && checked < kMaxBeds; t.next(), ++checked) {
        const QString bedText = t.field(kNumber);
        try {
            std::optional<QString> dateProblem;
            // The record as stored now, held until written: another station's sale may add to the
            // hours meanwhile, and its write must neither be lost nor refuse this one.
            db.runTransaction([&] {
                // The transaction may run this body again, so a date problem from an attempt that
                // was taken back must not survive into the next one.
                dateProblem.reset();
                t.cancel(); // a first attempt taken back may have left its edit behind
                t.editLatest();
                const std::int64_t w = t.fieldInt(kLampHours);
                const std::int64_t r = t.fieldInt(kResource);
                // A row whose number falls outside 1..kMaxBeds gets no flag but is still updated
                // below. Example of the flag: resource 1000 and 800 hours give 80 000 / 1000 = 80,
                // which warns; 799 hours give 79, which does not; a zero resource never warns.
                const int bed = static_cast<int>(t.fieldInt(kNumber));
                // The warning is decided by the hours alone; the replacement date only feeds the
                // prediction, so a date that can't be read costs the prediction, nothing more.
                if (bed >= 1 && bed <= kMaxBeds)
                    result.warning[static_cast<std::size_t>(bed)] = r != 0 && (w * 100) / r >= 80;
                std::optional<QString> predicted;
                try {
                    const QString replacedText = t.field(kReplaced);
                    std::optional<Date> replaced;
                    if (!replacedText.isEmpty())
                        replaced = Date::parse(replacedText);
                    try {
                        // An empty replacement field leaves replaced empty, so the prediction
                        // becomes today.
                        predicted = shortDateText(predictedReplacement(replaced, today, w, r));
                    } catch (const std::out_of_range&) {
                        // Barely used lamps predict a day beyond the calendar: no prediction to show.
                        predicted = QString();
                    }
                } catch (const DateError& e) {
                    // On an unreadable date, predicted stays empty, so the stored prediction is
                    // left as it was while the hours left are still written.
                    dateProblem =
                        QStringLiteral("Солярий №%1: %2").arg(bedText, QString::fromStdString(e.what()));
                }
                // Negative once the lamps run past their resource.
                t.setField(kLeft, QString::number(r - w));
                // An empty string from the out-of-range case is written, clearing the field; only
                // a date problem skips the write.
                if (predicted)
                    t.setField(kPredicted, *predicted);
                t.post();
            });
            // Reported only after the transaction has committed, so a rerun attempt does not
            // report a problem twice.
            if (dateProblem)
                result.problems << *dateProblem;
        } catch (const std::exception& e) {
            // Drops this row's edit and names the row; the loop goes on with the next bed.
            t.cancel();
            result.problems
                << QStringLiteral("Солярий №%1: %2").arg(bedText, QString::fromStdString(e.what()));
        }
    }
    return result;
}

// Each flagged bed adds " №n,", and the chop removes the comma after the last one. BedColumn calls
// this only when anyWarning is true.
QString warningText(const CheckResult& result) {
    QString text = QStringLiteral("У ламп в солярии");
    for (int bed = 1; bed <= kMaxBeds; ++bed)
        if (result.warning[static_cast<std::size_t>(bed)])
            text += QStringLiteral(" №%1,").arg(bed);
    text.chop(1);
    return text + QStringLiteral(" заканчивается время работы, их необходимо заменить!");
}

// The digit scan refuses signs, spaces and separators before parsing, whatever the parser itself
// would accept; "0012" passes as 12, while "0" and "10001" are out of range.
std::optional<int> checkResource(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const auto v = ValueText::tryParseWhole(text);
    if (!v || *v < 1 || *v > 10000)
        return std::nullopt;
    return static_cast<int>(*v);
}

// Only the lamp counters go back to zero; the bed's own minutes and hours are kept. With the
// replacement day set to today, the next check predicts today until hours accumulate.
void replaceLamps(Database& db, int bed, int resource, const Date& today) {
    Table t = bedRecord(db, bed);
    t.edit();
    t.setField(kResource, QString::number(resource));
    t.setField(kLeft, QString::number(resource));
    t.setField(kLampHours, QStringLiteral("0"));
    t.setField(kLampMinutes, QStringLiteral("0"));
    t.setField(kPredicted, QString());
    t.setField(kReplaced, today.text());
    t.post();
}

// The hours worked are read before editing, and the hours left become the new resource minus them,
// which may be negative; the lamp counters and the replacement day stay as they are.
void changeResource(Database& db, int bed, int resource) {
    Table t = bedRecord(db, bed);
    const std::int64_t worked = t.fieldInt(kLampHours);
    t.edit();
    t.setField(kResource, QString::number(resource));
    t.setField(kLeft, QString::number(resource - worked));
    t.post();
}

} // namespace helvant::LampHours
