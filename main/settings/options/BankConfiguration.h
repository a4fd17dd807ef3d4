#pragma once
// The bank settings of the current client without their window: how each bank of the
// client's debit accounts is reached (its entry in Banks\<bank>), the DTA folder of the user's
// "Options" key and the client's two DTA identifications in Telekurs. Changes live here until
// Apply writes them; dropping the object drops them.

#include "CBankEntries.h"

#include <QString>
#include <QStringList>

#include <memory>

class COrvexa;
class JetRecordset;
class clsBankEntry;
class clsRegistry;

class BankConfiguration {
public:
    BankConfiguration();
    ~BankConfiguration();
    BankConfiguration(const BankConfiguration&) = delete;
    BankConfiguration& operator=(const BankConfiguration&) = delete;

    // Reads the client's banks (one line per name and first address line), their entries
    // corrected by the installed plug-ins (vobjHost may be null: none installed), the
    // client's Telekurs row and the DTA folder. False when the database could not be read;
    // LastErrorDescription then says why (the lists read so far stay).
    bool Load(long vlngClientId, COrvexa* vobjHost);

    // Bank list lines in list order; line k has entry k + 1 of Entries().
    const QStringList& BankNames() const { return m_bankNames; }
    CBankEntries& Entries() { return m_entries; }
    // The entry of a list line; none for a line outside the list.
    std::shared_ptr<clsBankEntry> Entry(int vintLine) const;
    // The display name of the line's plug-in ("" when the host does not know its key).
    QString PluginName(int vintLine) const;

    QString DTADirectory;
    QString SenderIdentification;
    QString OrderIdentification;

    // Writes the entries, the folder and the identifications (trimmed, at most 5 characters;
    // the client's row is created on the first Apply and edited on later ones). False when
    // the row could not be written; LastErrorDescription says why.
    bool Apply();
    QString LastErrorDescription() const { return m_lastError; }

    // The folder part of a typed path: a text without a path separator gives "", a text
    // without a "." stays whole, any other loses its last separator and what follows.
    static QString FolderPart(const QString& vstrPath);

private:
    bool openTelekurs();

    long m_clientId = 0;
    COrvexa* m_host = nullptr;
    QStringList m_bankNames;
    CBankEntries m_entries;
    std::unique_ptr<clsRegistry> m_registry;
    std::shared_ptr<JetRecordset> m_telekurs;
    QString m_lastError;
};
