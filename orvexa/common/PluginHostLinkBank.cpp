// Linked into every program that loads plug-ins, beside PluginHostLink.cpp: what the postal and
// the bank-client connectors call of the program (dial-up, the browser, the mouse pointer, the
// SQL quoting, the rule for a user's target), kept in the program so that the plug-ins find it
// when they are loaded.
#include "MBrowser.h"
#include "MQLFile.h"
#include "MRAS.h"
#include "SettingsPhoneBook.h"
#include "V11File.h"
#include "clsMousePointer.h"
#include "modCheck.h"

#include <memory>

namespace {

struct KeptBank {
    decltype(&MRAS::GetDialUpSettings) settings = &MRAS::GetDialUpSettings;
    decltype(&MRAS::DialUp) dialUp = &MRAS::DialUp;
    decltype(&MRAS::SetRegistryBase) base = &MRAS::SetRegistryBase;
    decltype(&MBrowser::GetBrowserDirectory) browser = &MBrowser::GetBrowserDirectory;
    decltype(&MBrowser::StartBrowser) start = &MBrowser::StartBrowser;
    decltype(&clsMousePointer::Instance) pointer = &clsMousePointer::Instance;
    decltype(&modCheck::QuoteSql) quote = &modCheck::QuoteSql;
    decltype(&MQLFile::TargetRefusal) targetRefusal = &MQLFile::TargetRefusal;
    decltype(&MQLFile::RefuseTarget) refuseTarget = &MQLFile::RefuseTarget;
    decltype(&MQLFile::OutsideNameRefusal) outsideName = &MQLFile::OutsideNameRefusal;
    int (*openRegular)(const QString&, MQLFile::PathKind*) = &MQLFile::OpenRegularFile;
    decltype(&MQLFile::MapDrivePath) mapDrivePath = &MQLFile::MapDrivePath;
    decltype(&V11File::Read) credits = &V11File::Read;
    std::unique_ptr<RasPhoneBook> (*phoneBook)() = [] {
        return std::unique_ptr<RasPhoneBook>(new SettingsPhoneBook);
    };
};

} // namespace

extern "C" __attribute__((visibility("default"), used)) const void* qlPluginHostLinkBank() {
    static const KeptBank kept;
    return &kept;
}
