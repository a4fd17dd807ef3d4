#pragma once
// Writes the EZAG file of one postal order and, in the same database transaction, marks its
// payments transmitted (state 6, numbered per sub-order), gives each sub-order its postal
// order number and sets the order to state 3 with the file's name. The file is built under a
// temporary name, waits complete under its pending name for the commit and is renamed into
// place after it (OrderFileHandOver): a failure leaves neither a half file nor any change in
// the database, an earlier file of the same name survives, and after a crash at any point the
// recovery leaves either the written order with its one file or the unwritten order with none.

#include "AtomicFileWriter.h"
#include "Currency.h"
#include "RecordsetColumns.h"
#include "Variant.h"
#include "clsRecordBuffer.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class ImportFileCheck;
class clsDatabase;
class JetRecordset;

class clsEZAGTransfer {
public:
    static constexpr int RecordLength = 700;
    static constexpr int MaxPostalOrderNumber = 99;
    static constexpr int32_t MaxSequenceNumber = 1000000;

    explicit clsEZAGTransfer(clsDatabase& db);
    ~clsEZAGTransfer();
    clsEZAGTransfer(const clsEZAGTransfer&) = delete;
    clsEZAGTransfer& operator=(const clsEZAGTransfer&) = delete;

    // The location line of an address block: a ZIP of 1000 to 9999 as four digits and six
    // blanks (else ten blanks), then the place without outer blanks.
    static QString EZAGGlueLocation(int16_t vnZIP, const QString& vstrCity);

    // True: the file is complete and in place, and the changes are committed. False: the
    // database is unchanged and no file of this write is left (an earlier one survives).
    // vdtDueDate is accepted and not used: the dates in the file come from the payments.
    bool Transfer(const QString& rstrFilename, int32_t vlOrderId, const QDateTime& vdtDueDate,
                  const QString& vstrFileId, const QString& vstrRecordTerminator,
                  bool vblnFixLengthRecord);

    // Test hook: the number of records per sub-order at which the write is abandoned, in place
    // of 1,000,000 (0 restores it), so the limit can be shown without a million payments.
    static void setSequenceLimitForTesting(int32_t limit);

    // Shows the progress window while writing (on by default).
    void setShowProgress(bool show) { m_showProgress = show; }

    // Why the last Transfer returned False (empty after a success).
    QString LastErrorDescription() const { return m_lastErrorDescription; }

    // Field formatting, public so that it can be checked on its own.
    // "PP-NNNNNN-C" -> PP, the middle part zero-padded to six digits, C. Raises AppError 5 for
    // a text too short to hold the three parts.
    static QString PackPostAccountNr(const QString& vstrAccount);
    // "01..." packed as a postal account, anything else zero-padded to nine characters.
    static QString PackESRParticipantNr(const QString& vstrParticipant);
    // "3000 Bern" -> "3000", six blanks, "Bern"; anything else ten blanks and the text.
    static QString SplitZipLocation(const QString& vstrText);
    // Text as the file can carry it: one Windows-1252 character per character ("?" for one
    // outside the code page), control characters as blanks, so no field changes its width
    // and no record is broken by a line end.
    static QString fileText(QString text);

private:
    enum PaymentKind { KindUnknown = 0 };

    bool OpenOrderRecordsets(int32_t vlOrderId);
    bool OpenPayments(int32_t vlOrderId);
    // The postal order number of a due date; the change it makes to the archive is kept in
    // m_referenceChanges until writeReferenceChanges.
    int32_t NextReferenceId(const QDateTime& vdtDueDate, const Variant& vvntContractId);
    void writeReferenceChanges();
    bool OpenEZAGFile(const QString& rstrFilename);
    void closeRecordsets();
    // The order's description, or its number when it has none.
    QString orderName(int32_t vlOrderId);
    // Runs an action statement that must change exactly one row.
    bool execute(const QString& sql);

    // The record type a payment row gets, 0 when the file has no layout for it.
    int recordTypeOf(int paymentType, int subType) const;

