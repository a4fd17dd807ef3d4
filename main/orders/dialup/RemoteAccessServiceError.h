#pragma once
// Dial-up error code to text, in the current language.

#include <QString>
#include <array>

namespace RemoteAccessServiceError {

constexpr int ErrorTextCount = 752;

// Indexed by the dial-up error code: 0 "SUCCESS", 600 to 751 from the string table, the
// others empty.
extern std::array<QString, ErrorTextCount> RasErrorTexts;

void LoadRasErrorTexts();

// The string-table number of a code's text; 0 for a code without one.
int ErrorTextNumber(int vlngCode);

} // namespace RemoteAccessServiceError
