#pragma once
// Every question the import asks about a record, asked of one record under every sub-type
// the names depend on. The answers hold what the readers rely on: a payment kind the
// database knows, a real day or none, an amount that is not negative, texts without the
// blanks the fields are padded with.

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
    (void)record.GetESRParticipantNr();
    (void)record.GetPostAccountNr();
    (void)record.GetCreditorBankAccountNr(true);
    trimmedText(record.GetCreditorBankAccountNr(false), "an account with padding");
    (void)record.IsBankBySWIFT();
    trimmedText(record.GetBankSWIFT(), "a SWIFT code with padding");
    (void)record.GetBankClearingNr();
    (void)record.GetCurrencyCandidate(false);
    (void)record.GetCurrencyCandidate(true);
    (void)record.GetCountryCandidate();
    (void)record.GetDebitAccountNr(false);
    (void)record.GetDebitAccountNr(true);
    (void)record.GetReferenceField();
    (void)record.GetInstructions();
    for (int16_t payType = 1; payType <= 7; ++payType) {
        (void)record.GetPersonalDelivery(payType);
        (void)record.GetCommunications(payType);
    }
    for (int16_t sub :
         {int16_t(0), subType, int16_t(111), int16_t(113), int16_t(211), int16_t(213)}) {
        record.SetSubType(sub);
        trimmedText(record.GetCreditorName(), "a name with padding");
        (void)record.GetCreditorAddress1();
        (void)record.GetCreditorAddress2();
        (void)record.GetCreditorLocation();
        trimmedText(record.GetBankName(), "a bank name with padding");
        (void)record.GetBankAddress1();
        (void)record.GetBankAddress2();
        (void)record.GetBankLocation();
        (void)record.GetBeneficiaryLines();
        for (int16_t line = 0; line <= 5; ++line) {
            (void)record.GetDTACreditorLine(line);
            (void)record.GetDTABankLine(line);
        }
    }
}

} // namespace importfuzz
