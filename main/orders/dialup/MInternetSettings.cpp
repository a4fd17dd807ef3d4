/*
 * Opens the Internet settings dialog and falls back to a second one when the first fails with
 * error 339; other AppErrors end in the log.
 */
#include "MInternetSettings.h"

#include "AppError.h"
#include "MLog.h"
#include "frmToolsCommunicationInternet.h"
#include "frmToolsCommunicationInternet2.h"

namespace MInternetSettings {

void ShowInternetSettings(QWidget* parent) {
    try {
        frmToolsCommunicationInternet::Execute(parent);
    } catch (const AppError& e) {
        if (e.Number != 339) {
            MLog::WriteLog(QStringLiteral("ShowInternetSettings: error %1 %2")
                               .arg(e.Number)
                               .arg(e.Description));
            return;
        }
        // The fallback needs its own try: an exception thrown inside a catch block is not caught
        // by the handlers beside it.
        try {
            frmToolsCommunicationInternet2::Execute(parent);
        } catch (const AppError& e2) {
            MLog::WriteLog(QStringLiteral("ShowInternetSettings: error %1 %2")
                               .arg(e2.Number)
                               .arg(e2.Description));
        }
    }
}

} // namespace MInternetSettings
