#pragma once

#include "core/Table.h"

#include <QList>
#include <QPair>
#include <QString>

#include <array>

namespace helvant {

class Database;

// The fields of the settings record that more than one part of the program reads.
namespace ParamKey {
inline const QString table = QStringLiteral("params");
inline const QString bedCount = QStringLiteral("colsol");
inline const QString currency = QStringLiteral("refield1");
inline const QString scannerPort = QStringLiteral("n_com2");
inline const QString scannerSpeed = QStringLiteral("baud2");
inline const QString seniorPassword = QStringLiteral("pass");
inline const QString masterCode = QStringLiteral("mcod");
// The functions the senior administrator may reserve, each by its key (the name of the main
// window's control it governs), in the order of the Settings check list.
inline const std::array<QString, 7> reservable{
    QStringLiteral("N4"),  QStringLiteral("N12"), QStringLiteral("N3"), QStringLiteral("B4"),
    QStringLiteral("N15"), QStringLiteral("N13"), QStringLiteral("N18")};
} // namespace ParamKey

// The salon's settings record: the one record of table params.
class Params {
public:
    explicit Params(Database& db);

    // The named field's text; empty for an empty field or an empty table.
    // A field the table does not have is a DataError.
    QString read(const QString& field);
    // Sets the fields and stores the record at once.
    void write(const QList<QPair<QString, QString>>& fields);
    void write(const QString& field, const QString& value) { write({{field, value}}); }

    // The currency is KZT exactly when refield1 holds "KZT"; anything else means roubles.
    static bool isKzt(const QString& refield1) { return refield1 == QStringLiteral("KZT"); }
    // A reservable function is open exactly when its key holds "0".
    static bool isRightOpen(const QString& keyValue) { return keyValue == QStringLiteral("0"); }
    // colsol as a whole number; throws NumberFormatError with the text otherwise.
    static int bedCountOf(const QString& colsol);

    bool kzt() { return isKzt(read(ParamKey::currency)); }
    bool rightOpen(const QString& key) { return isRightOpen(read(key)); }
    int bedCount() { return bedCountOf(read(ParamKey::bedCount)); }

private:
    Table m_table;
};

} // namespace helvant
