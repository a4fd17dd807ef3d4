#pragma once
// ovx_corvanto: hands the payment file to the bank's own client program (ProgID
// "norvell_corvanto.Corvexa"). It reads no INI file and writes no log; its Transmit and
// Customize take no institute key.

#include "CorvexaBase.h"

namespace corvanto {

class Corvexa : public CorvexaBase {
    Q_OBJECT
public:
    explicit Corvexa(QObject* parent = nullptr);

    Q_INVOKABLE void Initialize(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                                qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                                const QString& vstrAppPath,
                                const QString& vstrApplMachineName = QString());
    Q_INVOKABLE qint32 Configure();
    Q_INVOKABLE qint32 Transmit(qint32 vlngOrderId);
    Q_INVOKABLE void Customize(QWidget* vfrmDlg);

    // Where the dial-up settings are read: the registry base Initialize was given.
    QString ApplMachineName() const { return m_applMachineName; }

private:
    QString m_applMachineName;
};

} // namespace corvanto
