#pragma once
// Builds one DTA payment file: 128-character segments without line ends, one record per
// payment (TA 826, 827, 830, 832) and the total record TA 890 at the end. Every field is
// converted to the DTA character set (clsConvertECM6) and laid out as the record buffer lays
// out its fields; whole segments then go into the record buffer. The file is plain ASCII.
//
// The file is written to a temporary name beside the target. Finish() completes it and puts
// it in place (an earlier file of the same name is kept aside), Confirm() drops the earlier
// file once the caller's transaction committed; a builder released without Confirm() removes
// its file and puts the earlier one back.

#include "AtomicFileWriter.h"
#include "Currency.h"
#include "clsRecordBuffer.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class clsPaymentDTA {
public:
    // Records are numbered with five digits, and the total record takes the number after the
    // last payment's: a file holds at most this many payments.
    static constexpr int32_t MaxPayments = 99998;
    // The words that refuse an order of more payments.
    static QString MaxPaymentsText(int64_t vlPayments);

    clsPaymentDTA();
    ~clsPaymentDTA();
    clsPaymentDTA(const clsPaymentDTA&) = delete;
    clsPaymentDTA& operator=(const clsPaymentDTA&) = delete;

    // Opens the file; shows "Invalid file path!" for a missing folder, else the error.
    bool Create(const QString& rstrFilename, const QString& rstrSenderId,
                const QString& rstrOrderId, const QDateTime& rdtBuildDay);
    bool WriteRecordType(int16_t vnRecordType);
    bool WriteDTAReferenceNr(const QString& rstrMediaSenderId, int32_t vlTransactionNr);
    bool WriteAccount(const QString& rstrAccountNr, int16_t vnWidth);
    bool WriteTransaction826();
    bool WriteTransaction827();
    bool WriteTransaction830();
    bool WriteTransaction832();
    // IPI payments have no DTA record: refused (False), nothing written or counted.
    bool WriteTransaction836();
    bool WriteTransaction890();

    void Money(const QDateTime& vdtValuta, const QString& rstrCurrencyCode, Currency vcAmount,
               Currency vcExchangeRate);
    void Debitor(const QString& rstrClearingNr, const QString& rstrAccountNr,
                 const QString& rstrAddress1, const QString& rstrAddress2,
                 const QString& rstrAddress3, const QString& rstrAddress4);
    void Creditor(const QString& rstrAccountNr, const QString& rstrAddress1,
                  const QString& rstrAddress2, const QString& rstrAddress3,
                  const QString& rstrAddress4);
    void FinalCreditor(const QString& rstrAccountNr, const QString& rstrAddress1,
                       const QString& rstrAddress2, const QString& rstrAddress3,
                       const QString& rstrAddress4);
    void Message(const QString& rstrMessage1, const QString& rstrMessage2,
                 const QString& rstrMessage3, const QString& rstrMessage4);
    void Instruction(const QString& rstrInstruction1, const QString& rstrInstruction2,
                     const QString& rstrInstruction3, const QString& rstrInstruction4);
    void TransactionId(int32_t vlTransactionId) { m_transactionId = vlTransactionId; }
    void ProcessingDay(const QDateTime& vdtProcessingDay) { m_processingDay = vdtProcessingDay; }
    void ClearingNrCreditor(const QString& v) { m_clearingNrCreditor = v; }
    void ClearingNr(const QString& v) { m_clearingNr = v; }
    void ReferenceNr(const QString& v) { m_referenceNr = v; }
    void CheckSumRefNr(const QString& v) { m_checkSumRefNr = v; }
    void BookingText(const QString& v) { m_bookingText = v; }
    void SalaryAccount(bool v) { m_salaryAccount = v; }
    void AccountType(const QString& v) { m_accountType = v; }
    void Clear();

    // No more records: the file's sync starts in the background. False with the reason.
    bool StartSync();
    // Completes the file (flush, sync) and renames it into place; False with the reason.
    bool Finish();
    // The crash-safe hand-over: completes the file under its pending name; Publish() renames
    // it into place once the database recorded it; KeepPending() leaves it to the recovery.
    bool FinishPending();
    // The complete file's fingerprint, from its bytes as they were written (after FinishPending).
    bool PendingFingerprint(DiskNames::Fingerprint* rprint) const;
    bool Publish();
    void KeepPending();
    void Confirm();
    // False when a file it made could not be removed (its disk taken away).
    bool Abandon();

    // Why the last write failed (empty when none did).
    const QString& LastErrorDescription() const { return m_lastErrorDescription; }
    int32_t EntrySequenceNr() const { return m_entrySequenceNr; }
    // The bytes of the record written last, as the file holds them.
    const QByteArray& LastRecord() const { return m_lastRecord; }
    Currency Total() const { return m_total; }

