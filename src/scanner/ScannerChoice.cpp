/*
 * Moves the scanner's port and speed between a ScannerChoice and the settings parameters, read
 * back as stored.
 */
#include "scanner/ScannerChoice.h"

#include "core/Params.h"

namespace helvant {

ScannerChoice ScannerChoice::stored(Params& params) {
    return {params.read(ParamKey::scannerPort), params.read(ParamKey::scannerSpeed)};
}

void ScannerChoice::store(Params& params) const {
    // Both values go to the settings in a single write call.
    params.write({{ParamKey::scannerPort, port}, {ParamKey::scannerSpeed, speed}});
}

} // namespace helvant
