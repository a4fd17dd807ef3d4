#pragma once
// Hive handles, value types and the error codes of the settings store. The numbers are the
// ones the Windows registry uses, so callers that test LastError keep working.

#include <QString>
#include <QtGlobal>

// The predefined hive handles; their values are the Windows ones.
enum RegistryHive : quint32 {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
};

namespace RegistryType {
constexpr quint32 None = 0;
constexpr quint32 String = 1;       // REG_SZ: text and one terminating zero byte
constexpr quint32 ExpandString = 2; // REG_EXPAND_SZ
constexpr quint32 Binary = 3;       // REG_BINARY
constexpr quint32 DWord = 4;        // REG_DWORD, little-endian
constexpr quint32 MultiString = 7;  // REG_MULTI_SZ
} // namespace RegistryType

namespace RegistryError {
constexpr qint32 Success = 0;
constexpr qint32 NotFound = 2;          // key or value missing
constexpr qint32 AccessDenied = 5;      // hive not writable; key with sub-keys deleted
constexpr qint32 InvalidHandle = 6;     // no key open, unknown hive
constexpr qint32 InvalidData = 13;      // value of another type
constexpr qint32 InvalidParameter = 87; // unusable key or value name
constexpr qint32 DiskFull = 112;
constexpr qint32 MoreData = 234;         // name longer than the caller's buffer
constexpr qint32 NoMoreItems = 259;      // enumeration past the last item
constexpr qint32 RegistryCorrupt = 1015; // hive file cannot be parsed; it is not overwritten
constexpr qint32 RegistryIoFailed = 1016;
constexpr qint32 KeyDeleted = 1018; // the open key was deleted meanwhile
} // namespace RegistryError

namespace RegistryHives {
// File name of a hive inside the home folder ("user.reg", "machine.reg", "classes.reg");
// empty for an unknown handle.
QString fileName(RegistryHive hive);
// Full path of the hive file in the current home folder; empty for an unknown handle.
QString filePath(RegistryHive hive);
// "user", "machine", "classes" (also "HKCU", "HKLM", "HKCR" and the long names) to a hive.
bool fromName(const QString& name, RegistryHive& hive);
} // namespace RegistryHives
