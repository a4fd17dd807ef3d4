#pragma once
// Every question the import asks about a record, asked of one record under every sub-type
// the names depend on. The answers hold what the readers rely on: a payment kind the
// database knows, a real day or none, an amount that is not negative, texts without the
// blanks the fields are padded with, and texts without a control character unless the file
// check refuses the record for it.

#include "FileText.h"
#include "FuzzText.h"
#include "ImportRecord.h"

#include <cstdio>
#include <cstdlib>

namespace importfuzz {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Fields are padded with blanks only; other characters of the file stay.
inline void trimmedText(const QString& text, const char* what) {
    if (text.startsWith(u' ') || text.endsWith(u' '))
        fail(what);
}

// A text the import could store: a control character in it comes only from a record the file
// check refuses.
class StoredTexts {
public:
    explicit StoredTexts(const QByteArray& record)
        : m_refused(FileText::FindControlByte(record) >= 0) {}
    const QString& operator()(const QString& text) const {
        if (!m_refused && fuzztext::holdsControl(text))
            fail("a text with a control character from a record the file check passes");
        return text;
    }
    void operator()(const std::optional<QString>& text) const {
        if (text)
            (*this)(*text);
    }
    template <size_t N> void operator()(const std::array<QString, N>& lines) const {
        for (const QString& line : lines)
            (*this)(line);
    }

private:
    bool m_refused;
};

inline void askEverything(ImportLayout::Layout layout, const QByteArray& bytes) {
    ImportRecord record(layout, bytes);
    int16_t subType = -1;
    const int16_t kind = record.MapTransactionType(subType);
    if (kind >= 1) {
        if (kind > 7 || subType < 100 || subType > 299)
            fail("a payment kind the database does not know");
    } else if (subType != -1 || (kind != 0 && kind != -1 && kind != -99)) {
        fail("a record that is no payment changed the sub-type");
    }
    if (layout == ImportLayout::LayoutDTA && kind == -1)
        fail("a DTA record taken for a header");
    if (const auto due = record.GetDueDate(); due && !due->isValid())
        fail("a due date that is no day");
    if (const auto amount = record.GetAmount(); amount && amount->isNegative())
        fail("a negative amount");
    (void)record.GetPaymentNumber();
    (void)record.GetSalaryFlag();
    const StoredTexts stored(bytes);
    stored(record.GetESRParticipantNr());
    stored(record.GetPostAccountNr());
    stored(record.GetCreditorBankAccountNr(true));
    trimmedText(stored(record.GetCreditorBankAccountNr(false)), "an account with padding");
    (void)record.IsBankBySWIFT();
    trimmedText(stored(record.GetBankSWIFT()), "a SWIFT code with padding");
    stored(record.GetBankClearingNr());
    stored(record.GetCurrencyCandidate(false));
    stored(record.GetCurrencyCandidate(true));
    stored(record.GetCountryCandidate());
    stored(record.GetDebitAccountNr(false));
    stored(record.GetDebitAccountNr(true));
    stored(record.GetReferenceField());
    stored(record.GetInstructions().lines);
    for (int16_t payType = 1; payType <= 7; ++payType) {
        (void)record.GetPersonalDelivery(payType);
        const ImportRecord::Communications c = record.GetCommunications(payType);
        stored(c.bookingText);
        stored(c.lines);
    }
    for (int16_t sub :
         {int16_t(0), subType, int16_t(111), int16_t(113), int16_t(211), int16_t(213)}) {
        record.SetSubType(sub);
        trimmedText(stored(record.GetCreditorName()), "a name with padding");
        stored(record.GetCreditorAddress1());
        stored(record.GetCreditorAddress2());
        stored(record.GetCreditorLocation());
        trimmedText(stored(record.GetBankName()), "a bank name with padding");
        stored(record.GetBankAddress1());
        stored(record.GetBankAddress2());
        stored(record.GetBankLocation());
        const ImportRecord::BeneficiaryLines beneficiary = record.GetBeneficiaryLines();
        stored(beneficiary.line1);
        stored(beneficiary.line2);
        for (int16_t line = 0; line <= 5; ++line) {
            stored(record.GetDTACreditorLine(line));
            stored(record.GetDTABankLine(line));
        }
    }
}

} // namespace importfuzz
