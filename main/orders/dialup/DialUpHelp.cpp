/*
 * Registers the built-in dialup resource once, however often the windows ask for it.
 */
#include "DialUpHelp.h"

#include <QtGlobal>

// Q_INIT_RESOURCE has to be expanded outside a namespace, hence this global function.
static void initDialUpHelp() {
    Q_INIT_RESOURCE(dialup);
}

namespace DialUpHelp {

void RegisterPages() {
    static const bool registered = [] {
        initDialUpHelp();
        return true;
    }();
    (void)registered;
}

} // namespace DialUpHelp
