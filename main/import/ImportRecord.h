#pragma once
// One record of an imported payment-order file and every question the import asks about it:
// what kind of payment it is and the value of each field, by layout, transaction type and (for
// names, addresses and bank lines) the sub-type already given to the payment. Positions are
// 1-based; a position beyond the record's end gives an empty field, never a failure.
// Pure logic over the record's bytes: nothing here touches the database or shows a message.

#include "Currency.h"
#include "ImportLayout.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class ImportRecord {
public:
    // MapTransactionType results that are no payment.
    static constexpr int16_t TypeTotal = 0;
    static constexpr int16_t TypeHeader = -1;
    static constexpr int16_t TypeFormatError = -99;

    ImportRecord(ImportLayout::Layout vintLayout, QByteArray vbytRecord)
        : m_layout(vintLayout), m_record(std::move(vbytRecord)) {}

    ImportLayout::Layout Layout() const { return m_layout; }
    const QByteArray& Bytes() const { return m_record; }

    // Digits only, at least one (FileText::IsDigits, the rule of every numeric field).
    static bool AllDigits(QByteArrayView text);
    // Without the blanks at either end.
    static QByteArrayView TrimmedView(QByteArrayView text);
    // PAY_subType of the payment row, read by the name, address and bank-line procedures.
    void SetSubType(int16_t vintSubType) { m_subType = vintSubType; }
    int16_t SubType() const { return m_subType; }

    // PAY_Type of a payment record (2 to 7, rintSubType then holds PAY_subType); TypeTotal,
    // TypeHeader or TypeFormatError (rintSubType unchanged).
    int16_t MapTransactionType(int16_t& rintSubType) const;
    int16_t GetTransactionType() const;
    int32_t GetPaymentNumber() const;
    // Null when the date field names no real day (a blank or non-numeric part, month 13,
    // 31 April): such a date is refused, never rolled into a neighbouring one.
    std::optional<QDate> GetDueDate() const;
    // The due date field says there is none, as the program's writers write a payment without
    // one (EZAG blanks; DTA "000000" or, as the value date, blanks).
    bool IsDueDateBlank() const;
    bool GetSalaryFlag() const;
    QString GetESRParticipantNr() const;
    QString GetPostAccountNr() const;
    QString GetCreditorBankAccountNr(bool vblnNoSearch) const;
    // EZAG 27 and 37: the bank identification is a BIC (modCheck::BankCodeIsBIC); DTA 830: the
    // record says so ("A").
    bool IsBankBySWIFT() const;
    QString GetBankSWIFT() const;
    // Null (nullopt) when the record has none. A Swiss clearing number loses its "07"/"08" head
    // or the zeros that fill its field as the layouts write it; a foreign bank's code (EZAG 37)
    // is read as written.
    std::optional<QString> GetBankClearingNr() const;
    // The clearing number may have lost trailing zeros of its own with those of its field's fill
    // ("235" may be 235, 2350 or 23500); false for a number read whole, as an EZAG 27 record
    // written with blanks after its number holds it.
    bool ClearingNrMayLackZeros() const;
    QString GetBankName() const;
    QString GetBankAddress1() const;
    QString GetBankAddress2() const;
    QString GetBankLocation() const;
    QString GetCreditorName() const;
    QString GetCreditorAddress1() const;
    QString GetCreditorAddress2() const;
    QString GetCreditorLocation() const;
    QString GetDTACreditorLine(int16_t vintLine) const;
    QString GetDTABankLine(int16_t vintLine) const;
    // PAY_Beneficiary1 and 2 of a postal payment instruction (EZAG).
    struct BeneficiaryLines {
        bool written = false;
        QString line1, line2;
    };
    BeneficiaryLines GetBeneficiaryLines() const;

    // The candidate currency code before it is checked against the currencies (EZAG: the
    // recipient's with vblnRecipient).
    QString GetCurrencyCandidate(bool vblnRecipient) const;
    // The country code before it is checked; null for DTA, which has no country field.
    std::optional<QString> GetCountryCandidate() const;
    // The amount; null when the field is no amount (blank, letters, no comma in DTA) or has
    // more than two decimals.
    std::optional<Currency> GetAmount() const;
    // The amount of a DTA or EZAG payment as the file check and the reader both take it: 0,
    // or the message of the fault (ImportFileCheck: unreadable, more than two decimals, zero,
    // the amount then set to zero; beyond the limit a typed payment has in its currency).
    int16_t ReadAmount(Currency& rcurAmount) const;

    // A field of a payment record that the import refuses whatever the rest says: an account
    // that fails the check a typed account must pass, a currency other than francs where the
    // type carries only francs, a marker or a field the layout leaves blank not as written.
    struct FieldFault {
        int16_t message = 0; // 0: every field is as it must be
        int16_t field = 0;   // string number of the field's name
        QString found;       // what the field holds
    };
    FieldFault CheckFields() const;
    // The numbers the readers take a payment's values from, read as the readers read them:
    // every numeric field of the record (due date, flags, ESR participant and reference,
    // clearing numbers, ZIPs of Swiss addresses, a SAD foreign payment's country and currency,
    // an IBAN's check digits) holds digits where the layout wants them, or the record is refused
    // naming the field.
    FieldFault CheckNumbers() const;

    // SAD: a foreign payment (types 12, 14, 26), whose currency and country are numeric codes.
    bool IsSADForeign() const;
    // SAD foreign payments: the numeric currency code (0 unless the field is all digits), and
    // the country field with its value.
    int64_t GetSADCurrencyNumber() const;
    QString GetSADCountryField() const;
    // The country number of a foreign payment; 0 unless the field is all digits.
    int64_t GetSADCountryNumber() const;
    // SAD amounts as the file gives them: the CHF amount, and for a foreign payment the
    // foreign amount (three decimals when vblnThreeDecimals, not yet rounded). Null when a
    // field is no number; rintFault then says so.
    struct SADAmounts {
        Currency chf;
        Currency foreign;
    };
    std::optional<SADAmounts> GetSADAmounts(bool vblnThreeDecimals,
                                            int16_t* rintFault = nullptr) const;

    // The debit account: EZAG from its header record, DTA from every record.
    QString GetDebitAccountNr(bool vblnDigitsOnly) const;
    // The field of the debit postal account in the postal layouts, as the file check and the
    // reader both read it (nine digits or blanks).
    QByteArrayView PostalDebitField() const;
    // Only for postal payment instructions (vintPayType 3).
    bool GetPersonalDelivery(int16_t vintPayType) const;
    // The digits of the ESR reference as CheckNumbers read them (ESR payments); empty when the
    // field is blank or holds anything else.
    QString GetReferenceField() const;
    // Communication lines, or the booking text of an ESR record; nothing when the record has
    // no such lines (written False).
    struct Communications {
        bool written = false;
        int count = 4; // lines written: the first count of lines
        bool isBookingText = false;
        QString bookingText;
        std::array<QString, 4> lines;
    };
    Communications GetCommunications(int16_t vintPayType) const;
    struct Instructions {
        bool written = false;
        std::array<QString, 4> lines;
    };
    Instructions GetInstructions() const;

    // The value of a numeric field: digits in every position, else 0 (a blank is no digit).
    static int64_t NumericValue(QByteArrayView vbytText);
    // The position where segment vintSegment begins, searched from vintStart in steps of 128;
    // 0 when it is missing.
    int SegmentStart(int vintSegment, int vintStart) const;
    // Six digits; two-digit years 00-29 are 2000-2029, 30-99 1930-1999.
    static std::optional<QDate> ParseYYMMDD(QByteArrayView vbytText);

    // Where the text fields the readers take end (from 0, the position after each field's last
    // byte), in order: a field's width may cut a character written in UTF-8 in two there.
    QList<qsizetype> TextFieldEnds() const;