    void WriteHead(int vnTransactionType, const QString& vstrFileId, bool vblnSalary);
    bool WriteTransaction00(const QString& vstrFileId);
    bool WriteTransaction22();
    bool WriteTransaction27();
    bool WriteTransaction28();
    bool WriteTransactionForeign();
    bool WriteTransaction24();
    bool WriteTransaction97();
    // Writes the record built; a payment's (vblnPayment) names the payment when the program's
    // import would refuse it.
    bool FlushRecord(bool vblnPayment = false);
    // The whole file is refused as UTF-8 by the import's rule: told naming the first text.
    bool refusedAsUTF8();
    bool writePaymentRecord(int recordType);
    // Refuses the debit account of the current payment when it fails its check.
    bool checkDebitAccount();
    // Fails with the error of the current payment, named by its number.
    bool failPayment(const std::exception& e);
    // The opening fields every payment record shares: head, amounts and the recipient's
    // currency and country.
    void paymentHead(int vnTransactionType, bool vblnSalary, const QString& currency,
                     Currency shown, const QString& recipientCurrency, const QString& country);
    // The closing fields every payment record shares: communication and the debtor.
    void paymentTail();
    // Writes the finished payment record and counts it.
    bool finishPaymentRecord();

    // Field helpers over the current payment row.
    // Valid until the payments move on.
    const Variant& column(std::string_view name);
    // Column names as literals: their length is known where they are written.
    QString text(std::string_view column);
    // The code naming the payment's bank as the file writes it: its own code, else the BIC it is
    // known by alone. A BIC cut short is refused naming the payment of the amount given.
    QString bankCode(const QString& vstrAmount);
    // An account the file carries, refused when it fails its check.
    QString account(std::string_view column);
    // The payee a refusal names.
    QString payee();
    int16_t zip(std::string_view column);
    bool flag(std::string_view column);
    void left(const QString& value, int width, const QString& fill = QStringLiteral(" "));
    void right(const QString& value, int width, const QString& fill);
    void blanks(int width);
    // An identifying value: refused (FieldOverflow), never cut, when it does not fit.
    void ident(const QString& value, int width, const QString& fill, int16_t ajust, int16_t field,
               const char* english);
    void amount(Currency value);
    void addressBlock(const char* prefix, bool secondLine = true);
    void lines(const QString& l1, const QString& l2, const QString& l3, const QString& l4);
    void communicationBlock();
    // Refuses an amount with a third decimal or one the import would refuse (zero, below zero,
    // at the limit of the currency the record names), else adds it to the total, so the total
    // record always equals the sum of the payment records.
    Currency countAmount(Currency value, const QString& currencyCode = QStringLiteral("CHF"));

    bool fail(const QString& description);
    void showCritical(const QString& prompt);

    clsDatabase& m_db;
    std::unique_ptr<clsRecordBuffer> m_buffer;
    std::shared_ptr<JetRecordset> m_rsOrder;
    std::shared_ptr<JetRecordset> m_rsPayments;
    RecordsetColumns m_columns;
    std::shared_ptr<JetRecordset> m_rsArchive;
    std::unique_ptr<AtomicFileWriter> m_file;
    // A number given to a due date of the archive, written after the payments are read.
    struct ReferenceChange {
        QString criteria; // finds the archive row of the due date
        QDateTime dueDate;
        Variant contractId;
        int32_t number = 0;
        bool added = false; // a new row for the due date
    };
    std::vector<ReferenceChange> m_referenceChanges;

    // The file as the program's import checks it, record by record, and the first text that
    // counts for UTF-8 by the import's rule, in words.
    std::unique_ptr<ImportFileCheck> m_readBack;
    QString m_utf8Text;

    QString m_fileId;
    QString m_recordTerminator;
    QByteArray m_recordBytes; // the record being written, reused
    bool m_fixLength = true;

    int32_t m_subOrder = 0;
    int32_t m_postalOrderNumber = 0;
    QDateTime m_dueDate;
    QString m_dueDateText; // as the records carry it
    // The fields every record of a sub-order starts with, and what they were built from.
    QString m_headPrefix;
    struct HeadKey {
        QString fileId;
        QString date;
        QString debit;
        QString charges;
        int32_t number = 0;
    } m_headKey;
    // The debtor's address block as last built, and the values it was built from.
    struct DebtorBlock {
        bool valid = false;
        bool secondLine = true;
        std::array<Variant, 5> key; // name, address 1, address 2, ZIP, city
        QString text;
    } m_debtorBlock;
    QString m_debitAccount;
    QString m_chargesAccount;
    QString m_currency;
    int32_t m_sequence = 0;
    int32_t m_paymentCount = 0;
    Currency m_total;
    qint64 m_recordsWritten = 0;

    QString m_lastErrorDescription;
    bool m_showProgress = true;
};
