#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace helvant {

// A report that cannot be made as asked (a period backwards, a kind not offered, a bad value in
// the data); the text is for the administrator.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The build was called off before it finished; nothing was written.
class ReportCancelled : public std::runtime_error {
public:
    ReportCancelled() : std::runtime_error("report cancelled") {}
};

// What a build reports back while it runs: the percentage done, and whether to stop.
struct ReportProgress {
    std::function<void(int)> percent;
    std::function<bool()> cancelled;

    void set(int value) const {
        if (percent)
            percent(value);
    }
    // Throws ReportCancelled when the build should stop.
    void checkCancelled() const {
        if (cancelled && cancelled())
            throw ReportCancelled();
    }
};

} // namespace helvant
