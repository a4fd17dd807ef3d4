// Check digits, postal account numbers, ESR participant numbers and ESR references.

#include "modCheck.h"

#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QLineEdit>

namespace modCheck {

namespace {

// The carry table of the modulo 10 recursive method: row r holds the carries for the digits
// 0 to 9, then the check digit for a final carry r.
constexpr char kMod10Table[] = "09468271350"
                               "94682713509"
                               "46827135098"
                               "68271350947"
                               "82713509466"
                               "27135094685"
                               "71350946824"
                               "13509468273"
                               "35094682712"
                               "50946827131";

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The value of a digit; -1 for any other character, which no check digit takes.
int digitValue(QChar c) {
    return isDigit(c) ? c.unicode() - u'0' : -1;
}

// Every character is a digit (at least one): a letter or blank where a digit stood is no 0.
bool allDigits(QStringView text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

} // namespace

int CheckDigitMod10(const QString& vstrText) {
    int carry = 0;
    for (qsizetype i = 0; i + 1 < vstrText.size(); ++i) {
        const int digit = digitValue(vstrText.at(i));
        if (digit < 0)
            return -1;
        carry = kMod10Table[carry * 11 + digit] - '0';
    }
    return kMod10Table[carry * 11 + 10] - '0';
}

bool HasValidCheckDigit(const QString& vstrText) {
    return allDigits(vstrText) && digitValue(vstrText.back()) == CheckDigitMod10(vstrText);
}

QString CheckDigitMod11(const QString& vstrDigits) {
    if (!allDigits(vstrDigits))
        return QString();
    static constexpr int kWeights[] = {7, 2, 3, 4, 5, 6};
    int64_t sum = 0;
    const qsizetype n = vstrDigits.size();
    for (qsizetype i = 1; i <= n; ++i)
        sum += int64_t(kWeights[i % 6]) * digitValue(vstrDigits.at(n - i));
    const int r = int(sum % 11);
    return QStringLiteral("%1").arg(r == 0 ? 0 : 11 - r, 2, 10, QLatin1Char('0'));
}

bool CheckMod11Reference(const QString& vstrText) {
    if (vstrText.size() != 35 || !allDigits(vstrText))
        return false;
    return vstrText.left(2) == CheckDigitMod11(vstrText.mid(2));
}

int16_t GetParticipantKind(const QString& vstrNumber) {
    qsizetype i = 0;
    while (i < vstrNumber.size() && vstrNumber.at(i) == u' ')
        ++i;
    return QStringView(vstrNumber).mid(i).startsWith(u"01") ? ParticipantKind222
                                                            : ParticipantKind221;
}

bool IsParticipantKind(const QString& vstrNumber, int16_t vintKind) {
    return GetParticipantKind(vstrNumber) == vintKind;
}

QString NormalizePostAccountNr(const QString& vstrNumber, int vintMode) {
    const QString number = RemoveChar(vstrNumber, u'-');
    if (IsParticipantKind(number, ParticipantKind221) && vintMode == ModeEsrSlip)
        return number;
    if (number.size() < 4 || number.size() > 8)
        return number;
    return number.left(2) + PadLeft(CutLeftRight(number, 2, 1), QStringLiteral("0"), 6) +
           number.right(1);
}

bool CheckPostAccountNr(QString& rstrNumber, int vintMode) {
    rstrNumber = NormalizePostAccountNr(rstrNumber, vintMode);
    const bool kind222 = IsParticipantKind(rstrNumber, ParticipantKind222);
    if (!kind222 && rstrNumber.startsWith(u'0'))
        return false;
    if (!kind222 && vintMode == ModeEsrSlip) {
        return rstrNumber.size() == 5 && isDigit(rstrNumber.at(0)) &&
               digitValue(rstrNumber.at(0)) < 8 && HasValidCheckDigit(rstrNumber);
    }
    if (rstrNumber.size() != 9)
        return false;
    if (kind222 && (vintMode == ModeGreenSlip || vintMode == ModeRedSlip))
        return false;
    if (rstrNumber.mid(2, 6) == QStringLiteral("000000"))
        return false;
    return HasValidCheckDigit(rstrNumber);
}

QString FormatPostAccountNr(const QString& vstrNumber, int vintMode) {
    if (vstrNumber.isEmpty())
        return QString();
    if (IsParticipantKind(vstrNumber, ParticipantKind221) && vintMode == ModeEsrSlip)
        return TrimLeadingChar(vstrNumber, u'0');
    // Too short to hold prefix and check digit: nothing to lay out.
    if (vstrNumber.size() < 3)
        return vstrNumber;
    return vstrNumber.left(2) + u'-' + TrimLeadingChar(CutLeftRight(vstrNumber, 2, 1), u'0') +
           u'-' + vstrNumber.right(1);
}

bool ValidatePostAccountBox(QLineEdit* txtBox, int vintMode) {
    if (!txtBox)
        return false;
    QString number = txtBox->text();
    if (CheckPostAccountNr(number, vintMode)) {
        txtBox->setText(FormatPostAccountNr(number, vintMode));
        return true;
    }
    MQLGlobal::ShowMessage(modResourceString::GetResText(MsgDataIncomplete),
                           modResourceString::GetResText(MsgBadAccountNumber),
                           MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    return false;
}

QString NormalizeESRReference(const QString& vstrReference, const QString& vstrParticipant) {
    // The groups of a reference pasted from a document or a web page may be set apart by any
    // blank an account's groups are.
    const QString reference = TrimLeadingChar(WithoutGroupBlanks(vstrReference), u'0');
    if (IsParticipantKind(vstrParticipant, ParticipantKind222) && reference.size() >= 2 &&
        reference.size() <= 26)
        return PadLeft(reference, QStringLiteral("0"), 27);
    return reference;
}

bool CheckESRReference(QString& rstrReference, const QString& vstrParticipant) {
    rstrReference = NormalizeESRReference(rstrReference, vstrParticipant);
    if (IsParticipantKind(vstrParticipant, ParticipantKind222))
        return rstrReference.size() == 27 && HasValidCheckDigit(rstrReference);
    return rstrReference.size() >= 1 && rstrReference.size() <= 15;
}

QString FormatESRReference(QString& rstrReference) {
    rstrReference = TrimLeadingChar(rstrReference, u'0');
    const qsizetype n = rstrReference.size();
    QString out;
    out.reserve(n + n / 5 + 1);
    for (qsizetype i = 1; i <= n; ++i) {
        out += rstrReference.at(i - 1);
        if ((n - i) % 5 == 0)
            out += u' ';
    }
    if (out.endsWith(u' '))
        out.chop(1);
    return out;
}

bool LooksLikePostAccount(const QString& vstrAccount) {
    const QStringList parts = vstrAccount.split(u'-');
    if (parts.size() != 3 || parts[0].size() != 2 || parts[1].isEmpty() || parts[1].size() > 6 ||
        parts[2].size() != 1)
        return false;
    // The shape decides: a letter, blank or sign where a digit stands ("80-O151-4") makes a
    // postal account its check refuses, not a bank's own number that carries no check.
    for (const QString& part : parts)
        if (part.trimmed().isEmpty())
            return false;
    return true;
}

bool AccountPassesCheck(const QString& vstrAccount) {
    if (LooksLikeIBAN(vstrAccount))
        return IsIBAN(vstrAccount);
    if (LooksLikePostAccount(vstrAccount))
        return HasValidCheckDigit(NormalizePostAccountNr(vstrAccount, ModeGreenSlip));
    return true;
}

bool AccountBoxPasses(const QString& vstrAccount, int vintStoredLength) {
    const QString account = vstrAccount.trimmed();
    return AccountPassesCheck(account) && PlainIBAN(account).size() <= vintStoredLength;
}

} // namespace modCheck
