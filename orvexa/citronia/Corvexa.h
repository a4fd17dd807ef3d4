#pragma once
// ovx_citronia: the postal bank's e-banking connector (ProgID "citronia.Corvexa"), with the
// postal contract members the program's contract windows call.

#include "CorvexaBase.h"

namespace citronia {

class Corvexa : public CorvexaBase {
    Q_OBJECT
public:
    explicit Corvexa(QObject* parent = nullptr);

    Q_INVOKABLE void Initialize(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                                qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                                const QString& vstrAppPath);
    Q_INVOKABLE qint32 Configure();
    Q_INVOKABLE qint32 Transmit(qint32 vlngOrderid, const QString& vstrInsituteKey = QString());
    Q_INVOKABLE void Customize(QWidget* vfrmDlg, const QString& vstrInsituteKey = QString());
    Q_INVOKABLE qint32 EditContract(qint32& rlngContractId);
    Q_INVOKABLE qint32 EditAccount(qint32 vlngContractId);
    Q_INVOKABLE QString GetContractType(const QString& vstrType);
};

} // namespace citronia
