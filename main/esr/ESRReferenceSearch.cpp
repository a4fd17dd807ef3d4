/*
 * Keeps the rules of the type-ahead free of any state: the caller holds the text and the time of
 * the last key and passes them in.
 */
#include "ESRReferenceSearch.h"

#include "ESRCreditColumns.h"

namespace ESRReferenceSearch {

bool Takes(QChar vchUpper) {
    const ushort code = vchUpper.unicode();
    return (code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDD) ||
           (code >= '0' && code <= '9');
}

// Across midnight, 86399.9 followed by 0.3 counts as 0.4 seconds and extends the text.
QString Extend(const QString& vstrText, QChar vchUpper, double vdblNow, double vdblPrevious) {
    double t = vdblNow;
    if (t < vdblPrevious)
        t += 86400; // the keystroke before came before midnight
    return t - vdblPrevious > 0.8 ? QString(vchUpper) : vstrText + vchUpper;
}

QString WithBlankOf(const QString& vstrText, const QString& vstrValue) {
    if (!vstrText.isEmpty() && vstrValue.size() > vstrText.size() &&
        vstrValue.at(vstrText.size()) == u' ')
        return vstrText + u' ';
    return vstrText;
}

// The text goes in unescaped, which relies on Takes refusing quotes and wildcards.
QString Criterion(const ESRSubField& rField, const QString& vstrText) {
    return QStringLiteral("TRIM(MID(ESR_ReferenceNr,%1,%2)) LIKE '%3*'")
        .arg(rField.start)
        .arg(rField.length)
        .arg(vstrText);
}

} // namespace ESRReferenceSearch
