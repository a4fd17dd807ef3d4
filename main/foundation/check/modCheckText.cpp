// Small text procedures and the quoting of texts for Jet SQL.

#include "modCheck.h"

#include "AppError.h"

namespace modCheck {

namespace {

// Characters a user may not keep in a name that becomes a column name.
constexpr char16_t kSpecialChars[] =
    u"$\u00A3\u00AC|()=%&\u00E7\u00A2+\u00A6-!\u00A7\u00B0\u00A8[]'?*. "
    u",;:^`\u00B4{}/\\<>#@~\"";

} // namespace

QString PadLeft(const QString& vstrText, const QString& vstrFill, int vintLength) {
    const qsizetype count = vintLength - vstrText.size();
    if (count <= 0)
        return vstrText;
    return vstrFill.repeated(count) + vstrText;
}

QString RemoveChar(const QString& vstrText, QChar vchrChar) {
    QString out = vstrText;
    out.remove(vchrChar, Qt::CaseSensitive);
    return out;
}

QString TrimLeadingChar(const QString& vstrText, QChar vchrChar) {
    qsizetype i = 0;
    while (i < vstrText.size() && vstrText.at(i) == vchrChar)
        ++i;
    return vstrText.mid(i);
}

QString TrimTrailingChar(const QString& vstrText, QChar vchrChar) {
    qsizetype n = vstrText.size();
    while (n > 0 && vstrText.at(n - 1) == vchrChar)
        --n;
    return vstrText.left(n);
}

QString DigitsOnly(const QString& vstrText) {
    QString out;
    out.reserve(vstrText.size());
    for (QChar c : vstrText) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

QString DropRight(const QString& vstrText, int vintCount) {
    if (vintCount < 0 || vintCount > vstrText.size())
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    return vstrText.left(vstrText.size() - vintCount);
}

QString CutLeftRight(const QString& vstrText, int vintLeft, int vintRight) {
    if (vintLeft < 0 || vintRight < 0 || qsizetype(vintLeft) + vintRight > vstrText.size())
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    return vstrText.mid(vintLeft, vstrText.size() - vintLeft - vintRight);
}

QString StripSpecialChars(const QString& vstrText) {
    static const QString special = QString::fromUtf16(kSpecialChars);
    QString out;
    out.reserve(vstrText.size());
    for (QChar c : vstrText) {
        if (!special.contains(c))
            out += c;
    }
    return out;
}

QString QuoteSql(const QString& vstrText, const QString& vstrQuoteChars) {
    QString out = vstrText;
    for (QChar quote : vstrQuoteChars) {
        qsizetype from = 0;
        while ((from = out.indexOf(quote, from, Qt::CaseInsensitive)) >= 0) {
            out.insert(from, out.at(from));
            from += 2; // go on behind the inserted copy
        }
    }
    if (!vstrQuoteChars.contains(u'\''))
        return out;
    // A control character cannot stand inside a quoted text (the database ends a statement at
    // a NUL): the text is closed before it, which joins as Chr(code), and opened again, so
    // every character a box holds is compared.
    QString carried;
    carried.reserve(out.size());
    for (QChar c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            carried += QStringLiteral("' & Chr(%1) & '").arg(c.unicode());
        else
            carried += c;
    }
    return carried;
}

QString SqlEquals(const QString& vstrFieldName, const QString& vstrValue) {
    if (vstrFieldName.isEmpty())
        return QString();
    return vstrFieldName + QStringLiteral(" = '") + QuoteSql(vstrValue) + u'\'';
}

} // namespace modCheck
