/*
 * Reads dial-up entries and their credentials from the registry tree below one root. The commands
 * of an entry come from the machine's hive and the credentials from the user's, under the same
 * entry name. Entry names become part of a key path, so they are checked before a key is opened.
 * Passwords pass through a scrambled hex form on the way in and out.
 */
#include "SettingsPhoneBook.h"

#include "clsEncryption.h"
#include "clsRegistry.h"
#include "modRegistryApp.h"

#include <QProcess>

namespace {

const QString KeyEntries = QStringLiteral("DialUpEntries");

bool isEntryName(const QString& name) {
    // A separator would name another key.
    return !name.isEmpty() && !name.contains(u'\\') && !name.contains(u'/');
}

// A value that cannot be read counts as empty, so an entry may leave out what it does not need.
QString readString(clsRegistry& key, const QString& name) {
    QString value;
    return key.GetString(name, value) ? value : QString();
}

} // namespace

SettingsPhoneBook::SettingsPhoneBook(const QString& vstrRegistryRoot)
    : m_root(modRegistryApp::GetRegistryRoot(vstrRegistryRoot)) {
    // The key paths below are built by plain joining, so the root must end in a backslash.
    if (!m_root.endsWith(u'\\'))
        m_root += u'\\';
}

QStringList SettingsPhoneBook::entryNames() const {
    QStringList names;
    clsRegistry key;
    if (!key.RegOpen(HKEY_LOCAL_MACHINE, m_root + KeyEntries))
        return names;
    QString name;
    // Subkeys are numbered from 0; the first index without a name ends the list.
    for (qint32 i = 0; key.GetSubKeyName(i, name); ++i)
        names << name;
    return names;
}

std::optional<RasEntry> SettingsPhoneBook::entry(const QString& name) const {
    if (!isEntryName(name))
        return std::nullopt;
    clsRegistry key;
    // The key's existence alone makes the entry known; its commands may be empty.
    if (!key.RegOpen(HKEY_LOCAL_MACHINE, m_root + KeyEntries + u'\\' + name))
        return std::nullopt;
    RasEntry e;
    e.name = name;
    e.connectProgram = readString(key, QStringLiteral("Connect Command")).trimmed();
    e.connectArguments =
        QProcess::splitCommand(readString(key, QStringLiteral("Connect Arguments")));
    e.disconnectProgram = readString(key, QStringLiteral("Disconnect Command")).trimmed();
    e.disconnectArguments =
        QProcess::splitCommand(readString(key, QStringLiteral("Disconnect Arguments")));
    e.statusProgram = readString(key, QStringLiteral("Status Command")).trimmed();
    e.statusArguments = QProcess::splitCommand(readString(key, QStringLiteral("Status Arguments")));
    return e;
}

RasCredentials SettingsPhoneBook::credentials(const QString& name) const {
    RasCredentials c;
    clsRegistry key;
    if (!isEntryName(name) || !key.RegOpen(HKEY_CURRENT_USER, m_root + KeyEntries + u'\\' + name))
        return c;
    c.user = readString(key, QStringLiteral("UserName"));
    // Text that cannot be unscrambled gives an empty password, which makes the connect window ask
    // for one.
    c.password = PlainPassword(readString(key, QStringLiteral("Password"))).value_or(QString());
    c.domain = readString(key, QStringLiteral("Domain"));
    return c;
}

bool SettingsPhoneBook::SetStoredCredentials(const QString& vstrEntry,
                                             const RasCredentials& credentials) const {
    // Checked before the key is opened, so a refused password leaves the stored credentials
    // untouched. A character must survive the trip to its code and back.
    for (QChar ch : credentials.password) {
        if (clsEncryption::ansiChar(clsEncryption::ansiCode(ch)) != ch)
            return false;
    }
    clsRegistry key;
    // The chain stops at the first step that fails, and the later values are then not written.
    return isEntryName(vstrEntry) &&
           key.Initialize(HKEY_CURRENT_USER, m_root + KeyEntries + u'\\' + vstrEntry) &&
           key.SetString(QStringLiteral("UserName"), credentials.user) &&
           key.SetString(QStringLiteral("Password"), ScrambledPassword(credentials.password)) &&
           key.SetString(QStringLiteral("Domain"), credentials.domain);
}

QString SettingsPhoneBook::ScrambledPassword(const QString& plain) {
    clsEncryption scrambler;
    const QString form = scrambler.StoredForm(plain);
    QString hex;
    // Padding to two digits keeps the pairs aligned for PlainPassword: code 10 becomes "0A", not
    // "A".
    for (QChar ch : form)
        hex += QStringLiteral("%1")
                   .arg(clsEncryption::ansiCode(ch), 2, 16, QLatin1Char('0'))
                   .toUpper();
    return hex;
}

std::optional<QString> SettingsPhoneBook::PlainPassword(const QString& stored) {
    // Nothing stored is an empty password, not a malformed one.
    if (stored.isEmpty())
        return QString();
    if (stored.size() % 2 != 0)
        return std::nullopt;
    QString form;
    // Takes the text in pairs: "410A" gives the codes 65 and 10. One unreadable pair rejects the
    // whole text.
    for (qsizetype i = 0; i < stored.size(); i += 2) {
        bool ok = false;
        const int code = stored.mid(i, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        form += clsEncryption::ansiChar(code);
    }
    return clsEncryption::PlainFromStoredForm(form);
}
