#pragma once
// One transmission of one postal order: the login window, the login request, the upload of
// the payment file with its fixed-width head, the result and the browser session. It waits for
// the HTTP client's events in a loop that lets window events run.

#include "TransferOutcome.h"

#include <QByteArray>
#include <QString>
#include <memory>

class CorvexaBase;
class CWEB;
class FProgress;

namespace citronia {

class CCitronia {
public:
    explicit CCitronia(const CorvexaBase& owner);
    ~CCitronia();

    // False (with a message shown) when the order cannot be read.
    bool Init(qint32 vlngOrderid);
    // 1 the file was accepted, 2 the login window was cancelled or the order could not be
    // read, 10 every other ending.
    qint32 Execute();

    // The HTTP client's event.
    void mobjWEB_StateChanged(qint16 State);

    enum State { StateLogin = 0, StateUpload = 1, StateDisplayResult = 2, StateError = 999 };

private:
    void StepLogin();
    void StepUpload();
    void StepDisplayResult();
    void StepError();
    bool Connect();
    qint32 SendLogin();
    qint32 SendUpload();
    void WaitForServer();
    void ReadLoginReply(const QString& data);
    void ReadUploadReply(const QString& data);
    void OpenSession();
    void WriteLog(const QString& text) const;
    QString res(int16_t n) const;
    // The user's wording of a failed request, by the HTTP client's error number; empty for a
    // number without one.
    QString ConnectionErrorText(qint32 number) const;
    // The address is not valid: which one, and the setting that holds it.
    QString invalidAddressText(const QString& address, bool login) const;
    void ShowNotStarted(qint32 started);
    // The request in flight failed: once the upload was sent, its file may have arrived.
    void setError(const QString& message);
    // For an upload answered by a status other than 200: that status and the address it named.
    void setError(TransferOutcome::Rank rank, const QString& message, int uploadStatus = 0,
                  const QString& where = QString());

    const CorvexaBase& m_owner;
    std::unique_ptr<FProgress> m_progress;
    std::unique_ptr<CWEB> m_web;
    bool m_initialized = false;

    QString m_loginUrl;
    QString m_uploadUrl;
    QString m_sessionUrl;
    bool m_uploading = false;  // the request under way is the upload
    bool m_uploadSent = false; // the upload's request was started: its file may arrive
    QByteArray m_content;      // the payment file, read before the login
    std::unique_ptr<TransferOutcome> m_outcome;
    TransferOutcome::Rank m_errorRank = TransferOutcome::Rank::NothingSent;
    int m_errorStatus = 0;
    QString m_errorWhere;
    bool m_ownTitle = false; // the outcome is the bank's verdict or the connector's own refusal
    qint32 m_delay = 500;
    QString m_softwareId = QStringLiteral("501");
    QString m_contractNr;
    QString m_paymentFile;
    QString m_alias;
    QString m_contractType = QStringLiteral("0");

    QString m_userId;
    QString m_password;
    QString m_controlLineOutNr;
    qint32 m_execution = 0;
    qint32 m_orderConfirmation = 2;
    qint32 m_executionConfirmation = 2;
    qint32 m_paymentConfirmation = 2;
    bool m_keepSession = true;

    QString m_errorMsg;
    QString m_errorNumber;
    QString m_sessionId;
    QString m_strlPos;
    QString m_serverMsg;
    bool m_accepted = false;
    bool m_refused = false;            // the upload reply said FILE_REFUSED alone
    bool m_acceptedAndRefused = false; // the upload reply said FILE_ACCEPTED and FILE_REFUSED
    qint32 m_focusIndex = 0;
    bool m_done = false;
    bool m_continue = false;
    bool m_replyReceived = false;
    qint32 m_state = StateLogin;
    qint32 m_result = 10;
};

} // namespace citronia
