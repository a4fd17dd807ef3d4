#pragma once
// The report layouts built into the program.

#include <QStringList>

// Names of the layouts under ":/reports/" without the extension.
QStringList reportLayoutNames();
