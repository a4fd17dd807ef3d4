/*
 * Checks a payment slip's coding line and cuts it into its parts. CheckCodeLine has ParseCodeLine
 * normalise a copy and derive the kind from its length; the kind then picks the field widths, the
 * slip and the checks. SplitCodeLine cuts the line by the same widths without testing it again, so
 * it relies on a line that ParseCodeLine accepted. FillingOf turns the parts into box text.
 * Nothing is kept between calls.
 */
#include "CodeLine.h"

#include "Currency.h"
#include "MLocale.h"
#include "modCheck.h"

namespace CodeLine {

namespace {

// No field is located by "<", but it counts towards the length and so towards the kind.
const QString Allowed = QStringLiteral("0123456789< >+");

// Field widths of one kind. A width of 0 means the kind has no such field, and digitsBefore then
// gives the empty text.
struct Layout {
    int participant = 0; // digits before the final ">"
    int reference = 0;   // digits before the first "+"
    int amount = 0;      // digits before the first ">"
};

// The widths must agree with the length that defines the kind: kind 5 has 13 + 27 + 9 digits and
// three marks, 52 characters, and 57 - 52 = 5. An unlisted kind gets all zeros.
Layout layoutOf(int kind) {
    switch (kind) {
    case 5:
        return {9, 27, 13};
    case 15:
        return {9, 27, 3};
    case 16:
        return {9, 16, 13};
    case 26:
        return {9, 16, 3};
    case 18:
        return {5, 15, 11};
    case 35:
        return {5, 15, 0};
    case 19:
        return {9, 27, 0};
    case 47:
        return {9, 0, 0};
    default:
        return {};
    }
}

// The digits of the vintDigits characters in front of position end; empty unless all are
// digits.
QString digitsBefore(const QString& line, int end, int digits) {
    // end is the index of the mark itself, so it also equals the number of characters before it;
    // fewer than the wanted digits means the field cannot be complete.
    if (end < digits || digits <= 0)
        return QString();
    const QString field = line.mid(end - digits, digits);
    // isDigit() also accepts digits of other scripts, hence the extra ASCII limit. Digits further
    // left are not looked at.
    for (QChar c : field)
        if (!c.isDigit() || c.unicode() > 127)
            return QString();
    return field;
}

// The reference is checked together with its participant number, so the participant has to pass on
// its own first.
bool participantAndReference(const QString& line, const Layout& layout, int mode) {
    QString participant = GetAccountField(line, layout.participant);
    QString reference = GetReferenceField(line, layout.reference);
    if (participant.isEmpty() || reference.isEmpty())
        return false;
    if (!modCheck::CheckPostAccountNr(participant, mode))
        return false;
    return modCheck::CheckESRReference(reference, participant);
}

} // namespace

int SlipOfKind(int vintKind, int vintSlip) {
    switch (vintKind) {
    case 5:
    case 15:
    case 16:
    case 18:
    case 26:
    case 35:
        return SlipBlue;
    // Any slip other than red yields green here. A blue slip (2) with kind 19 therefore gets 1,
    // and the comparison in ParseCodeLine rejects it.
    case 19:
    case 47:
        return vintSlip == SlipRed ? SlipRed : SlipGreen;
    default:
        return 0;
    }
}

bool CheckSlipTypeCode(const QString& vstrCode, int vintKind) {
    switch (vintKind) {
    case 5:
    case 16:
    case 18:
        return vstrCode == QLatin1String("01") || vstrCode == QLatin1String("11");
    case 15:
    case 26:
        return vstrCode == QLatin1String("04") || vstrCode == QLatin1String("14");
    // The remaining kinds carry no amount block, so no code is right for them.
    default:
        return false;
    }
}

bool CheckRedSlipAccount(const QString& vstrField) {
    if (vstrField.size() != 9)
        return false;
    // The field is two digits, five digits of clearing number, the check digit of the inner six,
    // and the check digit of the whole; SplitCodeLine takes the clearing number from the same
    // places.
    return modCheck::HasValidCheckDigit(vstrField) &&
           modCheck::HasValidCheckDigit(vstrField.mid(2, 6));
}

QString GetAccountField(const QString& vstrLine, int vintDigits) {
    const int end = int(vstrLine.lastIndexOf(u'>'));
    // A final ">" followed by anything, even a blank, gives no account, which is why callers trim
    // the line or remove its blanks first.
    if (end < 0 || end != vstrLine.size() - 1)
        return QString();
    return digitsBefore(vstrLine, end, vintDigits);
}

QString GetReferenceField(const QString& vstrLine, int vintDigits) {
    const int end = int(vstrLine.indexOf(u'+'));
    if (end < 0)
        return QString();
    return digitsBefore(vstrLine, end, vintDigits);
}

QString GetAmountField(const QString& vstrLine, int vintDigits) {
    const int end = int(vstrLine.indexOf(u'>'));
    if (end < 0)
        return QString();
    return digitsBefore(vstrLine, end, vintDigits);
}

// Needs at least two digits. With "." as separator, "0000012345" becomes "00000123.45"; leading
// zeros stay until FillingOf formats the amount.
QString InsertDecimalSeparator(const QString& vstrDigits) {
    return vstrDigits.left(vstrDigits.size() - 2) + MLocale::GetDecimalSeparator() +
           vstrDigits.right(2);
}

// A forbidden character leaves both reference arguments untouched. A bad length sets only the
// kind, while a later failure leaves the line normalised as well, so the result must be tested
// before either is used.
bool ParseCodeLine(QString& rstrCodeLine, int& rintKind, int vintSlip) {
    for (QChar c : rstrCodeLine)
        if (!Allowed.contains(c))
            return false;
    QString line = rstrCodeLine;
    line.remove(u' ');
    // Has to be counted after the blanks are gone and before the padding is added: 42 characters
    // give kind 15, however they were spaced.
    rintKind = 57 - int(line.size());
    if (line.isEmpty() || line.size() > LineWidth)
        return false;
    line = line.rightJustified(LineWidth, u' ');
    rstrCodeLine = line;
    const int kind = rintKind;
    const int slip = SlipOfKind(kind, vintSlip);
    if (slip == 0 || slip != vintSlip)
        return false;
    const Layout layout = layoutOf(kind);
    const QString trimmed = line.trimmed();
    switch (kind) {
    case 5:
    case 15:
    case 16:
    case 26: {
        if (!participantAndReference(trimmed, layout, 2))
            return false;
        // The block is type code, ten digits and check digit for kinds 5 and 16 (13 digits), but
        // only type code and check digit for 15 and 26 (3 digits).
        const QString block = GetAmountField(trimmed, layout.amount);
        if (block.isEmpty() || !CheckSlipTypeCode(block.left(2), kind))
            return false;
        // The amount's check digit is tested for kind 16 too: a misread digit must not pass.
        return modCheck::HasValidCheckDigit(block);
    }
    case 18: {
        // The three fields cover 11 + 15 + 5 = 31 of the 35 digits. The other four belong to no
        // field and are tested only here, as part of the whole line.
        const QString digits = modCheck::DigitsOnly(trimmed);
        if (digits.size() != 35 || !modCheck::CheckMod11Reference(digits))
            return false;
        const QString block = GetAmountField(trimmed, layout.amount);
        if (block.isEmpty() || !CheckSlipTypeCode(block.left(2), kind))
            return false;
        return participantAndReference(trimmed, layout, 2);
    }
    case 35:
        return participantAndReference(trimmed, layout, 2);
    case 19: {
        const QString account = GetAccountField(trimmed, layout.participant);
        const QString reference = GetReferenceField(trimmed, layout.reference);
        // Here the reference field holds the bank account, with its check digit as the 27th digit.
        return !account.isEmpty() && !reference.isEmpty() && CheckRedSlipAccount(account) &&
               modCheck::HasValidCheckDigit(reference);
    }
    case 47: {
        QString account = GetAccountField(trimmed, layout.participant);
        return !account.isEmpty() && modCheck::CheckPostAccountNr(account, 1);
    }
    default:
        return false;
    }
}

// An unknown kind gives empty parts. Parts a kind does not have stay empty, which FillingOf reads
// as leaving the box alone.
Parts SplitCodeLine(const QString& vstrLine, int vintKind) {
    const QString line = vstrLine.trimmed();
    const Layout layout = layoutOf(vintKind);
    Parts parts;
    switch (vintKind) {
    case 5:
    case 16:
        parts.Account = GetAccountField(line, layout.participant);
        parts.ReferenceOrBankAccount = GetReferenceField(line, layout.reference);
        // type code, ten digits of hundredths, check digit
        parts.AmountOrClearingNr =
            InsertDecimalSeparator(GetAmountField(line, layout.amount).mid(2, 10));
        break;
    case 15:
    case 26:
    case 35:
        parts.Account = GetAccountField(line, layout.participant);
        parts.ReferenceOrBankAccount = GetReferenceField(line, layout.reference);
        break;
    case 18:
        parts.Account = GetAccountField(line, layout.participant);
        parts.ReferenceOrBankAccount = GetReferenceField(line, layout.reference);
        // This block is type code plus nine digits of hundredths, 2 + 9 = 11, with no check digit
        // of its own.
        parts.AmountOrClearingNr =
            InsertDecimalSeparator(GetAmountField(line, layout.amount).mid(2, 9));
        break;
    case 19:
        // The 27th digit is the check digit and is dropped. Account stays empty, because the field
        // before the final ">" holds the clearing number here.
        parts.ReferenceOrBankAccount = GetReferenceField(line, layout.reference).left(26);
        parts.AmountOrClearingNr = GetAccountField(line, layout.participant).mid(2, 5);
        break;
    case 47:
        parts.Account = GetAccountField(line, layout.participant);
        break;
    default:
        break;
    }
    return parts;
}

bool IsEuroSlipLine(const QString& vstrCodeLine, QString& rstrParticipant) {
    rstrParticipant.clear();
    for (QChar c : vstrCodeLine)
        if (!Allowed.contains(c))
            return false;
    QString line = vstrCodeLine;
    line.remove(u' ');
    const QString participant = GetAccountField(line, 9);
    const QString block = GetAmountField(line, 13);
    // Either sign is enough, so a line with a "21" block but no readable participant is still
    // recognised and returns an empty participant. No check digits are tested.
    if (!participant.startsWith(QLatin1String("03")) && !block.startsWith(QLatin1String("21")))
        return false;
    rstrParticipant = participant;
    return true;
}

CheckResult CheckCodeLine(const QString& vstrCodeLine, int vintSlip,
                          const QString& vstrCurrentAccount, Parts& rParts) {
    QString line = vstrCodeLine;
    int kind = 0;
    if (!ParseCodeLine(line, kind, vintSlip)) {
        QString participant;
        // Asked only after parsing has failed, so a line that passes all checks is never reported
        // as a euro slip. It gets the caller's text, as line may already be changed.
        if (vintSlip == SlipBlue && IsEuroSlipLine(vstrCodeLine, participant)) {
            rParts = Parts();
            rParts.Account = participant;
            return CheckResult::EuroSlip;
        }
        return CheckResult::Invalid;
    }
    // From here on rParts is filled, also for OtherAccount; for Invalid it keeps what the caller
    // had in it.
    rParts = SplitCodeLine(line, kind);
    const QString current = vstrCurrentAccount.trimmed();
    if (current.isEmpty())
        return CheckResult::Valid;
    // The comparison is between texts, so the box must hold the account in the same format that
    // FormatPostAccountNr produces.
    if (modCheck::FormatPostAccountNr(rParts.Account, vintSlip) == current)
        return CheckResult::Valid;
    return CheckResult::OtherAccount;
}

Filling FillingOf(const Parts& vParts, int vintSlip, int vintBankAccountMaxLength) {
    Filling filling;
    if (!vParts.Account.isEmpty())
        filling.PostAccountNr = modCheck::FormatPostAccountNr(vParts.Account, vintSlip);
    if (vintSlip == SlipBlue) {
        if (!vParts.ReferenceOrBankAccount.isEmpty()) {
            QString reference = vParts.ReferenceOrBankAccount;
            filling.ReferenceOrBankAccount = modCheck::FormatESRReference(reference);
        }
        if (!vParts.AmountOrClearingNr.isEmpty()) {
            // hundredths counted from the digits, so no locale parsing is involved
            const qint64 hundredths = modCheck::DigitsOnly(vParts.AmountOrClearingNr).toLongLong();
            // Raw currency counts ten-thousandths: "00000123.45" gives 12345 hundredths and
            // 1234500 raw. Ten digits times 100 stay far within 64 bits.
            filling.AmountOrClearingNr =
                modCheck::FormatAmount(Variant(Currency::fromRaw(hundredths * 100)));
        }
    } else {
        if (!vParts.ReferenceOrBankAccount.isEmpty()) {
            // The cut comes before the zeros are trimmed, so zeros count towards the maximum
            // length.
            QString account = vParts.ReferenceOrBankAccount.right(vintBankAccountMaxLength);
            account = modCheck::TrimLeadingChar(account, u'0');
            filling.ReferenceOrBankAccount = modCheck::TrimTrailingChar(account, u'0');
        }
        if (!vParts.AmountOrClearingNr.isEmpty())
            filling.AmountOrClearingNr = modCheck::TrimLeadingChar(vParts.AmountOrClearingNr, u'0');
    }
    return filling;
}

} // namespace CodeLine
