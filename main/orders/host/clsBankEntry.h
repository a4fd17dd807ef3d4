#pragma once
// One bank's connection settings: how a written order for the bank is handed on.
// Connection type 1 opens the bank's e-banking address in the browser, 2 gives the order to
// the plug-in whose component key the entry holds; other numbers are kept as they are.

#include <QString>
#include <cstdint>

class clsBankEntry {
public:
    int32_t ConnectionType() const { return m_connectionType; }
    void setConnectionType(int32_t vlngConnectionType) { m_connectionType = vlngConnectionType; }
    QString VtxMacro() const { return m_vtxMacro; }
    void setVtxMacro(const QString& vstrMacro) { m_vtxMacro = vstrMacro.trimmed(); }
    // The bank key text: BNK_Name, a blank and BNK_Address1, trimmed; also the registry key.
    void setBankName(const QString& vstrName) { m_bankName = vstrName.trimmed(); }
    QString BankName() const { return m_bankName; }
    void setURLName(const QString& vstrURLName) { m_urlName = vstrURLName.trimmed(); }
    QString URLName() const { return m_urlName; }
    // Component key of the serving plug-in.
    void setOrvexa(const QString& vstrOrvexa) { m_orvexa = vstrOrvexa.trimmed(); }
    QString Orvexa() const { return m_orvexa; }

    void Create(int32_t vlngConnectionType, const QString& vstrBankName, const QString& vstrURL,
                const QString& vstrVTXMacro, const QString& vstrOrvexa);

    // The key text of a bank row: name, one blank and first address line, trimmed.
    static QString BankKeyText(const QString& vstrName, const QString& vstrAddress1);

private:
    int32_t m_connectionType = 1;
    QString m_bankName;
    QString m_urlName;
    QString m_vtxMacro;
    QString m_orvexa;
};
