/*
 * Gives the program's settings as typed getters and setters, each with its own hive, key and
 * default. GetRegString, GetRegLong and their Set partners throw AppError; the private helpers
 * catch it and return an empty optional or false, and the getters built on them put the default in
 * its place. A clsRegistry object lives for one call only, so no key stays open between calls.
 * Reads through the throwing functions use Initialize and so create a missing key, while those
 * with RegOpen leave the hive as it is. GetDatabaseName also remembers its result, which
 * GetDatabaseDirectory needs.
 */
#include "modRegistryApp.h"

#include "AppError.h"
#include "HomeFolder.h"
#include "clsRegistry.h"

#include <limits>

namespace modRegistryApp {

namespace {

// Ends with a backslash because the key names are appended without a separator.
const QString productRoot = QStringLiteral("Software\\vandel\\Quillora\\9.0\\");
const QString keyOptions = QStringLiteral("Options");
const QString keyDatabase = QStringLiteral("Database");
const QString keyMain = QStringLiteral("Main");
const QString keyReports = QStringLiteral("Reports");

// The path GetDatabaseName returned last.
QString& databaseName() {
    // Shared by GetDatabaseName, which fills it, and GetDatabaseDirectory, which reads it.
    static QString name;
    return name;
}

// The empty optional covers a key that cannot be opened, a missing value and a value of another
// type alike; callers cannot tell these apart and treat them all as "not set".
std::optional<qint32> userLong(const QString& key, const QString& name) {
    try {
        qint32 value = 0;
        GetRegLong(key, name, value, QString(), HKEY_CURRENT_USER);
        return value;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

std::optional<qint32> machineLong(const QString& key, const QString& name) {
    try {
        qint32 value = 0;
        GetRegLong(key, name, value, QString(), HKEY_LOCAL_MACHINE);
        return value;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

// A stored empty text is a value, not an empty optional, so the caller's default does not replace
// it.
std::optional<QString> readString(const QString& key, const QString& name, RegistryHive hive) {
    try {
        QString value;
        GetRegString(key, name, value, QString(), hive);
        return value;
    } catch (const AppError&) {
        return std::nullopt;
    }
}

// Turns the exception into false, so a hive that cannot be written costs the setting but does not
// interrupt the caller.
bool writeLong(const QString& key, const QString& name, qint32 value, RegistryHive hive) {
    try {
        return SetRegLong(key, name, value, QString(), hive);
    } catch (const AppError&) {
        return false;
    }
}

bool writeString(const QString& key, const QString& name, const QString& value, RegistryHive hive) {
    try {
        return SetRegString(key, name, value, QString(), hive);
    } catch (const AppError&) {
        return false;
    }
}

// A machine key read with RegOpen, so a missing key is not created.
QString openedString(const QString& key, const QString& name, const QString& fallback,
                     RegistryHive hive) {
    clsRegistry registry;
    QString value;
    // The fallback stands in for a missing key, a missing value or one that is not text. A text
    // that was read is returned unchanged, even when it is empty.
    if (!registry.RegOpen(hive, key) || !registry.GetString(name, value))
        return fallback;
    return value;
}

// A machine value that is written with its default when it cannot be read.
qint32 machineLongWritten(const QString& name, qint32 fallback) {
    if (const auto value = machineLong(keyDatabase, name))
        return *value;
    // After this write the next call finds the value, and it can be seen and edited in the
    // settings. The result is ignored: if the hive is not writable, the caller still gets the
    // fallback and the write is tried again next time.
    writeLong(keyDatabase, name, fallback, HKEY_LOCAL_MACHINE);
    return fallback;
}

QString dataFolderSetting(const QString& name) {
    // The home folder's "Data" is used only when nothing can be read. A stored text of nothing but
    // blanks is trimmed to an empty folder name and returned as such.
    if (const auto value = readString(keyOptions, name, HKEY_CURRENT_USER))
        return TrimBlanks(*value);
    return HomeFolder::file(QStringLiteral("Data"));
}

} // namespace

// Trims blanks (spaces) at both ends, as the original's Trim did; tabs stay.
QString TrimBlanks(const QString& text) {
    // For "  a b " begin stops at 2 and end at 5, so three characters remain, "a b". With nothing
    // but blanks begin runs up to end, the second loop does not start and the result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// A root passed in replaces the product root completely and must end with a backslash too, because
// callers append the sub-key directly.
QString GetRegistryRoot(const QString& vstrRootKey) {
    return vstrRootKey.isEmpty() ? productRoot : vstrRootKey;
}

// Either returns true or throws, never false. The result parameter is assigned only after a
// successful read, so the caller's variable keeps its content when an exception leaves this
// function.
bool GetRegString(const QString& vstrSubKey, const QString& vstrValueName, QString& rstrValue,
                  const QString& vstrRootKey, RegistryHive vhKey) {
    clsRegistry registry;
    // Initialize creates a missing key, so on a writable hive a first read ends with ErrValueRead
    // below; ErrKeyOpen then means that the key could be neither opened nor created.
    if (!registry.Initialize(vhKey, GetRegistryRoot(vstrRootKey) + vstrSubKey))
        throw AppError(ErrKeyOpen);
    QString value;
    if (!registry.GetString(vstrValueName, value))
        throw AppError(ErrValueRead);
    rstrValue = value;
    return true;
}

// Same contract as GetRegString. A value stored as text is not converted but ends in ErrValueRead.
bool GetRegLong(const QString& vstrSubKey, const QString& vstrValueName, qint32& rlngValue,
                const QString& vstrRootKey, RegistryHive vhKey) {
    clsRegistry registry;
    if (!registry.Initialize(vhKey, GetRegistryRoot(vstrRootKey) + vstrSubKey))
        throw AppError(ErrKeyOpen);
    qint32 value = 0;
    if (!registry.GetLong(vstrValueName, value))
        throw AppError(ErrValueRead);
    rlngValue = value;
    return true;
}

// Creates the key on the way if needed. Failure is reported only by the exception, so the returned
// true carries no further information.
bool SetRegString(const QString& vstrSubKey, const QString& vstrValueName, const QString& vstrValue,
                  const QString& vstrRootKey, RegistryHive vhKey) {
    clsRegistry registry;
    if (!registry.Initialize(vhKey, GetRegistryRoot(vstrRootKey) + vstrSubKey))
        throw AppError(ErrKeyOpen);
    if (!registry.SetString(vstrValueName, vstrValue))
        throw AppError(ErrValueWrite);
    return true;
}

bool SetRegLong(const QString& vstrSubKey, const QString& vstrValueName, qint32 vlngValue,
                const QString& vstrRootKey, RegistryHive vhKey) {
    clsRegistry registry;
    if (!registry.Initialize(vhKey, GetRegistryRoot(vstrRootKey) + vstrSubKey))
        throw AppError(ErrKeyOpen);
    if (!registry.SetLong(vstrValueName, vlngValue))
        throw AppError(ErrValueWrite);
    return true;
}

QString GetSystemDatabase(const QString& vstrDefault, const QString& vstrRootKey,
                          RegistryHive vhKey) {
    return openedString(GetRegistryRoot(vstrRootKey) + keyDatabase, QStringLiteral("SystemDB"),
                        vstrDefault, vhKey);
}

QString GetDatabaseName(const QString& vstrDefault, const QString& vstrRootKey,
                        RegistryHive vhKey) {
    // The default is remembered as well when it stands in for a missing setting, so the directory
    // then follows the default path.
    databaseName() = openedString(GetRegistryRoot(vstrRootKey) + keyDatabase,
                                  QStringLiteral("NAME"), vstrDefault, vhKey);
    return databaseName();
}

// Does not read the settings itself: it takes the folder of the path from the last GetDatabaseName
// call, which must therefore come first.
QString GetDatabaseDirectory() {
    return HomeFolder::folderOf(databaseName());
}

QString GetReportPath(const QString& vstrDefault) {
    return readString(keyReports, QStringLiteral("Path"), HKEY_LOCAL_MACHINE).value_or(vstrDefault);
}

QString GetInstallDirectory(const QString& vstrDefault, const QString& vstrRootKey) {
    QString value;
    try {
        GetRegString(keyMain, QStringLiteral("Install Directory"), value, vstrRootKey,
                     HKEY_LOCAL_MACHINE);
    } catch (const AppError&) {
        // The default goes back exactly as given, without the trimming and the closing separator
        // that a stored value gets.
        return vstrDefault;
    }
    value = TrimBlanks(value);
    // Callers can append a file name directly. "C:\App" becomes "C:\App/", "C:\App\" stays as it
    // is, and an empty value stays empty instead of turning into "/", the root folder.
    if (!value.isEmpty() && !value.endsWith(u'/') && !value.endsWith(u'\\'))
        value += u'/';
    return value;
}

qint16 GetLanguageSetting(qint16 vintDefault) {
    const auto value = userLong(keyOptions, QStringLiteral("Language"));
    // Checked before the cast, which would otherwise turn 40000 into -25536; a value outside the
    // 16-bit range counts as not set.
    if (!value || *value < std::numeric_limits<qint16>::min() ||
        *value > std::numeric_limits<qint16>::max())
        return vintDefault;
    return qint16(*value);
}

// Gives no result: if the write fails, the earlier setting simply stays in force for the next
// start.
void SetLanguageSetting(qint16 vintLanguage) {
    writeLong(keyOptions, QStringLiteral("Language"), vintLanguage, HKEY_CURRENT_USER);
}

// Off unless a number other than 0 is stored, so both 1 and -1 switch it on.
bool GetOpticalReader() {
    return userLong(keyOptions, QStringLiteral("Optical Reader")).value_or(0) != 0;
}

bool GetProcessEvents() {
    return userLong(keyOptions, QStringLiteral("ProcessEvents")).value_or(0) != 0;
}

bool GetStartFormPayment() {
    return userLong(keyOptions, QStringLiteral("StartFormPayment")).value_or(0) != 0;
}

bool GetRemindPayments() {
    // The -1 stands for True, so reminders are on until someone stores a 0; the switches above
    // that use 0 here are off by default.
    return userLong(keyOptions, QStringLiteral("RemindPayments")).value_or(-1) != 0;
}

qint16 GetRemindPaymentsInterval() {
    const auto value = userLong(keyOptions, QStringLiteral("RemindPaymentsInterval"));
    // Only the 16-bit range is checked; 0 and negative numbers come back as stored, and the
    // default of 1 covers just missing or oversized values.
    if (!value || *value < std::numeric_limits<qint16>::min() ||
        *value > std::numeric_limits<qint16>::max())
        return 1;
    return qint16(*value);
}

bool GetShowClientSelection() {
    // On by default, like GetRemindPayments.
    return userLong(keyOptions, QStringLiteral("ShowClientSelection")).value_or(-1) != 0;
}

// No default is put in, so the caller can tell "no client stored yet" from a stored number, 0
// included.
std::optional<qint32> GetLastUsedClient() {
    return userLong(keyOptions, QStringLiteral("LastUsedClient"));
}

bool SetLastUsedClient(qint32 vlngClientId) {
    return writeLong(keyOptions, QStringLiteral("LastUsedClient"), vlngClientId, HKEY_CURRENT_USER);
}

bool GetAutobackup() {
    return userLong(keyOptions, QStringLiteral("Autobackup")).value_or(0) != 0;
}

qint32 GetAutobackupInterval() {
    return userLong(keyOptions, QStringLiteral("AutobackupInterval")).value_or(0);
}

QString GetAutobackupPath() {
    return readString(keyOptions, QStringLiteral("AutobackupPath"), HKEY_CURRENT_USER)
        .value_or(QString());
}

qint32 GetWindowState() {
    const qint32 state = userLong(keyOptions, QStringLiteral("Window State")).value_or(0);
    // Only 0, 1 and 2 are accepted. A stored 3 or -1 becomes 0, just like a missing value.
    return state >= 0 && state <= 2 ? state : 0;
}

// Returned without a range check, because 0 and negative numbers can be real screen positions;
// only the empty optional says that no position was saved.
std::optional<qint32> GetWindowLeft() {
    return userLong(keyOptions, QStringLiteral("Window Left"));
}

std::optional<qint32> GetWindowTop() {
    return userLong(keyOptions, QStringLiteral("Window Top"));
}

qint32 GetWindowWidth() {
    // A missing width becomes 0 and so fails the same test as a stored 0 or negative one; both end
    // at 598. GetWindowHeight works alike with 448.
    const qint32 width = userLong(keyOptions, QStringLiteral("Window Width")).value_or(0);
    return width > 0 ? width : 598;
}

qint32 GetWindowHeight() {
    const qint32 height = userLong(keyOptions, QStringLiteral("Window Height")).value_or(0);
    return height > 0 ? height : 448;
}

// Opens the key once for all five values instead of once per value. No batch is used, so each
// value is written by itself, and false can mean that some of them were stored.
bool SetWindowPlacement(qint32 vlngState, qint32 vlngLeft, qint32 vlngTop, qint32 vlngWidth,
                        qint32 vlngHeight) {
    clsRegistry registry;
    if (!registry.Initialize(HKEY_CURRENT_USER, GetRegistryRoot() + keyOptions))
        return false;
    bool ok = registry.SetLong(QStringLiteral("Window State"), vlngState);
    // The call stands left of "&& ok" on purpose: the other way round, one failed value would keep
    // all later ones from being written.
    ok = registry.SetLong(QStringLiteral("Window Left"), vlngLeft) && ok;
    ok = registry.SetLong(QStringLiteral("Window Top"), vlngTop) && ok;
    ok = registry.SetLong(QStringLiteral("Window Width"), vlngWidth) && ok;
    ok = registry.SetLong(QStringLiteral("Window Height"), vlngHeight) && ok;
    return ok;
}

QString GetDTADirectory() {
    return dataFolderSetting(QStringLiteral("DTA Directory"));
}

QString GetEZAGDirectory() {
    return dataFolderSetting(QStringLiteral("EZAG Directory"));
}

bool SetDTADirectory(const QString& vstrFolder) {
    return writeString(keyOptions, QStringLiteral("DTA Directory"), vstrFolder, HKEY_CURRENT_USER);
}

bool SetEZAGDirectory(const QString& vstrFolder) {
    return writeString(keyOptions, QStringLiteral("EZAG Directory"), vstrFolder, HKEY_CURRENT_USER);
}

// An empty optional leaves the choice of a rule to the caller, since no number here is reserved
// for "not set".
std::optional<qint32> GetDefaultDueDateRule() {
    return userLong(keyOptions, QStringLiteral("DefaultDueDate"));
}

qint32 GetDefaultDueDateDaysOffset() {
    return userLong(keyOptions, QStringLiteral("DefaultDueDateDaysOffset")).value_or(0);
}

std::optional<qint32> GetReportsToWindow() {
    return userLong(keyReports, QStringLiteral("ToWindow"));
}

QDate ParseDayMonthYear(const QString& vstrText) {
    // The length is tested first, so the fixed positions used below exist. Day and month need
    // their leading zeros: "5/3/" plus a year has only eight characters and is refused.
    if (vstrText.size() != 10 || vstrText[2] != u'/' || vstrText[5] != u'/')
        return QDate();
    // toInt alone would be too lenient, as it takes a sign: "+5" would pass as day 5.
    for (qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (vstrText[i] < u'0' || vstrText[i] > u'9')
            return QDate();
    }
    const int day = vstrText.mid(0, 2).toInt();
    const int month = vstrText.mid(3, 2).toInt();
    const int year = vstrText.mid(6, 4).toInt();
    return QDate(year, month, day); // invalid for 31/02 or month 13
}

// Writes the form that ParseDayMonthYear expects: day 5 and month 3 give "05/03/", followed by a
// year padded to four digits.
QString FormatDayMonthYear(const QDate& vdteDate) {
    return QStringLiteral("%1/%2/%3")
        .arg(vdteDate.day(), 2, 10, QLatin1Char('0'))
        .arg(vdteDate.month(), 2, 10, QLatin1Char('0'))
        .arg(vdteDate.year(), 4, 10, QLatin1Char('0'));
}

QDate GetLastCompact() {
    const auto text = readString(keyDatabase, QStringLiteral("Last Compact"), HKEY_LOCAL_MACHINE);
    const QDate date = text ? ParseDayMonthYear(*text) : QDate();
    // A missing, malformed or impossible date fails this test, and today is stored instead, so the
    // interval starts to count now. If that write fails, the next call again returns its own
    // current day.
    if (date.isValid())
        return date;
    const QDate today = QDate::currentDate();
    SetLastCompact(today);
    return today;
}

bool SetLastCompact(const QDate& vdteDate) {
    return writeString(keyDatabase, QStringLiteral("Last Compact"), FormatDayMonthYear(vdteDate),
                       HKEY_LOCAL_MACHINE);
}

qint32 GetCompactInterval() {
    return machineLongWritten(QStringLiteral("Compact Interval [d]"), 30);
}

qint32 GetPurgeSADArchiveInterval() {
    return machineLongWritten(QStringLiteral("Purge SAD Archive Interval [d]"), 40);
}

// The empty optional separates "never counted" from a stored 0.
std::optional<qint32> GetProgramCalls() {
    return machineLong(keyDatabase, QStringLiteral("ProgramCalls"));
}

bool SetProgramCalls(qint32 vlngCalls) {
    return writeLong(keyDatabase, QStringLiteral("ProgramCalls"), vlngCalls, HKEY_LOCAL_MACHINE);
}

bool GetLogEnabled() {
    return machineLong(keyMain, QStringLiteral("Log")).value_or(0) != 0;
}

QString GetURLPrefix() {
    return readString(keyOptions, QStringLiteral("URL Prefix"), HKEY_LOCAL_MACHINE)
        .value_or(QString());
}

QString GetBrowserDirectory() {
    return readString(keyOptions, QStringLiteral("Browser Directory"), HKEY_LOCAL_MACHINE)
        .value_or(QString());
}

bool GetDialUpNetwork(const QString& vstrRootKey) {
    clsRegistry registry;
    qint32 value = 0;
    // RegOpen is used so that asking does not create the key. Without a readable number the answer
    // is true; only a stored 0 gives false.
    if (!registry.RegOpen(HKEY_LOCAL_MACHINE, GetRegistryRoot(vstrRootKey) + keyOptions) ||
        !registry.GetLong(QStringLiteral("DialUpNetwork"), value))
        return true;
    return value != 0;
}

bool SetDialUpNetwork(bool vblnDialUp, const QString& vstrRootKey) {
    clsRegistry registry;
    // The value is written only when the key could be opened or created; 1 and 0 are what
    // GetDialUpNetwork reads back as true and false.
    return registry.Initialize(HKEY_LOCAL_MACHINE, GetRegistryRoot(vstrRootKey) + keyOptions) &&
           registry.SetLong(QStringLiteral("DialUpNetwork"), vblnDialUp ? 1 : 0);
}

// Kept per user, whereas the DialUpNetwork switch itself applies to the whole machine.
QString GetDialUpNetworkEntry(const QString& vstrRootKey) {
    clsRegistry registry;
    QString value;
    if (!registry.RegOpen(HKEY_CURRENT_USER, GetRegistryRoot(vstrRootKey) + keyOptions) ||
        !registry.GetString(QStringLiteral("DialUpNetworkEntry"), value))
        return QString();
    return value;
}

bool SetDialUpNetworkEntry(const QString& vstrEntry, const QString& vstrRootKey) {
    clsRegistry registry;
    return registry.Initialize(HKEY_CURRENT_USER, GetRegistryRoot(vstrRootKey) + keyOptions) &&
           registry.SetString(QStringLiteral("DialUpNetworkEntry"), vstrEntry);
}

QString GetMSInfoPath() {
    // The key lies outside the program's own settings, so the full path is passed without
    // GetRegistryRoot. The result is empty when the key or value is missing.
    return openedString(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSInfo"),
                        QStringLiteral("Path"), QString(), HKEY_LOCAL_MACHINE);
}

bool GetMoneyAvailable() {
    clsRegistry registry;
    QString command;
    // Only the success of the read counts. The command text is dropped, and whether the program it
    // names still exists is not checked.
    return registry.RegOpen(HKEY_CLASSES_ROOT,
                            QStringLiteral("ofc.Document\\shell\\Open\\Command")) &&
           registry.GetString(QString(), command);
}

} // namespace modRegistryApp
