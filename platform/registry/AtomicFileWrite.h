#pragma once
// Replaces a file as a whole: the bytes go to a temporary file in the same folder, which is
// synced and renamed over the target, so readers see either the old or the new content and
// a crash never leaves a half-written file.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Returns 0 or the errno of the failing step; the target is then unchanged and the
// temporary file removed. An existing target keeps its permissions; a new one gets newMode.
int writeFileAtomically(const QString& path, const QByteArray& bytes, mode_t newMode = 0600);
