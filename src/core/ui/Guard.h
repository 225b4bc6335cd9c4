#pragma once

#include "core/DataError.h"
#include "core/ui/Prompt.h"

#include <exception>
#include <utility>

namespace helvant {

// Runs one event's work; an error ends the event with its text in a message box and the
// program goes on. Returns false when the work failed.
template <typename F> bool runGuarded(Prompt& prompt, F&& work) {
    try {
        std::forward<F>(work)();
        return true;
    } catch (const std::exception& e) {
        prompt.showError(QString::fromStdString(e.what()));
    }
    return false;
}

// The same as a slot: connect(button, &QPushButton::clicked, guarded(prompt, [..]{ ... })).
template <typename F> auto guarded(Prompt& prompt, F work) {
    return [&prompt, work = std::move(work)](auto&&...) {
        runGuarded(prompt, work);
    };
}

} // namespace helvant
