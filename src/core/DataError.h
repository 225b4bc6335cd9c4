#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

namespace helvant {

// A failure of the data layer: a missing table or field, a refused write, a bad conversion.
// The text is meant for the administrator's message box.
class DataError : public std::runtime_error {
public:
    // Why a write was refused where several stations share the database: what it was based on
    // was changed, or deleted, by another station since it was read.
    enum class Stale { No, Changed, Deleted };

    explicit DataError(const QString& text) : std::runtime_error(text.toStdString()) {}
    DataError(const QString& text, Stale stale) : std::runtime_error(text.toStdString()), m_stale(stale) {}
    // A statement the server refused, with the server's code for why (SQLSTATE).
    DataError(const QString& text, QString serverCode)
        : std::runtime_error(text.toStdString()), m_serverCode(std::move(serverCode)) {}
    QString text() const { return QString::fromStdString(what()); }
    const QString& serverCode() const { return m_serverCode; }
    // A screen showing what was refused reads it again.
    Stale stale() const { return m_stale; }
    // The server broke the transaction off to end a deadlock or a conflict between concurrent
    // transactions: the same work run again from the start may well succeed.
    bool worthRetrying() const {
        return m_serverCode == QLatin1String("40001") || m_serverCode == QLatin1String("40P01");
    }

private:
    QString m_serverCode;
    Stale m_stale = Stale::No;
};

} // namespace helvant
