#pragma once
// ovx_talvex: the connector of the banks on the shared e-banking platform (ProgID
// "talvex.Corvexa"). Configure has nothing to set; Customize names the institute's bank.

#include "CorvexaBase.h"

namespace talvex {

class Corvexa : public CorvexaBase {
    Q_OBJECT
public:
    explicit Corvexa(QObject* parent = nullptr);

    Q_INVOKABLE void Initialize(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                                qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                                const QString& vstrAppPath);
    Q_INVOKABLE qint32 Configure();
    Q_INVOKABLE qint32 Transmit(qint32 vlngOrderid, const QString& vstrInstituteKey = QString());
    Q_INVOKABLE void Customize(QWidget* vfrmDlg, const QString& vstrInstituteKey = QString());
    Q_INVOKABLE qint32 ESRDownload(QString& rstrFilename,
                                   const QString& vstrInstituteKey = QString());
    Q_INVOKABLE qint32 AccountTotals(std::shared_ptr<JetRecordset>& rrecAccounts,
                                     const QString& vstrInstituteKey = QString());
};

} // namespace talvex
