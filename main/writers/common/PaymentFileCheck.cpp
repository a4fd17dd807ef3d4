/*
 * Each check here stands between a payment's value and the file: it tests one value and either
 * lets it through or throws an AppError whose text comes from writerText and names the payee. Most
 * of the checks return the very reference they were given, so a writer can wrap a value in the
 * call at the place where it writes it. WrittenBIC is different in that it returns a new,
 * normalised text. The functions keep no state and can be called in any order, and trimming done
 * for a test does not change the value that a reference-returning check hands back.
 */
#include "PaymentFileCheck.h"

#include "AppError.h"
#include "FileText.h"
#include "WriterTexts.h"
#include "clsRecordBuffer.h"
#include "modCheck.h"

void RequireCents(Currency vcurAmount, const QString& vstrPayee) {
    // The raw value counts ten-thousandths, so whole cents are multiples of 100: 12.34 is 123400
    // and passes, 12.345 is 123450 and leaves 50. The sign does not matter, as a negative multiple
    // of 100 also leaves 0.
    if (vcurAmount.raw() % 100 == 0)
        return;
    throw AppError(0, writerText(22154,
                                 "The amount %1 of the payment to %2 has more than two decimals; "
                                 "the bank would refuse the file.",
                                 {vcurAmount.toString(), vstrPayee}));
}

void RequirePayableAmount(const QString& vstrCurrencyCode, Currency vcurAmount,
                          const QString& vstrPayee) {
    // Two decimals serve the messages only. A third decimal is not refused here; that is the task
    // of RequireCents.
    const QString amount = vcurAmount.toFixed(2);
    if (vcurAmount.isNegative() || vcurAmount.isZero())
        throw AppError(0, writerText(22167,
                                     "The amount %1 of the payment to %2 is zero or negative; the "
                                     "program does not read such a file, and the bank would "
                                     "refuse it.",
                                     {amount, vstrPayee}));
    // The limit is looked up by currency, so " chf" has to become "CHF" first. The message shows
    // the code in this form too.
    const QString code = vstrCurrencyCode.trimmed().toUpper();
    if (modCheck::AmountBeyondLimit(code, vcurAmount))
        throw AppError(0, writerText(22168,
                                     "The amount %1 %2 of the payment to %3 reaches the largest "
                                     "amount a payment may have; the program does not read such a "
                                     "file, and the bank would refuse it.",
                                     {code, amount, vstrPayee}));
}

namespace {

// The debit account is the client's own: the message says which of the two failed.
[[noreturn]] void refuseAccount(const QString& account, const QString& payee, bool debit = false) {
    const QStringList args{account.trimmed(), payee};
    if (debit)
        throw AppError(0, writerText(22159,
                                     "The debit account %1 of the payment to %2 fails its check "
                                     "(the IBAN's check digits or the postal account's check "
                                     "digit); the bank would refuse the file.",
                                     args));
    throw AppError(0, writerText(22155,
                                 "The account %1 of the payment to %2 fails its check (the "
                                 "IBAN's check digits or the postal account's check digit); the "
                                 "bank would refuse the file.",
                                 args));
}

} // namespace

// Blanks around the account are ignored by the check but remain in the returned text, so a caller
// that needs it trimmed must trim it. The result refers to the argument itself: given a temporary,
// it is valid only until the end of the full expression.
const QString& RequireCheckedAccount(const QString& vstrAccount, const QString& vstrPayee) {
    if (!modCheck::AccountPassesCheck(vstrAccount.trimmed()))
        refuseAccount(vstrAccount, vstrPayee);
    return vstrAccount;
}

const QString& RequireCheckedDebitAccount(const QString& vstrAccount, const QString& vstrPayee) {
    if (!modCheck::AccountPassesCheck(vstrAccount.trimmed()))
        refuseAccount(vstrAccount, vstrPayee, true);
    return vstrAccount;
}

const QString& RequireCheckedPostAccount(const QString& vstrAccount, const QString& vstrPayee) {
    QString number = vstrAccount.trimmed();
    // Both tests must hold. The shape is tested first, so the check digit is only looked at for a
    // number that has the form of a postal account.
    if (!modCheck::LooksLikePostAccount(number) ||
        !modCheck::CheckPostAccountNr(number, modCheck::ModeGreenSlip))
        refuseAccount(vstrAccount, vstrPayee);
    return vstrAccount;
}

