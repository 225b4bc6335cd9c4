#pragma once

#include "core/Decimal.h"

#include <QString>

namespace helvant {

// A pass type offered to a client on the Sale screen: what the issue-pass dialog shows and
// what it stages when the receptionist adds the pass to the sale. Texts are as stored.
struct PassOffer {
    QString typeNumber;      // `№_Типа`
    QString name;            // `Название абонемента` of the type
    QString minutes;         // `КоличествоМинут`
    QString beds;            // `Солярий`, e.g. "1,2,10"
    QString months;          // `ВремяДействия`, "60" for an unlimited type
    QString price;           // `Цена`, a whole number
    QString clientLabel;     // the buyer's client label
    Decimal discountedPrice; // the price with the client's effective discount, not truncated
};

} // namespace helvant
