#pragma once

#include <QList>
#include <QString>

namespace helvant {

class Database;
class Table;

// The salon's pass types (table `Типы абонементов`): adding a type, suspending and resuming its
// issue, its discount flag and the list's filter. Each change rebuilds the Sale screen's pass
// catalogue, so the catalogue always offers exactly the types in use.
namespace PassTypes {

inline const QString suspendIssueText = QStringLiteral("Приостановить выдачу аб. данного типа");
inline const QString resumeIssueText = QStringLiteral("Возобновить выдачу аб. данного типа");
inline const QString dropDiscountText = QStringLiteral("Не предоставлять скидку на аб.");
inline const QString grantDiscountText = QStringLiteral("Предоставлять скидку на аб.");

// What the "add a type" frame holds.
struct NewPassType {
    QString name;
    QString minutes; // within NumberRules::passMinutes()
    QString price;   // within NumberRules::passPrice()
    int months = 3;  // 1 to 60; ignored when unlimited
    bool unlimited = false;
    QList<int> beds; // the ticked beds, 1 to 16, in any order
};

// Whether the type may be added: name, minutes and price given, minutes and price whole numbers
// not below 0, months 1 to 60 unless unlimited, and at least one bed.
bool canAdd(const NewPassType& type);
// The stored bed list: ascending, joined by "," without blanks ("1,2,10").
QString bedListText(QList<int> beds);

// Lists every type (show) or only those in use.
void showUnusedTypes(Table& types, bool show);

// Stores a new type in use with nothing issued yet and returns its number: the number of rows
// + 1 counted over the whole table (a lone row without a number is reused as type 1). `types`
// is the list's cursor; it is read again and put on the new type.
// Throws DataError when canAdd refuses the type.
QString addPassType(Database& db, Table& types, const NewPassType& type);

// Suspends the issue of the current type when it is in use, otherwise resumes it.
void toggleIssue(Database& db, Table& types);
// Turns the client's discount on the current type off when it is on, otherwise on.
void togglePassDiscount(Database& db, Table& types);

// The captions of the two buttons for the current type.
QString issueButtonText(const Table& types);
QString discountButtonText(const Table& types);

} // namespace PassTypes

} // namespace helvant
