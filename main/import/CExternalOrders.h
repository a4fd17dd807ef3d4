#pragma once
// Importing a payment-order file written by other software: the layout is recognised, every
// payment record is staged as a payment with state 12 inside one database transaction, the
// staged payments become orders (type 8 per debit bank, 9 per postal contract) and the
// transaction commits. Any failure rolls the whole import back and tells the user why; a
// file that fails leaves the database as it was.

#include "ImportLayout.h"
#include "ImportRecord.h"
#include "ImportResolver.h"
#include "StagedPayments.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class clsDatabase;
class frmProgress;
class ImportFileCheck;
class JetRecordset;

class CExternalOrders {
public:
    static constexpr int16_t OrderTypeBank = 8;
    static constexpr int16_t OrderTypePostal = 9;

    // Works on the program's database (modGlobal::Database()) unless given one; the plain
    // resolver unless given one.
    explicit CExternalOrders(clsDatabase* database = nullptr,
                             std::unique_ptr<ImportResolver> resolver = nullptr);
    ~CExternalOrders();
    CExternalOrders(const CExternalOrders&) = delete;
    CExternalOrders& operator=(const CExternalOrders&) = delete;

    // True when the file's payments became orders and were committed.
    bool ReadOrder(const QString& vstrFilename);
    // A progress window while the records are read (off unless asked for).
    void setShowProgress(bool show);

    // State of the last import.
    int16_t Layout() const { return mintLayout; }
    int32_t RecordLength() const { return mlngRecordLength; }
    // The orders the last successful import made.
    const QList<int32_t>& CreatedOrders() const { return m_createdOrders; }

private:
    // A staging failure: the user has been told (or cancelled a dialog).
    struct Stop {};

    // Opens the DTA or EZAG file for its records and counts them; False when it cannot be
    // read.
    bool openRecords();
    // The check of the whole file (SAD, read whole); the fault's text in m_fileFault.
    void checkRecords();
    static QString faultText(const ImportFileCheck& check);
    // SHA-256 of the file's bytes in hex; empty when the file cannot be read.
    static QString fileDigest(const QString& vstrFilename);
    // The progress window's position, now and then, and a chance for the window to paint.
    void stepProgress();
    bool ReadDTARecords(bool& rblnConverted);
    bool ReadEZAGRecords();
    bool ReadSADRecords();
    bool stageSADPayment(ImportRecord& record, int32_t debitorId, int16_t payType);
    // The code of a SAD numeric code (CRY_SADCode, CTY_SADCode); empty when unknown or 0.
    QString sadCode(const QString& table, const QString& codeColumn, const QString& sadColumn,
                    int64_t number);
    void writeCommunications(StagedPayments& row,
                             const ImportRecord::Communications& communications);
    // True to go on; rstrPostalAccount the postal account of a conversion, or empty.
    bool ChooseDTAConversion(QString& rstrPostalAccount);
    bool stagePayment(ImportRecord& record, int32_t debitorId, bool converted);
    bool groupByBank();
    bool groupByContract();
    // The order of the payments read of one debit bank or postal contract.
    bool orderFromGroup(bool byContract, int64_t groupId, const QString& accountNr,
                        int16_t orderType);
    bool everyPaymentInAnOrder();

    // USD_DebitorId of the account (the record's when empty); 0 after the message.
    int32_t GetDebitorId(const ImportRecord& record, const QString& vstrAccount);
    QString checkedCode(const QString& table, const QString& column, const QString& code);
    int32_t bookingTextId(const QString& text);
    bool CheckReferenceNr(const ImportRecord& record);
    // A foreign payment's country and recipient currency must be offered by its postal
    // service; False after the message.
    bool CheckPostalService(int16_t payType, int16_t subType, const QString& country,
                            const QString& recipientCurrency);

public:
    // The postal service of a foreign payment's sub-type: its letter in CTC_Service and name.
    static QString GetServiceLetter(int16_t vintSubType);
    static QString GetServiceName(int16_t vintSubType);
    // BOK_Text's width.
    static constexpr int BookingTextWidth = 16;

private:
    void formatError();
    // The record and its field that do not read: the file is refused.
    void fieldError(const ImportRecord& record, int32_t recordNumber, int16_t fieldText,
                    int16_t message = 22180);
    void showError(int16_t message, const QString& arg = QString());

    clsDatabase* m_db;
    std::unique_ptr<ImportResolver> m_resolver;

    int16_t mintLayout = ImportLayout::LayoutNone;
    int32_t mlngRecordLength = 0;
    // The whole file (SAD); DTA and EZAG records are read from m_file.
    QByteArray mstrFileContents;
    std::unique_ptr<QFile> m_file;
    quint32 m_recordCount = 0;
    // Why the file is refused before anything is staged; empty when it passed.
    QString m_fileFault;
    // SHA-256 (hex) of what the file says (ImportFileCheck::TextDigest), which the orders keep,
    // and of its bytes, which orders imported by earlier versions keep.
    QString m_digest;
    QString m_byteDigest;
    int32_t m_checkedRecords = 0;
    bool m_showProgress = false;
    std::unique_ptr<frmProgress> m_progress;
    QElapsedTimer m_sinceEvents;
    QString mstrFilename;
    // The file as opened once by ReadOrder (its descriptor's name), for every read of it.
    QString m_readPath;
    // The payments read, kept until their orders are made.
    std::unique_ptr<StagedPayments> mdsPayments;
    QHash<QString, int32_t> m_debitors;
    QHash<QString, QString> m_codes;
    // Codes checked against their table, by table.
    QHash<QString, QHash<QString, QString>> m_checkedCodes;
    QHash<QString, int32_t> m_bookingTexts;
    QList<int32_t> m_createdOrders;
    int32_t m_recordNumber = 0;
    // PAY_ReferenceNr of the payment being staged, as CheckReferenceNr formatted it.
    QString m_reference;
    // The reference fields and participants checked in this import, with the formatted
    // reference.
    QHash<QString, QString> m_checkedReferences;
    // What the orders need of a debit account the payments are paid from.
    struct DebitAccount {
        Variant bankId;
        Variant contractId;
        QString accountNr;
        bool withContract = false;
        QString contractNr;
        // The current client's rows of the account in UserDebitors.
        struct Right {
            Variant bankId;
            Variant contractId;
            Variant accountNr;
        };
        QList<Right> rights;
    };
    const DebitAccount& debitAccount(int64_t debitorId);
    int64_t debitorOf(size_t row) const;
    // The payments read, written with their sub-orders (their state is set as they are read).
    void writePayments();
    QHash<int64_t, DebitAccount> m_debitAccounts;
    int m_debitorColumn = 0;
    // The SOD_Id each payment read was put in, by its row; 0 while it is in none.
    std::vector<int32_t> m_subOrderOf;
};
