#pragma once

#include <QString>

#include <stdexcept>

namespace helvant {

// A failure of the data layer: a missing table or field, a refused write, a bad conversion.
// The text is meant for the administrator's message box.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace helvant
