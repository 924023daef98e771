/*
 * Registers the windows resource on the first call, through a static local's initialiser.
 */
#include "widgets/windowresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initWindowResources() { Q_INIT_RESOURCE(windows); }

namespace dorv {

void ensureWindowResources() {
    static bool done = (initWindowResources(), true);
    (void)done;
}

} // namespace dorv
