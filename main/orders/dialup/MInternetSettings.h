#pragma once
// The Tools menu's Internet command of the work windows.

class QWidget;

namespace MInternetSettings {

// Opens the Internet settings dialog, or the one without dial-up when the dial-up component
// cannot be loaded (error 339). Any other error ends it without a message (it is logged).
void ShowInternetSettings(QWidget* parent = nullptr);

} // namespace MInternetSettings
