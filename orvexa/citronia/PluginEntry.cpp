// The component entry points of the plug-in library.
#include "Corvexa.h"

extern "C" Q_DECL_EXPORT const char* const* QlComClassNames() {
    static const char* const names[] = {"citronia.Corvexa", nullptr};
    return names;
}

extern "C" Q_DECL_EXPORT QObject* QlComCreateObject(const char* progId, QWidget*) {
    if (qstricmp(progId, "citronia.Corvexa") == 0)
        return new citronia::Corvexa;
    return nullptr;
}
