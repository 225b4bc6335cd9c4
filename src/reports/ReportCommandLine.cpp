/*
 * Turns helvant-report's arguments into a ReportCommandLine and writes its help text. parse reads
 * the arguments in one pass. A refusal sets error and returns at once, and so does --help. After
 * the pass it requires a kind, fills the missing dates from the clock and checks the period before
 * any file is touched.
 */
#include "reports/ReportCommandLine.h"

#include "core/Clock.h"
#include "reports/ReportError.h"
#include "reports/ReportKinds.h"
#include "reports/ReportPeriod.h"

namespace helvant {

namespace {

std::optional<Date> readDate(const QString& text) {
    // Exactly dd.MM.yyyy: the stored form, so "1.2.26" is not guessed at.
    if (text.size() != 10 || text[2] != QLatin1Char('.') || text[5] != QLatin1Char('.'))
        return std::nullopt;
    // Only the length and the places of the dots are checked here; the digits and the day itself
    // are left to tryParse.
    return Date::tryParse(text);
}

} // namespace

// Command names are padded to 16 columns so the item texts line up; overview comes last.
QString ReportCommandLine::usage() {
    QString kinds;
    for (const ReportKind& k : ReportKind::all())
        kinds += QStringLiteral("  %1%2\n").arg(k.commandName.leftJustified(16), k.itemText);
    kinds += QStringLiteral("  %1%2\n")
                 .arg(overviewKind.leftJustified(16), QStringLiteral("Обзор (PDF с графиками)"));
    return QStringLiteral(
               "Использование: helvant-report --kind ВИД [--from ДД.ММ.ГГГГ] [--to ДД.ММ.ГГГГ] "
               "[--all-dates]\n"
               "                      [--out ФАЙЛ] [--home ПАПКА]\n"
               "Создаёт отчёт .xlsx по базе данных программы, не открывая её окон.\n\n"
               "  --kind ВИД       вид отчёта (список ниже)\n"
               "  --from ДАТА      первый день периода (по умолчанию месяц назад)\n"
               "  --to ДАТА        последний день периода (по умолчанию сегодня)\n"
               "  --all-dates      \"Все даты подряд\": с двух лет до первого дня по год после последнего\n"
               "  --out ФАЙЛ       куда сохранить (по умолчанию папка \"Отчеты\" в папке данных)\n"
               "  --home ПАПКА     папка данных (по умолчанию $HELVANT_HOME или папка программы)\n"
               "  --help           эта справка\n\n"
               "Виды отчётов:\n") +
           kinds;
}

ReportCommandLine ReportCommandLine::parse(const QStringList& args, const Clock& clock) {
    ReportCommandLine cl;
    const Date today = clock.today();
    std::optional<Date> from, to;
    bool kindGiven = false;
    // Records the refusal and returns the result so far, so each early return carries error.
    auto fail = [&cl](const QString& text) {
        cl.error = text;
        return cl;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and moves i past it; false when none
        // follows.
        auto value = [&](QString& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        // Arguments after --help are not read, so their errors go unreported.
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            cl.help = true;
            return cl;
        } else if (a == QStringLiteral("--all-dates")) {
            cl.request.allDates = true;
        } else if (a == QStringLiteral("--kind")) {
            if (!value(v))
                return fail(QStringLiteral("После --kind нужен вид отчёта."));
            kindGiven = true;
            // overview has no ReportKind row, so request.kind keeps its last value; a later --kind
            // naming a real kind clears the flag.
            if (v == overviewKind) {
                cl.overview = true;
                continue;
            }
            const ReportKind* kind = ReportKind::byCommandName(v);
            if (kind == nullptr)
                return fail(QStringLiteral("Неизвестный вид отчёта \"%1\"; список видов: --help.").arg(v));
            cl.request.kind = kind->index;
            cl.overview = false;
        } else if (a == QStringLiteral("--from") || a == QStringLiteral("--to")) {
            if (!value(v))
                return fail(QStringLiteral("После %1 нужна дата ДД.ММ.ГГГГ.").arg(a));
            const auto d = readDate(v);
            if (!d)
                return fail(
                    QStringLiteral("Неверная дата \"%1\" после %2: нужна дата ДД.ММ.ГГГГ.").arg(v, a));
            (a == QStringLiteral("--from") ? from : to) = d;
        } else if (a == QStringLiteral("--out")) {
            // value() writes straight into outPath; an empty argument is refused like a missing
            // one.
            if (!value(cl.outPath) || cl.outPath.isEmpty())
                return fail(QStringLiteral("После --out нужно имя файла."));
        } else if (a == QStringLiteral("--home")) {
            if (!value(cl.home) || cl.home.isEmpty())
                return fail(QStringLiteral("После --home нужна папка."));
        } else {
            return fail(QStringLiteral("Неизвестный параметр \"%1\"; справка: --help.").arg(a));
        }
    }
    if (!kindGiven)
        return fail(QStringLiteral("Не указан вид отчёта (--kind); список видов: --help."));
    // --to alone moves only the end: --from still defaults to a month before today, not a month
    // before that end.
    cl.request.last = to.value_or(today);
    cl.request.first = from.value_or(today.addMonths(-1));
    // The overview checks only the order of the days; --all-dates plays no part in its check.
    if (cl.overview) {
        if (cl.request.first > cl.request.last)
            return fail(QStringLiteral("Начало периода (%1) позже его конца (%2).")
                            .arg(cl.request.first.text(), cl.request.last.text()));
        return cl;
    }
    // A kind that ignores the dates is made whatever they are.
    if (ReportKind::byIndex(cl.request.kind)->datesApply) {
        try {
            // Built only to be checked; the report builds its period again when it runs.
            ReportPeriod::make(cl.request.first, cl.request.last, cl.request.allDates);
        } catch (const ReportError& e) {
            return fail(QString::fromStdString(e.what()));
        }
    }
    return cl;
}

} // namespace helvant
