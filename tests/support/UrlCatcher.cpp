/*
 * Diverts QDesktopServices::openUrl() calls for the given schemes into a list until destruction.
 */
#include "UrlCatcher.h"

#include <QDesktopServices>

UrlCatcher::UrlCatcher(const QStringList& schemes) : m_schemes(schemes) {
    // Qt looks up take() by name at run time.
    for (const QString& scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "take");
}

UrlCatcher::~UrlCatcher() {
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

// An address that is no file URL gives an empty entry.
QStringList UrlCatcher::files() const {
    QStringList out;
    for (const QUrl& url : urls)
        out << url.toLocalFile();
    return out;
}

void UrlCatcher::take(const QUrl& url) {
    urls << url;
}
