#pragma once
// Opening a document or an address through the desktop.

#include <QString>

namespace MExecute {

// 0 when the desktop took it; otherwise a code from 1 to 32 (31: nothing opens that kind).
qint32 ShellOpenHidden(const QString& vstrFile);

} // namespace MExecute