private:
    struct Party {
        QString accountNr;
        std::array<QString, 4> lines;
    };
    // The text of a date field, kept while the same day comes again.
    struct CachedDate {
        bool known = false;
        bool valid = false;
        bool zero = false;
        QDate day;
        QString text;
    };
    // The record head up to the sender, converted, with everything it is built from (the
    // creation day is the file's).
    struct HeaderPrefix {
        bool known = false;
        bool zero = false; // no processing date
        QDate day;
        QString clearingCreditor;
        QString clearingNr;
        QString senderId;
        std::array<char16_t, 64> text{};
        qsizetype length = 0;
    };
    // A whole debitor segment, converted, with everything it is built from.
    struct DebitorSegment {
        bool known = false;
        int16_t width = 0;
        bool rateField = false;
        int16_t justify = 0;
        std::array<QString, 4> lines;
        QString bookingText;
        std::array<char16_t, 128> text{};
    };
    // Builds and writes one record; a payment record beyond MaxPayments is refused.
    template <typename F> bool trapped(F&& body, bool payment = true);
    void ResetRecord();
    void CountRecord();
    bool WriteRecordToFile();
    static bool IsTextEmpty(const std::array<QString, 4>& lines);
    void WriteDTAHeader();
    void WriteMoneyBlock(int digits);
    void WriteFirstSegment(int digits);
    void WriteDebitorSegment(int16_t width, bool rateField);
    void WriteAccountAddress(const Party& party, int16_t accountWidth, int16_t lineWidth);
    void WriteTextSegment(int16_t number, const std::array<QString, 4>& lines, int16_t width);
    void writeLines(const std::array<QString, 4>& lines, int16_t width);

    // Fields of the record being built: each is converted to the DTA character set and laid
    // out in m_pending; a segment reaches the record buffer in one piece.
    bool flushPending();
    // Space for most more characters at the end of m_pending.
    char16_t* pendingRoom(qsizetype most);
    // Latin-1 text through m_latin1, anything else through m_fieldBuffer.
    void stringField(QStringView text, int16_t width, QChar fill, bool left);
    void convertedField(QStringView text, int16_t width, QChar fill, bool left);
    // True when the converted value loses nothing but fill characters in its field.
    bool fits(const QString& text, int16_t width, QChar fill, bool left) const;
    void textField(const QString& text, int16_t width) {
        stringField(text, width, u' ', m_justify != 0);
    }
    // A value that must not be cut or changed: refused when it does not fit, or when a character
    // of it would become a blank (one the DTA character set has not); the field's name is looked
    // up only then.
    void identifier(const QString& text, int16_t width, QChar fill, bool left, int16_t field,
                    const char* english);
    void number(int64_t value, int16_t width);
    void dateField(CachedDate& cache, const QDateTime& date);
    void amountField(Currency amount, const QString& format, int16_t width, int16_t field,
                     const char* english);
    void endSegment();
    // Blanks to the end of the segment.
    void padSegment();

    std::unique_ptr<AtomicFileWriter> m_file;
    std::unique_ptr<clsRecordBuffer> m_buffer;
    QByteArray m_lastRecord;
    int16_t m_justify = 1;
    Currency m_total;
    QString m_orderId;
    QString m_lastErrorDescription;
    // Lays out a field in the DTA character set (m_buffer itself passes text through).
    std::unique_ptr<clsRecordBuffer> m_fieldBuffer;
    struct Mapped {
        char16_t first = 0;
        char16_t second = 0;
        uint8_t length = 0;
    };
    std::array<Mapped, 256> m_latin1{};
    bool m_latin1Mapped = true;
    // Every ASCII character becomes exactly one.
    bool m_asciiSingle = true;
    std::array<char16_t, 128> m_ascii{};
    std::vector<char16_t> m_pending;
    qsizetype m_pendingLength = 0;
    CachedDate m_processingText;
    // A few of each: the kinds of payment of one order alternate.
    std::array<HeaderPrefix, 8> m_headerPrefixes;
    size_t m_nextHeaderPrefix = 0;
    std::array<DebitorSegment, 4> m_debitorSegments;
    size_t m_nextDebitorSegment = 0;
    CachedDate m_buildDayText;
    CachedDate m_valutaText;

    // header block
    QDateTime m_headerProcessingDate;
    QString m_headerClearingCreditor;
    QDateTime m_buildDay;
    QString m_senderId;
    int32_t m_entrySequenceNr = 1;
    int32_t m_transactionType = 0;
    bool m_headerSalary = false;

    // per payment
    int32_t m_transactionId = 0;
    QDateTime m_processingDay;
    QString m_clearingNr;
    QString m_clearingNrCreditor;
    QString m_referenceNr;
    QString m_checkSumRefNr;
    QString m_bookingText;
    bool m_salaryAccount = false;
    QDateTime m_valuta;
    QString m_currencyCode;
    Currency m_amount;
    Currency m_exchangeRate;
    Party m_debitor;
    QString m_accountType;
    Party m_creditor;
    Party m_finalCreditor;
    std::array<QString, 4> m_message;
    std::array<QString, 4> m_instruction;
};
