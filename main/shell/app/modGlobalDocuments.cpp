#include "modGlobalDocuments.h"

#include "MQLGlobal.h"
#include "Variant.h"
#include "clsMousePointer.h"
#include "frmAboutBox.h"
#include "modResourceString.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace modGlobal {

QString ProductWebSite() {
    return frmAboutBox::WebAddress();
}

long OpenDocument(const QString& vstrFile, const QString& /*vstrText*/) {
    bool opened = false;
    {
        clsMousePointer::Instance().SetCursor(clsMousePointer::vbHourglass);
        const QUrl url(vstrFile, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            opened = url.isValid() && QDesktopServices::openUrl(url);
        } else if (!vstrFile.isEmpty() && QFileInfo::exists(vstrFile)) {
            // A local file goes to the program the desktop associates with it; other schemes
            // (file names that look like addresses included) are never handed on.
            opened = QDesktopServices::openUrl(
                QUrl::fromLocalFile(QFileInfo(vstrFile).absoluteFilePath()));
        }
        clsMousePointer::Instance().SetCursor(clsMousePointer::vbDefault);
    }
    if (opened)
        return 0;
    MQLGlobal::ShowMessage(
        modResourceString::GetResText(1070),
        modResourceString::GetResTextArgs(1778, {{QStringLiteral("%1"), Variant(vstrFile)}}),
        MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    return 1;
}

} // namespace modGlobal
