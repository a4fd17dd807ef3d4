/*
 * Cuts an address from left to right: the scheme sets the protocol, the text up to the next slash
 * gives host and port, and the remainder becomes the path. The scan position carries over, so
 * later steps start behind what was already taken.
 */
#include "UrlParts.h"

#include "AppError.h"

#include <QRegularExpression>

UrlParts SplitUrl(const QString& url) {
    UrlParts parts;
    qsizetype scan = 0;
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    if (scheme >= 0) {
        const QString name = url.left(scheme).toUpper();
        if (name == QStringLiteral("HTTPS"))
            parts.Protocol = 5;
        else if (name == QStringLiteral("FTP"))
            parts.Protocol = 2;
        scan = scheme + 3;
    }
    const qsizetype slash = url.indexOf(u'/', scan);
    if (slash >= 0) {
        const QString hostPart = url.mid(scan, slash - scan);
        const qsizetype colon = hostPart.indexOf(u':');
        if (colon >= 0) {
            parts.Host = hostPart.left(colon);
            const QString portText = hostPart.mid(colon + 1).trimmed();
            static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
            if (!digits.match(portText).hasMatch())
                throw AppError(13, QStringLiteral("Type mismatch"));
            // The pattern accepts digits of unlimited length, so ok catches a number too big for
            // 64 bits; it ends as an overflow just as 65536 does.
            bool ok = false;
            const qlonglong number = portText.toLongLong(&ok);
            // Every valid port, not only those a 16-bit signed number holds.
            if (!ok || number < 1 || number > 65535)
                throw AppError(6, QStringLiteral("Overflow"));
            parts.Port = int(number);
        } else {
            parts.Host = hostPart;
        }
        scan = slash + 1;
    }
    parts.Path = u'/' + url.mid(scan);
    return parts;
}
