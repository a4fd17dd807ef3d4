#pragma once
// The browser the program starts for a bank's e-banking page: machine settings
// "Browser Directory" (the browser program) and "URL Prefix" (put between program and
// address) under the product's "Options".

#include <QString>
#include <QStringList>

namespace MBrowser {

// Empty when the key or value is missing or cannot be read; the key is not created.
QString GetURLPrefix();
QString GetBrowserDirectory();
// True when written.
bool SetBrowserDirectory(const QString& vstrBrowserDirectory);

// The browser program and its arguments for an address: the trimmed prefix split into
// arguments as a command line would, then the address as one argument. False (and nothing
// set) without a browser or for an address that is not http or https.
bool BrowserCommand(const QString& vstrAddress, QString& rstrProgram, QStringList& rastrArguments);
// Starts the browser directly, without a shell; False when it cannot be started.
bool StartBrowser(const QString& vstrAddress);

// Only absolute http and https addresses are handed to a browser.
bool IsWebAddress(const QString& vstrAddress);

} // namespace MBrowser
