#pragma once

#include "core/DataError.h"
#include "core/Date.h"
#include "core/Decimal.h"
#include "core/ui/Prompt.h"

#include <QString>

#include <exception>
#include <utility>

namespace helvant {

// The text shown for a fault in the program itself; the details go to the log, not to the salon.
inline const QString kInternalErrorText =
    QStringLiteral("Внутренняя ошибка программы: действие не выполнено. Подробности записаны в журнал.");

// Shows a programming error (a missing control, a broken invariant) as a short sentence and logs
// what it was.
void reportInternalError(Prompt& prompt, const char* what);

// Runs one event's work; an error ends the event with its text in a message box and the
// program goes on. Returns false when the work failed. The data layer's, date and number errors
// carry texts written for the administrator; anything else is a fault of the program.
template <typename F> bool runGuarded(Prompt& prompt, F&& work) {
    try {
        std::forward<F>(work)();
        return true;
    } catch (const DataError& e) {
        prompt.showError(e.text());
    } catch (const DateError& e) {
        prompt.showError(QString::fromStdString(e.what()));
    } catch (const NumberFormatError& e) {
        prompt.showError(QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        reportInternalError(prompt, e.what());
    }
    return false;
}

// How a write another station may have overtaken went: done, or refused, and then whether
// because the record was changed or deleted elsewhere since it was read.
struct WriteOutcome {
    bool done = false;
    DataError::Stale stale = DataError::Stale::No;
};

// runGuarded for such a write: the message is shown as ever, and the screen learns whether to
// read the record again.
template <typename F> WriteOutcome runGuardedWrite(Prompt& prompt, F&& work) {
    WriteOutcome outcome;
    outcome.done = runGuarded(prompt, [&] {
        try {
            std::forward<F>(work)();
        } catch (const DataError& e) {
            outcome.stale = e.stale();
            throw;
        }
    });
    return outcome;
}

// The same as a slot: connect(button, &QPushButton::clicked, guarded(prompt, [..]{ ... })).
template <typename F> auto guarded(Prompt& prompt, F work) {
    return [&prompt, work = std::move(work)](auto&&...) {
        runGuarded(prompt, work);
    };
}

} // namespace helvant
