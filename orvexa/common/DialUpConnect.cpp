#include "DialUpConnect.h"

// The program's dial-up services, when the program that loaded the plug-in has them.
namespace MRAS {
__attribute__((weak, visibility("default"))) bool GetDialUpSettings(QString& rstrEntry);
__attribute__((weak, visibility("default"))) bool DialUp(const QString& vstrEntry);
} // namespace MRAS

namespace DialUpConnect {

bool Connect(const std::function<void(const QString&)>& log) {
    QString entry;
    if (!MRAS::GetDialUpSettings) {
        log(QStringLiteral("Connect with Network"));
        return true;
    }
    if (!MRAS::GetDialUpSettings(entry))
        return false;
    if (!entry.isEmpty()) {
        log(QStringLiteral("Connect with DialUp Network ") + entry);
        return MRAS::DialUp && MRAS::DialUp(entry);
    }
    log(QStringLiteral("Connect with Network"));
    return true;
}

} // namespace DialUpConnect
