// Linked into every program that loads plug-ins: naming these members keeps their object files
// (and so every member of those classes) in the program, where the plug-ins and QLCltNet find
// them when they are loaded.
#include "ComRuntime.h"
#include "HomeFolder.h"
#include "IniFile.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "UserFileWriter.h"
#include "clsDatabase.h"
#include "clsEncryption.h"
#include "clsRegistry.h"

namespace {

struct Kept {
    decltype(&clsDatabase::Clone) database = &clsDatabase::Clone;
    decltype(&clsEncryption::Encrypt) encryption = &clsEncryption::Encrypt;
    decltype(&clsRegistry::RegOpen) registry = &clsRegistry::RegOpen;
    decltype(&IniFile::readString) ini = &IniFile::readString;
    decltype(&MQLGlobal::ShowMessage) message = &MQLGlobal::ShowMessage;
    decltype(&MLog::WriteLog) log = &MLog::WriteLog;
    decltype(&HomeFolder::file) home = &HomeFolder::file;
    decltype(&ComRuntime::CreateObject) create = &ComRuntime::CreateObject;
    decltype(&ComRuntime::CallByNameByRef) call = &ComRuntime::CallByNameByRef;
    decltype(&ComRuntime::openLibraryFile) library = &ComRuntime::openLibraryFile;
    decltype(&UserFileWriter::commit) file = &UserFileWriter::commit;
};

} // namespace

extern "C" __attribute__((visibility("default"), used)) const void* qlPluginHostLink() {
    static const Kept kept;
    return &kept;
}
