#pragma once

#include <QString>

namespace helvant {

class Params;

// The scanner's port and speed as the settings record keeps them (`n_com2`, `baud2`).
struct ScannerChoice {
    QString port;
    QString speed;

    static ScannerChoice stored(Params& params);
    void store(Params& params) const;
};

} // namespace helvant
