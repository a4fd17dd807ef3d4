#pragma once
// Opening documents and web addresses with the desktop's programs, never through a shell.

#include <QString>

namespace modGlobal {

// Opens a file, or an http/https address in the browser. 0 on success; on failure message
// 1778 names the file and the result is 1. Any other kind of address is refused the same way.
long OpenDocument(const QString& vstrFile, const QString& vstrText = QString());

// The product's web site (the "?" menu and the about box).
QString ProductWebSite();

} // namespace modGlobal
