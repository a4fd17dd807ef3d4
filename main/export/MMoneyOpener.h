#pragma once
// Whether the desktop has a program that opens OFC statement files: the desktop's default
// application for the file type, asked through xdg-mime (the type from Qt's type database,
// else from the desktop's for a small OFC file).

#include <QString>

namespace MMoneyOpener {

// The MIME type of OFC files as the desktop's type database knows it; empty when unknown.
QString OfcMimeType();
// True when xdg-mime names a default application for OFC files; false without xdg-mime.
bool DesktopOpensOfcFiles();

} // namespace MMoneyOpener
