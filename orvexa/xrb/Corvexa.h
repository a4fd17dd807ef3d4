/*
 * Declares the connector's methods as Q_INVOKABLE, which lets a host call them by name through
 * Qt's meta-object system; a renamed method or changed parameter then fails at run time, not when
 * compiling.
 */
#pragma once
// ovx_XRB: the telebanking connector over the outside XRBLink component (ProgID
// "XRBLink.Corvexa"). Configure has nothing to set.

#include "CorvexaBase.h"

namespace xrb {

class Corvexa : public CorvexaBase {
    Q_OBJECT
public:
    explicit Corvexa(QObject* parent = nullptr);

    Q_INVOKABLE void Initialize(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                                qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                                const QString& vstrAppPath);
    Q_INVOKABLE qint32 Configure();
    Q_INVOKABLE qint32 Transmit(qint32 vlngOrderid, const QString& vstrInstituteKey = QString());
    // On entry rstrFilenames must hold the debit account; it is emptied before the download runs,
    // so the caller's value is lost even on failure.
    Q_INVOKABLE qint32 ESRDownload(QString& rstrFilenames,
                                   const QString& vstrInstituteKey = QString());
    Q_INVOKABLE qint32 AccountTotals(std::shared_ptr<JetRecordset>& rrecAccounts,
                                     const QString& vstrInstituteKey = QString());
    Q_INVOKABLE void Customize(QWidget* vfrmDlg, const QString& vstrInstituteKey = QString());
};

} // namespace xrb