private:
    QByteArrayView raw(int from, int length) const;
    // EZAG 27: the clearing number after blanks fills its six places with zeros.
    bool ezagClearingZeroFilled() const;
    // Notes a text field for TextFieldEnds.
    void textField(int from, int length) const;
    QByteArrayView dueDateField() const;
    // The numeric fields CheckNumbers reads and the readers take their values from.
    QByteArrayView salaryField() const;
    QByteArrayView personalDeliveryField() const; // empty where the type has none
    int participantField() const;                 // 0 where the type has none
    // The 27 characters of an ESR payment's reference, and its digits as the layout writes them
    // (DTA: 27, or 15 and blanks after them; EZAG and SAD: blanks before the digits only); null
    // for anything else.
    QByteArrayView referenceField() const;
    std::optional<QByteArrayView> referenceDigits() const;
    // EZAG 22: the postal account as CheckFields checked it, in its one form; empty when it fails.
    QString ezagPostAccount() const;
    // A postal account field of nine characters (EZAG 22, SAD 05) that passes the check, in its
    // one form: with dashes, or digits with blanks before them only; empty for anything else.
    QString postAccountField(int from) const;
    // DTA 830: the BIC field CheckFields checks when the record names its bank by BIC.
    QString dtaBIC() const;
    // The line of a DTA payment abroad's bank block that holds the bank's line vintLine (1 name,
    // 2 and 3 address, 4 place); 0 for none.
    int16_t dtaBankLine(int16_t vintLine) const;
    // SAD 26: the foreign bank's clearing number or other identification as people write it:
    // digits, in groups or not (blanks, dashes, a slash or dots between them), or letters first
    // (a BIC, a bank's letters). Where the IBAN beside it holds its bank's code, the two are
    // compared by their value: a number as a number (leading zeros or not, the bank's number
    // alone or with its branch's), letters by the bank's four letters.
    struct ForeignBankCode {
        QString written;        // trimmed, as written
        QString stored;         // what the bank is found and stored by; empty: none
        bool readable = true;   // digits, or letters first
        bool otherBank = false; // the IBAN names another bank
    };
    ForeignBankCode sadForeignBankCode() const;
    // EZAG 27: the bank's code begins with a letter, so the field can hold only a BIC there.
    bool swiftOnly27() const;
    QList<int> zipFields() const;                // the ZIPs of Swiss addresses
    QString text(int from, int length) const;    // as it is
    QString trimmed(int from, int length) const; // [T]
    QString location(int zipFrom, int zipLength, int cityFrom, int cityLength) const; // [L]
    QString postAccount(const QString& vstrText) const;                               // [P]
    QString converted(int from, int length) const;                                    // [T][U]
    // The position of a SAD field: the 700/702 one, or the one of the 128 layout.
    int sad(int pos700, int pos128) const;
    bool isSAD() const;
    // The SAD beneficiary block a field comes from: 1 the first (5 with 111/211, 11),
    // 2 segment 03 (5 otherwise), 3 foreign (12, 14), 4 type 26; 0 none.
    int sadCreditorBlock() const;
    QString sadCreditorField(int field) const;
    // ZIP and city trimmed, joined by a blank, trimmed, then [U].
    QString convertedLocation(int zipFrom, int zipLength, int cityFrom, int cityLength,
                              bool vblnDropLeadingZeros) const;
    Communications sadCommunications(int16_t type) const;
    // [/C/]: the account named after "/C/" at 259-288; empty when none.
    QString slashCAccount() const;
    QString creditorBankAccountAsWritten(bool vblnNoSearch) const;
    // Which block of an EZAG record names the beneficiary: 1 the first, 2 the second, 0 none.
    int ezagCreditorBlock() const;

    ImportLayout::Layout m_layout;
    QByteArray m_record;
    int16_t m_subType = 0;
    mutable QList<qsizetype>* m_textEnds = nullptr;
};
