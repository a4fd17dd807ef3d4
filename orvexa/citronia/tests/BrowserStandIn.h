#pragma once
// Takes the addresses the plug-in hands to the desktop instead of starting a browser.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    BrowserStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "take"); }
    ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QStringList addresses;

public slots:
    void take(const QUrl& url) { addresses << url.toString(QUrl::FullyEncoded); }
};
