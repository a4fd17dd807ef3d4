/*
 * Fills the table that turns a dial-up state number into the text the connect window shows while
 * dialling.
 */
#include "RemoteAccessServiceStatus.h"

#include "modResourceString.h"

namespace RemoteAccessServiceStatus {

// Holds empty strings until LoadRasStatusTexts has run; the connect window calls that in
// Form_Load, before it dials.
std::array<QString, StatusTextCount> RasStatusTexts;

// Replaces the whole table, so a repeated call picks up the current texts. The position is the
// state number: 0 to 4 give text 1772, 5 to 7 text 1770, and 10, 14 and 18 text 1769. A line added
// or dropped in the middle would shift the later states.
void LoadRasStatusTexts() {
    using modResourceString::GetResText;
    const QString dialing = GetResText(1772);
    const QString verifying = GetResText(1770);
    const QString login = GetResText(1769);
    // States without a number keep their names in every language.
    RasStatusTexts = {dialing,
                      dialing,
                      dialing,
                      dialing,
                      dialing,
                      verifying,
                      verifying,
                      verifying,
                      QStringLiteral("AuthCallback"),
                      QStringLiteral("AuthChangePassword"),
                      login,
                      QStringLiteral("AuthLinkSpeed"),
                      QStringLiteral("AuthAck"),
                      QStringLiteral("ReAuthenticate"),
                      login,
                      GetResText(1773),
                      QStringLiteral("WaitForModemReset"),
                      GetResText(1774),
                      login,
                      QStringLiteral("Interactive"),
                      QStringLiteral("RetryAuthentication"),
                      QStringLiteral("CallbackSetByCaller"),
                      QStringLiteral("PasswordExpired"),
                      QStringLiteral("Connected"),
                      GetResText(1771),
                      QString()};
}

} // namespace RemoteAccessServiceStatus
