#pragma once
// One institute that a bank-connector plug-in serves for contracts: its key, its name in the
// four languages and whether it is offered. The contract operations go to the serving plug-in
// through the plug-in host, which the entry refers to without owning it.

#include <QString>
#include <cstdint>

class COrvexa;

class CInstituteItem {
public:
    CInstituteItem() = default;

    QString Key() const { return m_key; }
    // The name for a language: 7 German, 12 French, 16 Italian, 9 English; any other the
    // German one.
    QString Institute(int32_t vlngLanguageId) const;
    bool Visible() const { return m_visible; }
    QString ComponentKey() const { return m_componentKey; }

    // The plug-in's text for a contract type; the type itself when the plug-in fails.
    QString GetContractType(const QString& vstrType) const;
    // Lets the plug-in create (0) or edit the contract; a new contract's id comes back.
    // 1 saved, anything else nothing to refresh; 2 on any error.
    int32_t Edit(int32_t& rlngContractId) const;
    // Lets the plug-in assign debit accounts to the contract; 2 on any error.
    int32_t EditAccount(int32_t rlngContractId) const;

    // Fills the entry from the registry values of the plug-in: vstrInstitute holds the names
    // German;French;Italian;English, a missing or empty one replaced by the German name.
    // Returns this entry.
    CInstituteItem* Create(COrvexa* vobjParent, const QString& vstrComponentKey,
                           const QString& vstrKey, const QString& vstrInstitute, bool vblnVisible);

private:
    COrvexa* m_parent = nullptr;
    QString m_componentKey;
    QString m_key;
    QString m_names[4]; // German, French, Italian, English
    bool m_visible = false;
};
