#pragma once
// The whole file checked before any payment of it is staged: every record complete and where
// it should be (DTA and SAD 128 segments in order, fixed-length records beginning where a
// record begins), groups closed by their total before the next header, sequence numbers
// consecutive from the first (a SAD total record's too), totals and counts as the total records
// give them, amounts as written (no more than two decimals, not zero, within a typed payment's
// limits), the numbers and fields of every payment as ImportRecord::CheckNumbers and
// CheckFields want them, at least one payment, no group twice, no control bytes and no text in
// UTF-8 (FileText). A file that passes can still be refused by the readers for its values (an
// unknown debit account, a currency the program does not know); a file that fails is refused
// before anything changes. Pure logic over the records' bytes.

#include "Currency.h"
#include "FileText.h"
#include "ImportLayout.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

class ImportFileCheck {
public:
    // The messages of the string table a fault is told with; arguments in order.
    enum Message : int16_t {
        MsgBadFormat = 1456,
        MsgFieldUnreadable = 22180,
        MsgSegmentMissing = 22120,
        MsgSegmentTwice = 22121,
        MsgSegmentOrder = 22122,
        MsgSegmentShifted = 22123,
        MsgSegmentExtra = 22124,
        MsgNoTotal = 22125,
        MsgTotalCount = 22126,
        MsgTotalAmount = 22127,
        MsgAfterTotal = 22128,
        MsgSequence = 22129,
        MsgDecimals = 22130,
        MsgControlByte = 22131,
        MsgRecordShifted = 22133,
        MsgAmountZero = 22134,
        MsgGroupWithoutTotal = 22135,
        MsgAccountCheck = 22138,
        MsgNotCHF = 22139,
        MsgNotAsWritten = 22140,
        MsgEmptyFile = 22141,
        MsgByteOrderMark = 22142,
        MsgUnknownType = 22143,
        MsgNoHeader = 22144,
        MsgCutInFirstRecord = 22145,
        MsgNoPayments = 22146,
        MsgAmountLimit = 22157,
        MsgControlByteUTF8 = 22158,
        MsgLineFeedOnly = 22187,
        MsgLastLineFeedOnly = 22010,
        MsgCarriageReturnOnly = 22012,
        MsgSAD128LineEnds = 22014,
        MsgBankNotIBANs = 22016,
        MsgGroupRepeated = 22119,
    };
    // Field names of the string table.
    static constexpr int16_t FieldAmount = 22181;
    static constexpr int16_t FieldTotal = 22136;
    static constexpr int16_t FieldSequence = 22156;
    static constexpr int16_t FieldDueDate = 22182;
    static constexpr int16_t FieldCurrency = 22183;
    static constexpr int16_t FieldCountry = 22184;
    static constexpr int16_t FieldAccount = 22147;
    static constexpr int16_t FieldPostAccount = 22148;
    static constexpr int16_t FieldClearing = 22149;
    static constexpr int16_t FieldBeneficiary = 32;
    static constexpr int16_t FieldBank = 220;
    static constexpr int16_t FieldSwift = 20034;
    static constexpr int16_t FieldZip = 656;
    static constexpr int16_t FieldSalary = 1214;
    static constexpr int16_t FieldPersonalDelivery = 61;
    static constexpr int16_t FieldReference = 135;
    static constexpr int16_t FieldParticipant = 163;
    static constexpr int16_t FieldDebitAccount = 197;

    struct Fault {
        int16_t message = 0;
        // Arguments %1, %2, ...; a field name is given by its string number in fieldText.
        QStringList args;
        int16_t fieldText = 0;
        int fieldArg = 0; // which argument (1-based) is the field name
        int countArg = 0; // which argument (1-based) is a count, for the text of one
    };

    // vblnDigest: the digests are kept (the import's), TextDigest and the check that no group
    // comes twice; a writer checking the file it writes leaves them out (its groups carry
    // postal order numbers of their own).
    ImportFileCheck(ImportLayout::Layout vintLayout, int32_t vlngRecordLength,
                    bool vblnDigest = true);

