#pragma once
// One operation with the e-banking server of the shared platform: upload a payment file,
// download an ESR file or fetch account balances. The login window asks for the login, then a
// fixed dialogue of HTTPS form requests runs; every reply carries its outcome in the comment
// "<!-- ORVEXA STATUS=n ". The dialogue waits for each reply in the event loop, so the
// progress window's abort button and the HTTP client's events are served meanwhile.

#include "CUserData.h"
#include "TalvexReply.h"
#include "TransferOutcome.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class CorvexaBase;
class CWEB;
class FProgress;
class JetRecordset;
class QEventLoop;

class CTalvex : public QObject {
    Q_OBJECT
public:
    explicit CTalvex(CorvexaBase& owner);
    ~CTalvex() override;

    void Init(const QString& vstrInstituteKey);
    // The order's payment file; throws when the order has no row.
    void InitPaymentUpload(qint32 vlngOrderid);
    qint32 ExecuteESRDownload(QString& rstrFilename);
    qint32 ExecutePaymentUpload();
    qint32 ExecuteAccountTotals(std::shared_ptr<JetRecordset>& rrecAccounts);

    // The number of the first status comment; -1 when there is none or it is malformed.
    static qint32 GetServerStatus(const QString& body);

    qint32 BankNumber() const { return m_bankNumber; }
    QString HostName() const { return m_hostName; }
    qint32 Delay() const { return m_delay; }
    QString UserDataFile() const { return m_userDataFile; }

private:
    enum State {
        Authorisation = 0,
        Login = 1,
        Upload = 2,
        DisplayResult = 3,
        Logout = 4,
        ESRDownload = 5,
        AccountTotals = 6,
        Error = 999
    };

    QString GetUserDataFile(const QString& prefix) const;
    QString ExpandURL(const QString& path) const;
    int GetLanguageCode() const;
    qint32 RunSession();
    qint32 Send(const QString& label, const QString& path, const QString& operation,
                const QString& data, const QString& header = QString());
    qint32 CheckSecurity();
    qint32 SendLogin();
    qint32 SendLogout();
    qint32 SendUpload();
    qint32 DownloadESR();
    qint32 RequestAccountTotals();
    bool Connect();
    void WaitForReply();
    // A logout after the dialogue ended early, through the same client and cookies as the
    // session it ends; its end awaited for a short time only.
    void LogoutAfterAbort();
    qint32 ParseAccountTotals(const QString& body);
    void mobjWEB_StateChanged(qint16 State);
    void HandleReply();
    // The user's wording of a failed request, by the HTTP client's error number; empty for a
    // number without one.
    QString ConnectionErrorText(qint32 number) const;
    // The step in flight ended in an error: its outcome and what the bank said; for an upload
    // answered by a status other than 200, that status and the address it named.
    void setError(TransferOutcome::Rank rank, const QString& said, int uploadStatus = 0,
                  const QString& where = QString());
    // What a failure of the step in flight means for the transfer.
    TransferOutcome::Rank InFlightRank() const;
    QString text(int16_t n) const;
    QString text(int16_t n, const QString& arg) const;
    void log(const QString& line) const;

    CorvexaBase& m_owner;
    qint16 m_operation = 0;
    FProgress* m_progress = nullptr;
    QString m_hostName;
    QString m_settingsKey; // where the host name is set
    qint32 m_delay = 500;
    QString m_fileName;
    QByteArray m_fileContent; // the payment file, read before the login
    QDate m_esrDate;
    std::shared_ptr<JetRecordset> m_accounts;
    QString m_userId;
    QString m_password;
    QString m_supplementPassword;
    bool m_keepSession = false;
    qint32 m_bankNumber = 0;
    CUserData m_userData;
    QString m_userDataFile;
    QString m_errorText;
    TransferOutcome::Rank m_errorRank = TransferOutcome::Rank::NothingSent;
    int m_errorStatus = 0;
    QString m_errorWhere;
    // What the bank's status said of the upload, once read.
    std::optional<TalvexReply::UploadReading> m_uploadReading;
    std::unique_ptr<TransferOutcome> m_outcome;
    bool m_uploadSent = false;
    qint32 m_serverStatus = -1;
    QString m_resultText;  // what the bank said of a success (balances not updated, to sign)
    bool m_partly = false; // only some balances were updated
    bool m_noCredits = false; // the bank has no credit data for the days asked
    qint32 m_controlIndex = 0;
    bool m_replyEnded = false;
    bool m_continue = false;
    bool m_replyComplete = false;
    bool m_loginSent = false;
    qint32 m_state = Authorisation;
    std::unique_ptr<CWEB> mobjWEB;
    QPointer<QEventLoop> m_waitLoop;
};
