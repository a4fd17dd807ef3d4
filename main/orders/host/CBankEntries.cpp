/*
 * Keeps the bank connections of the current user in memory and moves them between there and the
 * registry. Two parallel lists hold the key texts and the entries; insert alone appends to them,
 * so a position in one belongs to the same position in the other. Initialize empties both and
 * refills them through ReadEntry, which Read also uses for a single bank. The registry is written
 * only in Save.
 */
#include "CBankEntries.h"

#include "AppError.h"
#include "clsRegistry.h"

QString CBankEntries::BanksKey() {
    return QStringLiteral("Software\\vandel\\Quillora\\9.0\\Banks");
}

void CBankEntries::insert(const QString& vstrKey, const std::shared_ptr<clsBankEntry>& entry) {
    // The duplicate test runs before either append, so a refused key leaves both lists at equal
    // length. "Abc" and "ABC" count as the same key.
    for (const QString& key : m_keys)
        if (key.compare(vstrKey, Qt::CaseInsensitive) == 0)
            throw AppError(457, QStringLiteral("This key is already associated with an element "
                                               "of this collection"));
    m_keys.append(vstrKey);
    m_entries.append(entry);
}

std::shared_ptr<clsBankEntry> CBankEntries::ReadEntry(clsRegistry& vobjRegistry,
                                                      const QString& vstrKey) {
    auto entry = std::make_shared<clsBankEntry>();
    if (vobjRegistry.RegOpen(HKEY_CURRENT_USER, BanksKey() + u'\\' + vstrKey)) {
        QString url;
        QString macro;
        qint32 type = 1;
        QString orvexa;
        if (!vobjRegistry.GetString(QStringLiteral("URL"), url))
            url.clear();
        if (!vobjRegistry.GetString(QStringLiteral("VtxMacro"), macro))
            macro.clear();
        if (!vobjRegistry.GetLong(QStringLiteral("ConnectionType"), type))
            type = 1;
        // Only type 2 has its orvexa value read; for any other type Create gets an empty text,
        // whatever the registry holds.
        if (type == 2 && !vobjRegistry.GetString(QStringLiteral("orvexa"), orvexa))
            orvexa.clear();
        entry->Create(type, vstrKey, url, macro, orvexa);
        insert(vstrKey, entry);
        vobjRegistry.RegClose();
    } else {
        entry->Create(1, vstrKey, QString(), QString(), QString());
        insert(vstrKey, entry);
    }
    return entry;
}

void CBankEntries::Save() const {
    clsRegistry registry;
    for (const auto& entry : m_entries) {
        // The path is built from the BankName of the entry, not from m_keys. Sub-keys without an
        // entry in the collection are left as they are.
        if (!registry.Initialize(HKEY_CURRENT_USER, BanksKey() + u'\\' + entry->BankName()))
            continue;
        registry.SetString(QStringLiteral("URL"), entry->URLName());
        registry.SetString(QStringLiteral("VtxMacro"), entry->VtxMacro());
        registry.SetLong(QStringLiteral("ConnectionType"), entry->ConnectionType());
        registry.SetString(QStringLiteral("orvexa"), entry->Orvexa());
        registry.RegClose();
    }
}

std::shared_ptr<clsBankEntry> CBankEntries::Search(const QString& vstrKey) const {
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].compare(vstrKey, Qt::CaseInsensitive) == 0)
            return m_entries[i];
    return nullptr;
}

std::shared_ptr<clsBankEntry> CBankEntries::Add(const QString& vstrBankName) {
    auto entry = std::make_shared<clsBankEntry>();
    entry->Create(1, vstrBankName, QString(), QString(), QString());
    insert(vstrBankName, entry);
    return entry;
}

std::shared_ptr<clsBankEntry> CBankEntries::Read(const QString& vstrBankName) {
    clsRegistry registry;
    return ReadEntry(registry, vstrBankName);
}

void CBankEntries::Initialize() {
    m_keys.clear();
    m_entries.clear();
    clsRegistry list;
    // Two registry objects are needed: list must keep Banks open for the enumeration while
    // ReadEntry opens and closes entry for each sub-key.
    clsRegistry entry;
    if (!list.RegOpen(HKEY_CURRENT_USER, BanksKey()))
        return;
    QString name;
    for (qint32 index = 0; list.GetSubKeyName(index, name); ++index)
        ReadEntry(entry, name);
    list.RegClose();
}

std::shared_ptr<clsBankEntry> CBankEntries::Item(int32_t vlngIndex) const {
    // With three entries, 1 to 3 are valid and 3 gives m_entries[2]; 0 and 4 raise the error.
    if (vlngIndex < 1 || vlngIndex > m_entries.size())
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return m_entries[vlngIndex - 1];
}

std::shared_ptr<clsBankEntry> CBankEntries::Item(const QString& vstrKey) const {
    // Search reports a missing key as null; here the same case becomes an error, so callers of
    // Item need no null test.
    if (auto entry = Search(vstrKey))
        return entry;
    throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
}

QList<std::shared_ptr<clsBankEntry>>::const_iterator CBankEntries::begin() const {
    return m_entries.cbegin();
}

QList<std::shared_ptr<clsBankEntry>>::const_iterator CBankEntries::end() const {
    return m_entries.cend();
}
