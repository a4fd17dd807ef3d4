/*
 * Turns a web address into a browser command line and starts it. StartBrowser gets program and
 * arguments from BrowserCommand, which checks the address and reads both options anew on each
 * call, so a changed setting applies to the next start.
 */
#include "MBrowser.h"

#include "clsRegistry.h"
#include "modRegistryApp.h"

#include <QProcess>
#include <QUrl>

namespace MBrowser {
namespace {

QString optionsKey() {
    return modRegistryApp::GetRegistryRoot() + QStringLiteral("Options");
}

QString readOption(const QString& name) {
    clsRegistry registry;
    QString value;
    if (!registry.RegOpen(HKEY_LOCAL_MACHINE, optionsKey()) || !registry.GetString(name, value)) {
        return QString();
    }
    return value;
}

} // namespace

QString GetURLPrefix() {
    return readOption(QStringLiteral("URL Prefix"));
}

QString GetBrowserDirectory() {
    return readOption(QStringLiteral("Browser Directory"));
}

bool SetBrowserDirectory(const QString& vstrBrowserDirectory) {
    clsRegistry registry;
    // The write is reached only when the key could be prepared; either failure gives false.
    return registry.Initialize(HKEY_LOCAL_MACHINE, optionsKey()) &&
           registry.SetString(QStringLiteral("Browser Directory"), vstrBrowserDirectory);
}

bool IsWebAddress(const QString& vstrAddress) {
    const QUrl url(vstrAddress.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // The host check turns away "https:/page", which has an accepted scheme but names no server.
    // An address without a scheme fails too.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool BrowserCommand(const QString& vstrAddress, QString& rstrProgram, QStringList& rastrArguments) {
    const QString program = GetBrowserDirectory().trimmed();
    if (program.isEmpty() || !IsWebAddress(vstrAddress)) {
        return false;
    }
    rstrProgram = program;
    // Quotes keep blanks together: -a "b c" becomes two arguments. An empty prefix adds none.
    rastrArguments = QProcess::splitCommand(GetURLPrefix().trimmed());
    rastrArguments << vstrAddress.trimmed();
    return true;
}

bool StartBrowser(const QString& vstrAddress) {
    QString program;
    QStringList arguments;
    return BrowserCommand(vstrAddress, program, arguments) &&
           QProcess::startDetached(program, arguments);
}

} // namespace MBrowser
