#pragma once
// The way a connector reaches its bank: through the dial-up entry the Internet settings name,
// or through the network when they name none or the program that loaded the connector has
// no dial-up services.

#include <QString>

#include <functional>

namespace DialUpConnect {

// False when the settings cannot be read or the dial-up fails; log gets what was chosen.
bool Connect(const std::function<void(const QString&)>& log);

} // namespace DialUpConnect