const QString& RequireCheckedParticipant(const QString& vstrParticipant, const QString& vstrPayee) {
    QString number = vstrParticipant.trimmed();
    // No shape test comes first, unlike for a postal account: the ESR mode of the check decides
    // alone, on a trimmed copy.
    if (!modCheck::CheckPostAccountNr(number, modCheck::ModeEsrSlip))
        refuseAccount(vstrParticipant, vstrPayee);
    return vstrParticipant;
}

const QString& RequireSwissClearingNr(const QString& vstrClearingNr, const QString& vstrPayee) {
    // Only a truly empty text passes here. A single blank goes on to the length test and is
    // refused.
    if (vstrClearingNr.isEmpty())
        return vstrClearingNr;
    // Any character beyond ASCII becomes '?', which is no digit.
    const QByteArray digits = vstrClearingNr.toLatin1();
    // The number is not trimmed, so a blank before or after it counts as a character and is no
    // digit. "230" passes, "70" is too short, "700000" is too long and "7O0" fails on its letter.
    if (vstrClearingNr.size() >= 3 && vstrClearingNr.size() <= 5 && FileText::IsDigits(digits))
        return vstrClearingNr;
    throw AppError(0, writerText(20060,
                                 "The bank clearing number \"%1\" in the payment to %2 is not "
                                 "three to five digits; the bank would refuse the file, and the "
                                 "program does not read it back. Correct the bank's clearing "
                                 "number in the bank list.",
                                 {vstrClearingNr, vstrPayee}));
}

namespace {

// The amount arrives as finished text, since the caller already has it as the file writes it, with
// its currency.
[[noreturn]] void refuseBIC(const QString& code, const QString& amount, const QString& payee) {
    throw AppError(0, writerText(20065,
                                 "The BIC (SWIFT code) \"%1\" of the payment of %2 to %3 is cut "
                                 "short or is no BIC; the bank could not find the beneficiary's "
                                 "bank, and the program does not read the file. Correct the BIC "
                                 "in the bank list (8 or 11 characters).",
                                 {code.trimmed(), amount, payee}));
}

} // namespace

const QString& RequireWholeBIC(const QString& vstrCode, const QString& vstrAmount,
                               const QString& vstrPayee) {
    // A code passes in two cases: it is not meant as a BIC at all, or it is a whole one. Only the
    // case between them is refused, such as "COBADEFFXX" with its ten characters.
    if (!modCheck::BankCodeMeantAsBIC(vstrCode) || modCheck::BankCodeIsBIC(vstrCode))
        return vstrCode;
    refuseBIC(vstrCode, vstrAmount, vstrPayee);
}

QString WrittenBIC(const QString& vstrSwift, const QString& vstrAmount, const QString& vstrPayee) {
    // The column holds BICs only: one cut short is one whatever the case of its letters
    // ("Unicredit"). Anything longer is left to the field's width.
    if (!modCheck::BankCodeIsBIC(vstrSwift) &&
        modCheck::BankCodeMeantAsBIC(modCheck::PlainBIC(vstrSwift)))
        refuseBIC(vstrSwift, vstrAmount, vstrPayee);
    // What arrives here is a BIC or a text that even in its plain form is not taken for one. The
    // length is not tested, so the field that takes the result must do that.
    return modCheck::StoredBankCode(vstrSwift).trimmed();
}

// Only builds the text; raising or reporting it is left to the caller.
QString ReadBackRefusal(const QString& vstrImportWords) {
    return writerText(20063, "The program's import would refuse the file: %1", {vstrImportWords});
}

const QString& RequireFits(const QString& vstrValue, const OrderFileField& field) {
    // A value that fills the field exactly still fits: with a width of 27, 27 characters pass and
    // 28 throw. The length is that of the text as given, before any conversion that could lengthen
    // it. The field's name is looked up only when the value fails.
    if (vstrValue.size() > field.Width)
        throw FieldOverflow(writerName(field.NameId, field.English), vstrValue, field.Width);
    return vstrValue;
}

QString PayeeName(const QString& vstrBeneficiary, const QString& vstrCreditorName) {
    // A beneficiary of blanks only counts as not named, so the creditor's name is used. When both
    // are blank the result is empty.
    const QString named = vstrBeneficiary.trimmed();
    return named.isEmpty() ? vstrCreditorName.trimmed() : named;
}
