#pragma once
// Writes the DTA file of one bank order. In one database transaction every payment of the
// order gets its running number and state 6 (transmitted) and the order state 3 with its file
// name; the file, total record included, is complete under its pending name before that
// transaction commits and is renamed into place after it (OrderFileHandOver), so a crash at
// any point leaves either a written order with its one file or an unwritten order with none.
// On any failure the transaction is rolled back, no file of the new write remains and an
// earlier file of the same name is kept.

#include "Variant.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class ImportFileCheck;
class clsDatabase;
class clsPaymentDTA;
class JetRecordset;

class clsDTATransfer {
public:
    // Works on the program's database (modGlobal::Database()) unless given one.
    explicit clsDTATransfer(clsDatabase* database = nullptr);
    ~clsDTATransfer();
    clsDTATransfer(const clsDTATransfer&) = delete;
    clsDTATransfer& operator=(const clsDTATransfer&) = delete;

    // vdtDueDate: the zero date (or an invalid one) keeps each payment's own due date.
    bool Transfer(const QString& rstrFilename, const QString& rstrSenderId,
                  const QString& rstrOrderId, int32_t vlOrderId, const QDateTime& vdtDueDate);

    // The creation and transmission date; today unless set (reproducible files).
    void setToday(const QDate& today) { m_today = today; }
    // Shows the progress window while writing (on by default).
    void setShowProgress(bool show) { m_showProgress = show; }
    // Why the last Transfer returned False (empty after a success).
    const QString& lastFailure() const { return m_lastFailure; }

    // The payments query of an order, as the writer opens it.
    static QString PaymentsSql(long orderId);
    static QString FormatPostAccount(const QString& account);
    static QString FormatESRParticipant(const QString& number);
    static QString GetCreditorClearing(const QString& clearingNr, const QString& account);

private:
    using Recordset = std::shared_ptr<JetRecordset>;
    // The columns of the payments query the writer reads.
    enum Column {
        PAY_Id,
        DEBBNK_ClearingNr,
        DEB_AccountNr,
        DEB_Name,
        DEB_Address1,
        DEB_Address2,
        DEB_ZIP,
        DEB_City,
        PAY_Type,
        PAY_SubType,
        PAY_DueDate,
        PAY_AmountCHF,
        PAY_AmountFC,
        PAY_AmountInCHF,
        PAY_ReferenceNr,
        PAY_Communication1,
        PAY_Communication2,
        PAY_Communication3,
        PAY_Communication4,
        PAY_Instruction1,
        PAY_Instruction2,
        PAY_Instruction3,
        PAY_Instruction4,
        PAY_Beneficiary1,
        PAY_Beneficiary2,
        PAY_Salary,
        PAY_CurrencyCode,
        CRE_PostAccountNr,
        CRE_BankAccountNr,
        CRE_Name,
        CRE_Address1,
        CRE_Address2,
        CRE_ZIP,
        CRE_City,
        BOK_Text,
        BNK_ClearingNr,
        BNK_PostAccountNr,
        BNK_Name,
        BNK_Address1,
        BNK_Address2,
        BNK_ZIP,
        BNK_City,
        BNK_SWIFT,
        ColumnCount
    };
    // The order's recordset and the number of its payments in the file.
    bool OpenOrderRecordsets(int32_t orderId, long* payments);
    bool OpenPayments(int32_t orderId);
    bool writePayment(int32_t runningNumber);
    // The record just written, as the program's import checks it (m_readBack).
    bool readBack();
    QDateTime dueDate();
    void SetMoney(const QDateTime& valuta, Currency amount);
    void setDebitorAndBookingText();
    bool TransferSlipPayment(bool bankTransfer);
    bool TransferESRPayment();
    bool TransferForeignPayment();
    bool TransferPostalInstruction();
    bool TransferBankCheque();
    bool TransferIPIPayment();
    // Valid until the payments move on.
    const Variant& column(Column which);
    QString text(Column which);
    // An account the file carries, refused when it fails its check.
    QString account(Column which);
    // The payee a refusal names.
    QString payee();
    QString placeLine(Column zipColumn, Column cityColumn);
    QString composeZipCity(Column zipColumn, Column cityColumn);
    void fail(const QString& reason, bool show);

    clsDatabase* m_database = nullptr;
    std::unique_ptr<clsPaymentDTA> m_builder;
    // The file as the program's import checks it, record by record.
    std::unique_ptr<ImportFileCheck> m_readBack;
    Recordset m_payments;
    // Each column's place in m_payments (-1 when the query lacks it).
    std::array<int, ColumnCount> m_columnIndex{};
    Recordset m_order;
    QDateTime m_dueOverride;
    QDate m_today;
    bool m_showProgress = true;
    QString m_lastFailure;
};
