/*
 * Fills a bank entry through its trimming setters and builds the key text of a bank; an empty name
 * or address leaves no blank at either end.
 */
#include "clsBankEntry.h"

void clsBankEntry::Create(int32_t vlngConnectionType, const QString& vstrBankName,
                          const QString& vstrURL, const QString& vstrVTXMacro,
                          const QString& vstrOrvexa) {
    setConnectionType(vlngConnectionType);
    setBankName(vstrBankName);
    setURLName(vstrURL);
    setVtxMacro(vstrVTXMacro);
    setOrvexa(vstrOrvexa);
}

QString clsBankEntry::BankKeyText(const QString& vstrName, const QString& vstrAddress1) {
    return (vstrName + QStringLiteral(" ") + vstrAddress1).trimmed();
}
