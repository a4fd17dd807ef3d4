#pragma once
// One installed bank-connector plug-in as its key below SOFTWARE\vandel\orvexa in the local
// machine's hive describes it.

#include <QString>
#include <memory>

class COrvexa;
class CInstituteItem;
class clsRegistry;

class COrvexaItem {
public:
    // The component key: the name of the plug-in's registry key.
    QString Key() const { return m_key; }
    // DisplayName.
    QString Name() const { return m_name; }
    QString ProgId() const { return m_progId; }
    QString Pattern() const { return m_pattern; }
    // In memory only; Save writes it back.
    void setEnabled(bool vblnEnabled) { m_enabled = vblnEnabled; }
    bool Enabled() const { return m_enabled; }
    bool ESRDownloadAvailable() const { return m_esrDownloadAvailable; }
    bool AccountTotalsAvailable() const { return m_accountTotalsAvailable; }
    // The institute the plug-in declares, or none.
    std::shared_ptr<CInstituteItem> Institute() const { return m_institute; }

    // Writes Enabled back to the item's key; nothing happens when the key cannot be opened.
    void Save() const;

    // Reads the entry with the given registry object. False when a required value
    // (DisplayName, ProgId, Pattern as text, Enabled as number) is missing or of another type;
    // vobjParent is only handed on to the institute.
    bool Create(COrvexa* vobjParent, const QString& vstrKey, clsRegistry& vobjRegistry);

private:
    QString ComponentRegistryKey() const;

    QString m_key;
    QString m_name;
    QString m_progId;
    QString m_pattern;
    bool m_enabled = false;
    bool m_esrDownloadAvailable = false;
    bool m_accountTotalsAvailable = false;
    std::shared_ptr<CInstituteItem> m_institute;
};
