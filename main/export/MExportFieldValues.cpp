#include "MExportFieldValues.h"

#include <cmath>

namespace MExportFieldValues {

QString PadField(const QString& vstrText, int n) {
    if (n <= 0)
        return QString();
    QString text = vstrText.trimmed();
    if (text.size() >= n)
        return text.left(n);
    return text + QString(n - text.size(), u' ');
}

QString DbaseFieldName(const QString& vstrName) {
    QString name = vstrName.trimmed();
    if (name.size() < 11)
        name += QString(11 - name.size(), QChar(0));
    return name.left(11);
}

QString EsrUserFieldText(const QString& vstrReferenceNr, int startPos, int length) {
    // An account without a usable position or length has no such field: nothing is cut.
    if (startPos < 1 || length < 1)
        return QString();
    const QString piece = vstrReferenceNr.mid(startPos - 1, length);
    // Blanks are skipped, reading stops at the first other non-digit (the reading of Val).
    QString digits;
    for (QChar c : piece) {
        if (c == u' ')
            continue;
        if (!c.isDigit() || c.unicode() > 127)
            break;
        digits += c;
    }
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits.isEmpty())
        return QStringLiteral("0");
    if (digits.size() <= 15)
        return digits;
    // More digits than a double carries: mantissa and exponent as the system writes them.
    const double value = digits.toDouble();
    QString text = QString::number(value, 'E', 14); // d.dddddddddddddE+xx
    const int e = text.indexOf(u'E');
    QString mantissa = text.left(e);
    while (mantissa.endsWith(u'0'))
        mantissa.chop(1);
    if (mantissa.endsWith(u'.'))
        mantissa.chop(1);
    const int exponent = text.mid(e + 1).toInt();
    return mantissa + QStringLiteral("E+") + QString::number(exponent);
}

} // namespace MExportFieldValues
