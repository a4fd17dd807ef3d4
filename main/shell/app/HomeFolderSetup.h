#pragma once
// What a home folder holds before the program's first command needs it: the folder the order
// files are written to ("Data") and the e-banking address files "URLPOST.INI" and
// "URLLIST.INI", which an installation supplies. Nothing that exists is changed.

#include <QStringList>

namespace HomeFolderSetup {

// Creates what is missing. Returns what could not be created, one line each (also written to
// the log); an empty list when the home is complete.
QStringList PrepareHomeFolder();

} // namespace HomeFolderSetup
