#include "PaymentFileCheck.h"

#include "AppError.h"
#include "WriterTexts.h"
#include "modCheck.h"

void RequireCents(Currency vcurAmount, const QString& vstrPayee) {
    if (vcurAmount.raw() % 100 == 0)
        return;
    throw AppError(0, writerText(22154,
                                 "The amount %1 of the payment to %2 has more than two decimals; "
                                 "the bank would refuse the file.",
                                 {vcurAmount.toString(), vstrPayee}));
}

namespace {

[[noreturn]] void refuseAccount(const QString& account, const QString& payee) {
    throw AppError(0, writerText(22155,
                                 "The account %1 of the payment to %2 fails its check (the "
                                 "IBAN's check digits or the postal account's check digit); the "
                                 "bank would refuse the file.",
                                 {account.trimmed(), payee}));
}

} // namespace

const QString& RequireCheckedAccount(const QString& vstrAccount, const QString& vstrPayee) {
    if (!modCheck::AccountPassesCheck(vstrAccount.trimmed()))
        refuseAccount(vstrAccount, vstrPayee);
    return vstrAccount;
}

const QString& RequireCheckedParticipant(const QString& vstrParticipant, const QString& vstrPayee) {
    QString number = vstrParticipant.trimmed();
    if (!modCheck::CheckPostAccountNr(number, modCheck::ModeEsrSlip))
        refuseAccount(vstrParticipant, vstrPayee);
    return vstrParticipant;
}

QString PayeeName(const QString& vstrBeneficiary, const QString& vstrCreditorName) {
    const QString named = vstrBeneficiary.trimmed();
    return named.isEmpty() ? vstrCreditorName.trimmed() : named;
}
