#pragma once
// Settings under the product root "Software\vandel\Quillora\9.0\" of the settings hives.
//
// GetRegString, GetRegLong, SetRegString and SetRegLong raise AppError 23000 (key cannot be
// created or opened), 23001 (value cannot be read) or 23002 (value cannot be written). Every
// named getter below them never fails: it returns its default instead. Nothing is cached;
// every call reads the hive.

#include "RegistryHive.h"

#include <QDate>
#include <QString>
#include <optional>

namespace modRegistryApp {

constexpr long ErrKeyOpen = 23000;
constexpr long ErrValueRead = 23001;
constexpr long ErrValueWrite = 23002;

// vstrRootKey when not empty, else "Software\vandel\Quillora\9.0\".
QString GetRegistryRoot(const QString& vstrRootKey = QString());

bool GetRegString(const QString& vstrSubKey, const QString& vstrValueName, QString& rstrValue,
                  const QString& vstrRootKey = QString(), RegistryHive vhKey = HKEY_CURRENT_USER);
bool GetRegLong(const QString& vstrSubKey, const QString& vstrValueName, qint32& rlngValue,
                const QString& vstrRootKey = QString(), RegistryHive vhKey = HKEY_CURRENT_USER);
bool SetRegString(const QString& vstrSubKey, const QString& vstrValueName, const QString& vstrValue,
                  const QString& vstrRootKey = QString(), RegistryHive vhKey = HKEY_CURRENT_USER);
bool SetRegLong(const QString& vstrSubKey, const QString& vstrValueName, qint32 vlngValue,
                const QString& vstrRootKey = QString(), RegistryHive vhKey = HKEY_CURRENT_USER);

// Machine key "Database" (opened, never created): the workgroup file and the database path.
QString GetSystemDatabase(const QString& vstrDefault = QString(),
                          const QString& vstrRootKey = QString(),
                          RegistryHive vhKey = HKEY_LOCAL_MACHINE);
// Also remembered for GetDatabaseDirectory.
QString GetDatabaseName(const QString& vstrDefault = QString(),
                        const QString& vstrRootKey = QString(),
                        RegistryHive vhKey = HKEY_LOCAL_MACHINE);
// Folder of the path GetDatabaseName returned last (split at the last '/' or '\'); empty
// before the first call or when that path has no separator.
QString GetDatabaseDirectory();
// Machine "Reports" value "Path".
QString GetReportPath(const QString& vstrDefault = QString());
// Machine "Main" value "Install Directory", trimmed of blanks, with a '/' appended unless it
// is empty or already ends with '/' or '\'.
QString GetInstallDirectory(const QString& vstrDefault = QString(),
                            const QString& vstrRootKey = QString());
// User "Options" value "Language" as a 16-bit number (7, 12, 16, 9).
qint16 GetLanguageSetting(qint16 vintDefault = 7);
void SetLanguageSetting(qint16 vintLanguage);
// User "Options" value "Optical Reader" is non-zero.
bool GetOpticalReader();

// ---- further settings of the foundation and the application shell ----
// User "Options". Flags are any non-zero number. Missing or unreadable values give the
// default noted; std::nullopt where the caller computes the default itself.
bool GetProcessEvents();                     // "ProcessEvents", off
bool GetStartFormPayment();                  // "StartFormPayment", off
bool GetRemindPayments();                    // "RemindPayments", on
qint16 GetRemindPaymentsInterval();          // "RemindPaymentsInterval", 1
bool GetShowClientSelection();               // "ShowClientSelection", on
std::optional<qint32> GetLastUsedClient();   // "LastUsedClient", the first client
bool SetLastUsedClient(qint32 vlngClientId); // false when it cannot be written
bool GetAutobackup();                        // "Autobackup", off
qint32 GetAutobackupInterval();              // "AutobackupInterval", 0
QString GetAutobackupPath();                 // "AutobackupPath", empty
qint32 GetWindowState();                     // "Window State", 0; values other than 0-2 give 0
std::optional<qint32> GetWindowLeft();       // "Window Left", centred by the caller
std::optional<qint32> GetWindowTop();        // "Window Top", centred by the caller
qint32 GetWindowWidth();                     // "Window Width", 598 when missing or <= 0
qint32 GetWindowHeight();                    // "Window Height", 448 when missing or <= 0
// Writes the five window values in the order state, left, top, width, height.
bool SetWindowPlacement(qint32 vlngState, qint32 vlngLeft, qint32 vlngTop, qint32 vlngWidth,
                        qint32 vlngHeight);
// "DTA Directory" and "EZAG Directory", trimmed (stored blanks give ""); missing: the home
// folder + "/Data".
QString GetDTADirectory();
QString GetEZAGDirectory();
bool SetDTADirectory(const QString& vstrFolder);
bool SetEZAGDirectory(const QString& vstrFolder);
std::optional<qint32> GetDefaultDueDateRule(); // "DefaultDueDate", today's date (nullopt)
qint32 GetDefaultDueDateDaysOffset();          // "DefaultDueDateDaysOffset", 0 (signed)
// User "Reports" value "ToWindow" (1: preview window); nullopt when it cannot be read.
std::optional<qint32> GetReportsToWindow();

// Machine "Database".
// "Last Compact", kept as "dd/mm/yyyy" whatever the locale. Missing or not such a date:
// today, which is then written.
QDate GetLastCompact();
bool SetLastCompact(const QDate& vdteDate);
qint32 GetCompactInterval();             // "Compact Interval [d]", 30, written when missing
qint32 GetPurgeSADArchiveInterval();     // "Purge SAD Archive Interval [d]", 40, written when
                                         // missing; returned as stored (callers take |value|)
std::optional<qint32> GetProgramCalls(); // "ProgramCalls", counts as 0
bool SetProgramCalls(qint32 vlngCalls);
// Machine "Main" value "Log" is non-zero.
bool GetLogEnabled();
// Machine "Options".
QString GetURLPrefix();        // "URL Prefix", empty
QString GetBrowserDirectory(); // "Browser Directory", empty
// Dial-up, below GetRegistryRoot(vstrRootKey) (a plug-in passes its own base); the key is
// opened, never created, when reading. Machine "Options" value "DialUpNetwork": dialling is
// wanted unless it reads 0 (missing, or of another type: wanted).
bool GetDialUpNetwork(const QString& vstrRootKey = QString());
bool SetDialUpNetwork(bool vblnDialUp, const QString& vstrRootKey = QString()); // 1 or 0
// User "Options" value "DialUpNetworkEntry" as stored; empty when it cannot be read.
// Spaces at both ends go, as settings values are read; tabs stay.
QString TrimBlanks(const QString& vstrText);

QString GetDialUpNetworkEntry(const QString& vstrRootKey = QString());
bool SetDialUpNetworkEntry(const QString& vstrEntry, const QString& vstrRootKey = QString());
// Outside the product root: machine "SOFTWARE\Microsoft\Shared Tools\MSInfo" value "Path"
// (empty when missing), and whether the classes root names a program that opens OFC
// documents ("ofc.Document\shell\Open\Command", unnamed value readable).
QString GetMSInfoPath();
bool GetMoneyAvailable();

// "dd/mm/yyyy" exactly (two-digit day and month, four-digit year); invalid date otherwise.
QDate ParseDayMonthYear(const QString& vstrText);
QString FormatDayMonthYear(const QDate& vdteDate);

} // namespace modRegistryApp
