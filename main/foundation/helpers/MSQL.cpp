#include "MSQL.h"

#include "AppError.h"
#include "MDateFunctions.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

QString jetDateLiteral(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    return QStringLiteral("#%1/%2/%3 %4:%5:%6 %7#")
        .arg(d.month())
        .arg(d.day())
        .arg(d.year())
        .arg(t.hour() % 12)
        .arg(t.minute())
        .arg(t.second())
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

} // namespace

namespace MSQL {

QString SqlAmount(Currency curAmount, const QString& strFormat) {
    // Formatted directly with "." rather than with the locale's separator and a replacement
    // afterwards: the result is the same, and a locale whose decimal separator also occurs
    // elsewhere in the number (a minus sign) cannot garble it.
    static const QRegularExpression fixed(QStringLiteral("^0(?:\\.(0+))?$"));
    const QRegularExpressionMatch m = fixed.match(strFormat);
    if (!m.hasMatch())
        return QString();
    const int decimals = int(m.captured(1).size());
    try {
        QString out = curAmount.toFixed(std::min(decimals, 4));
        if (decimals > 4)
            out += QString(decimals - 4, u'0');
        return out;
    } catch (const AppError&) {
        // Rounding beyond the range of the type.
        return QString();
    }
}

QString SqlDate(const Variant& varDate) {
    switch (varDate.type()) {
    case VarType::String: {
        const std::optional<QDateTime> d = MDateFunctions::readDateText(varDate.toString());
        return d ? jetDateLiteral(*d) : QString();
    }
    case VarType::Date: {
        const QDateTime d = varDate.toDate();
        return d.isValid() ? jetDateLiteral(d) : QString();
    }
    default:
        return jetDateLiteral(Variant::zeroDate());
    }
}

} // namespace MSQL
