#pragma once
// Dial-up connection state to text, in the current language.

#include <QString>
#include <array>

namespace RemoteAccessServiceStatus {

constexpr int StatusTextCount = 26;

// Indexed by the dial-up connection state 0 to 25; entry 25 is empty.
extern std::array<QString, StatusTextCount> RasStatusTexts;

void LoadRasStatusTexts();

} // namespace RemoteAccessServiceStatus
