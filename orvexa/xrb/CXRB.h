#pragma once
// One operation of the XRB connector: upload a payment file, download the ESR files of a debit
// account or fetch the balances, all through the outside XRBLink component. The login window
// comes again after every failed connection or login until the user cancels it.

#include "CUserData.h"
#include "IXRBLink.h"
#include "TransferOutcome.h"

#include <QString>
#include <memory>

class CorvexaBase;
class FProgress;
class JetRecordset;
class QDate;
class Currency;

class CXRB {
public:
    explicit CXRB(CorvexaBase& owner);
    ~CXRB();

    void Init(const QString& vstrInstituteKey);
    // The order's payment file; throws when the order has no row.
    void InitPaymentUpload(qint32 vlngOrderid);
    qint32 ExecutePaymentUpload();
    qint32 ExecuteESRDownload(const QString& vstrAccount, QString& rstrFilenames);
    qint32 ExecuteAccountTotals(std::shared_ptr<JetRecordset>& rrecAccounts);

    static QString RemoveSpecialCharsFromString(const QString& rstrText);
    static bool IsSameAccount(const QString& bankAccount, const QString& prefix,
                              const QString& ownAccount);
    // The bank's balance text as an amount; false when it holds no number.
    static bool BalanceFromText(const QString& text, Currency& amount);
    // The day the bank's balance stands for, from the date it reports.
    static QDate BalanceDate(const QDate& bankDate);
    static int LanguageCode(qint16 languageId);
    static int NotificationCode(qint32 position);

    // The component library: the value Library of [XRBLink] in the connector's INI file, a
    // plain file name in the connector's own folder.
    static QString ComponentPath();

private:
    qint32 RunSession();
    bool CreateComponent();
    bool ConnectNetwork();
    bool ReceiveESRFiles();
    // Saves the file the component received as the user's target when it is credit data; empty
    // when saved, else why not (the target left as it was).
    QString SaveCredits(const QString& received, const QString& target) const;
    qint32 UpdateAccountTotals();
    TransferOutcome::Transfer transfer() const;
    // A failed upload's outcome, from what the component says became of its request.
    void UploadFailed(TransferOutcome& outcome, bool aborted) const;
    // The bank's own words when the component's description holds them, else all of it.
    static QString officialPart(const QString& description);
    QString componentError() const;
    QString text(int16_t n) const;
    void log(const QString& line) const;
    void message(const QString& text, int icon) const;

    CorvexaBase& m_owner;
    qint16 m_operation = 0;
    QString m_operationText;
    QByteArray m_content; // the payment file, read once before the login
    QString m_downloaded;
    qint32 m_notification = 2;
    std::shared_ptr<JetRecordset> m_accounts;
    QString m_account;
    QString m_contract;
    QString m_password;
    QString m_scratchNumber;
    bool m_keepSession = false;
    CUserData m_userData;
    QString m_errorText;
    bool m_noCredits = false; // the bank listed no credit file of the account
    void* m_library = nullptr;
    std::unique_ptr<IXRBLink> m_link;
    int m_createError = 0;
    QString m_createDescription;
};