    // The next record as the record reader cut it; False at the first fault.
    bool Add(const QByteArray& vbytRecord);
    // After the last record; False when the file is incomplete.
    bool Finish();
    const Fault& GetFault() const { return m_fault; }
    // The fault in the words of the string table, as the user reads it.
    QString FaultText() const;
    // The records so far are UTF-8 text: a file cut short is told as UTF-8 (Finish says so).
    bool InUTF8() const { return utf8File(); }
    // Records seen so far.
    int32_t Records() const { return m_records; }
    // The record (from 1) and the position in it (from 0) of the first character that counts
    // for UTF-8; record 0 while there is none.
    int32_t FirstUTF8Record() const { return m_utf8Record; }
    qsizetype FirstUTF8Position() const { return m_utf8Position; }
    // SHA-256 (hex) of what the records seen so far say (ImportLayout::RecordText): the same
    // for every line-end form of a file, so that a file imported before is known again.
    QString TextDigest() const;

    // An amount field "units,decimals" (DTA) as a value; the fault's message when it is
    // no amount, has more than two decimals or is zero (0 when it is fine).
    static int16_t ParseDTAAmount(QByteArrayView vbytField, Currency& rcurAmount);
    // Units and decimals fields of the fixed-length layouts: digits over the whole width of
    // each. vblnExact keeps every decimal (no fault for more than two).
    static int16_t ParseUnits(QByteArrayView vbytUnits, QByteArrayView vbytDecimals,
                              Currency& rcurAmount, bool vblnExact = false);

private:
    bool fail(int16_t message, QStringList args, int16_t fieldText = 0, int fieldArg = 0);
    // A fault a record shifted by the bytes of longer characters before it shows: its frame
    // (segments, type, sequence, where it begins), not the value of one of its fields.
    static bool shiftedRecordFault(int16_t message);
    bool controlBytes(QByteArrayView bytes);
    // Text written as UTF-8, which the layouts do not know: the file is refused rather than its
    // names stored garbled, by the rule FileText::Encoding states; told at the first fault or at
    // the end.
    bool utf8Text(QByteArrayView bytes);
    bool utf8File() const;
    // Every byte of 0x80 and above belongs to a UTF-8 sequence; *high is set when there is one.
    static bool formsUTF8(QByteArrayView bytes, bool* high = nullptr);
    // The byte at `at` continues a well-formed UTF-8 sequence.
    static bool inUTF8Sequence(QByteArrayView bytes, qsizetype at);
    bool addDTA(const QByteArray& record);
    bool addFixed(const QByteArray& record);
    bool addSAD128(const QByteArray& record);
    // Segments 01 to required in order, then optional ones in rising order up to last.
    bool segments(const QByteArray& record, int required, int last, int type);
    bool amount(int16_t result, int field = FieldAmount);
    bool addToSum(Currency value);
    // Header, payment and total records of the postal layouts.
    bool postalRecord(int type, const QByteArray& record);
    // A payment record's sequence number (consecutive from the first, from 1 or the header's
    // number) and its fields as the import reads them.
    bool sequence(QByteArrayView field, int width);
    bool paymentFields(const QByteArray& record);
    bool unknownType(QByteArrayView field);
    // A group (header up to its total) is paid once: one that says what an earlier group of
    // the file says, the file id of its header aside, refuses the file.
    void addToGroup(const QByteArray& record);
    bool groupOnce();

    ImportLayout::Layout m_layout;
    int32_t m_recordLength;
    int32_t m_records = 0;
    Fault m_fault;
    bool m_failed = false;
    QCryptographicHash m_text{QCryptographicHash::Sha256};
    bool m_digest = true;
    // Sequence number of the last record, whether the DTA total came, payments in the file.
    int64_t m_lastSequence = -1;
    int64_t m_payments = 0;
    bool m_totalSeen = false;
    // Postal layouts: a group (header up to its total) is open.
    bool m_groupOpen = false;
    bool m_afterTotal = false;
    bool m_anyHeader = false;
    // EZAG and SAD 700: the id the file's first record begins with.
    QByteArray m_firstFileId;
    int64_t m_groupCount = 0;
    // The open group's first record and what it says so far; the groups closed, by what they
    // say, with their first and last records.
    int32_t m_groupFirst = 0;
    QCryptographicHash m_group{QCryptographicHash::Sha256};
    QHash<QByteArray, std::pair<int32_t, int32_t>> m_groups;
    // The first character that counts for UTF-8 (record, byte, position), and the rule's
    // decision over the file so far.
    QStringList m_utf8Fault;
    int32_t m_utf8Record = 0;
    qsizetype m_utf8Position = -1;
    FileText::Encoding m_encoding;
    // The record being checked holds a character that counts for UTF-8.
    bool m_utf8InRecord = false;
    // Sum of the amounts since the last total; overflowed when no total can match it.
    Currency m_sum;
    bool m_sumOverflow = false;
};
