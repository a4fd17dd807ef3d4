// IBANs: their check and the forms in which they are shown and stored; the shape of a BIC. A
// library of its own, below the database, so that the upgrade of stored rows applies the same rule.

#include "modCheck.h"

namespace modCheck {

namespace {

bool ibanDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool ibanLetter(QChar c) {
    return c >= u'A' && c <= u'Z';
}

QString compactUpper(const QString& text) {
    return WithoutGroupBlanks(text).toUpper();
}

} // namespace

bool IsIBAN(const QString& vstrText) {
    const QString iban = compactUpper(vstrText);
    if (iban.size() < 15 || iban.size() > 34)
        return false;
    for (qsizetype i = 0; i < iban.size(); ++i) {
        const QChar c = iban.at(i);
        if (i < 2 ? !ibanLetter(c) : i < 4 ? !ibanDigit(c) : !(ibanLetter(c) || ibanDigit(c)))
            return false;
    }
    // Country and check digits moved to the end, letters as 10 to 35, modulo 97 gives 1.
    int remainder = 0;
    const QString moved = iban.mid(4) + iban.left(4);
    for (QChar c : moved) {
        const int value = ibanDigit(c) ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    return remainder == 1;
}

bool IsGroupBlank(QChar c) {
    // The blank, and the no-break spaces a copy from a document or a web page puts there.
    return c == u' ' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2007';
}

QString WithoutGroupBlanks(const QString& vstrText) {
    QString out;
    out.reserve(vstrText.size());
    for (QChar c : vstrText)
        if (!IsGroupBlank(c))
            out += c;
    return out;
}

bool LooksLikeIBAN(const QString& vstrText) {
    const QString plain = compactUpper(vstrText);
    if (plain.size() < 4 || !ibanLetter(plain[0]) || !ibanLetter(plain[1]))
        return false;
    if (ibanDigit(plain[2]) && ibanDigit(plain[3]))
        return true;
    // A sign or other mark where a check digit stands ("CH+3 0076 ..."), the rest an IBAN's
    // letters and digits: an IBAN whose check digits are no number, not some other account.
    if (plain.size() < 15 || plain.size() > 34 || ibanLetter(plain[2]) || ibanLetter(plain[3]) ||
        !(ibanDigit(plain[2]) || ibanDigit(plain[3])))
        return false;
    for (qsizetype i = 4; i < plain.size(); ++i)
        if (!ibanLetter(plain[i]) && !ibanDigit(plain[i]))
            return false;
    return true;
}

QString FormatIBAN(const QString& vstrText) {
    if (!IsIBAN(vstrText))
        return vstrText;
    const QString iban = compactUpper(vstrText);
    QString out;
    for (qsizetype i = 0; i < iban.size(); i += 4)
        out += (i ? QStringLiteral(" ") : QString()) + iban.mid(i, 4);
    return out;
}

QString PlainIBAN(const QString& vstrText) {
    return IsIBAN(vstrText) ? compactUpper(vstrText) : vstrText;
}

bool IsBIC(const QString& vstrText) {
    const QString bic = vstrText.trimmed();
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    for (qsizetype i = 0; i < bic.size(); ++i) {
        const QChar c = bic.at(i);
        if (i < 6 ? !ibanLetter(c) : !(ibanLetter(c) || ibanDigit(c)))
            return false;
    }
    return true;
}

} // namespace modCheck
