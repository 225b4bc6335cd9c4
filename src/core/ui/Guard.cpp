/*
 * Sends the exception's detail to the log through qCritical and shows the administrator only the
 * fixed text.
 */
#include "core/ui/Guard.h"

#include <QtGlobal>

namespace helvant {

void reportInternalError(Prompt& prompt, const char* what) {
    qCritical("internal error: %s", what);
    prompt.showError(kInternalErrorText);
}

} // namespace helvant
