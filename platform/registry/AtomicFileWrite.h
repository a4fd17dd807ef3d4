#pragma once
// Replaces a file as a whole, through the one way of writing a user's file (UserFileWriter):
// readers see either the old or the new content and a crash never leaves a half-written file.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Returns 0 or the errno of the failing step; the target is then unchanged and the
// temporary file removed. An existing target keeps its permissions and ACL; a new one is
// private when newMode gives others nothing, else made as the umask says.
int writeFileAtomically(const QString& path, const QByteArray& bytes, mode_t newMode = 0600);
