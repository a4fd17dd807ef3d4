/*
 * Opens a path or address with the desktop's handler, turning plain paths into file URLs and
 * returning 2 for an empty target or a missing local file.
 */
#include "MExecute.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace MExecute {

qint32 ShellOpenHidden(const QString& vstrFile) {
    const QString target = vstrFile.trimmed();
    if (target.isEmpty())
        return 2;
    QUrl url(target, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().size() < 2) // a plain path, or a drive letter
        url = QUrl::fromLocalFile(target);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return 2;
    return QDesktopServices::openUrl(url) ? 0 : 31;
}

} // namespace MExecute
