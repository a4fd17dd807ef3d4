#pragma once
// The connection entries of the banks, kept per user below Software\vandel\Quillora\9.0\Banks:
// one sub-key per bank, named by the bank key text. Each user of the entries makes its own
// object, fills it from the registry and drops it when done.

#include "clsBankEntry.h"

#include <QList>
#include <QString>
#include <memory>

class clsRegistry;

class CBankEntries {
public:
    // Writes every entry (URL, VtxMacro, ConnectionType, orvexa), creating missing keys; a key
    // or value that cannot be written is passed over.
    void Save() const;
    // The entry with that key, letter case ignored; none when there is none.
    std::shared_ptr<clsBankEntry> Search(const QString& vstrKey) const;
    // A new entry of type 1 with empty texts under that key. Raises AppError 457 when the
    // key is already in the collection.
    std::shared_ptr<clsBankEntry> Add(const QString& vstrBankName);
    // Reads that bank's key into a new entry and adds it (type 1 and empty texts when the bank
    // has no key). Raises AppError 457 when the key is already in the collection.
    std::shared_ptr<clsBankEntry> Read(const QString& vstrBankName);
    // Replaces the collection with the entries of every sub-key of Banks.
    void Initialize();
    int32_t Count() const { return int32_t(m_entries.size()); }
    // By 1-based position; AppError 9 out of range.
    std::shared_ptr<clsBankEntry> Item(int32_t vlngIndex) const;
    // By key text; AppError 5 when missing.
    std::shared_ptr<clsBankEntry> Item(const QString& vstrKey) const;
    // In the order the entries were read or added.
    QList<std::shared_ptr<clsBankEntry>>::const_iterator begin() const;
    QList<std::shared_ptr<clsBankEntry>>::const_iterator end() const;

    // The registry key of the entries.
    static QString BanksKey();

private:
    std::shared_ptr<clsBankEntry> ReadEntry(clsRegistry& vobjRegistry, const QString& vstrKey);
    void insert(const QString& vstrKey, const std::shared_ptr<clsBankEntry>& entry);

    QList<QString> m_keys;
    QList<std::shared_ptr<clsBankEntry>> m_entries;
};
