#include "MRAS.h"

#include "AppError.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "SettingsPhoneBook.h"
#include "frmInternetConnect.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>

namespace MRAS {

namespace {

// A dial-up entry that is named in the settings but not in the phone book.
constexpr int16_t MsgUnknownEntry = 21365;

QString& registryBase() {
    static QString base;
    return base;
}

} // namespace

void SetRegistryBase(const QString& vstrRegistryBase) {
    registryBase() = vstrRegistryBase;
}

QString RegistryBase() {
    return registryBase();
}

QString RegistryRoot() {
    QString root = modRegistryApp::GetRegistryRoot(registryBase());
    if (!root.endsWith(u'\\'))
        root += u'\\';
    return root;
}

bool GetDialUpSettings(QString& rstrEntry) {
    const QString root = RegistryRoot();
    if (!modRegistryApp::GetDialUpNetwork(root)) {
        rstrEntry.clear();
        return true;
    }
    const QString entry = modRegistryApp::TrimBlanks(modRegistryApp::GetDialUpNetworkEntry(root));
    const SettingsPhoneBook phoneBook(RegistryRoot());
    if (!entry.isEmpty()) {
        // A name the phone book does not know would dial nothing and fail later in the bank's
        // page; the user learns which setting to mend.
        if (!phoneBook.entry(entry)) {
            MQLGlobal::ShowMessage(
                modResourceString::GetResText(1676),
                modResourceString::GetResText(MsgUnknownEntry).replace(QStringLiteral("%1"), entry),
                MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
            return false;
        }
        rstrEntry = entry;
        return true;
    }
    // A machine without dial-up entries reaches the network without dialling.
    if (phoneBook.entryNames().isEmpty()) {
        rstrEntry.clear();
        return true;
    }
    MQLGlobal::ShowMessage(modResourceString::GetResText(1676), modResourceString::GetResText(1675),
                           MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    return false;
}

bool DialUp(const QString& vstrEntry) {
    // No dial-up monitor is started: there is no Windows NT 4 underneath (IsWinNT4 stays
    // False).
    try {
        frmInternetConnect form(QApplication::activeWindow());
        int16_t previous = 0;
        for (;;) {
            const int16_t result = form.Execute(vstrEntry, previous);
            if (result == 1)
                return true;
            if (result != 256)
                return false;
            previous = 256;
        }
    } catch (const AppError& e) {
        MLog::WriteLog(QStringLiteral("DialUp %1: error %2 %3")
                           .arg(vstrEntry)
                           .arg(e.Number)
                           .arg(e.Description));
        return false;
    }
}

} // namespace MRAS
