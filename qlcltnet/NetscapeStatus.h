/*
 * Turns a setting's text into a bounded poll interval and a numeric status code into a readable
 * text. Both functions depend on their argument alone and keep no state, and they are inline so
 * that several source files can include them.
 */
#pragma once
// The polling engine's settings and status texts.

#include <QString>
#include <algorithm>

// The poll interval for the text of [Netscape] Interval: a whole number held within 500 to
// 2500; 1000 for anything else.
inline int NetscapePollInterval(const QString& text) {
    bool ok = false;
    // Parsed as 64 bits, so 3000000000 still counts as a number and is held to 2500. Empty text,
    // "1.5" or a number beyond 64 bits fails and gives 1000.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return 1000;
    // Clamping comes before the narrowing, so the value fits an int: 100 gives 500, 9000 gives
    // 2500.
    return int(std::clamp<qlonglong>(value, 500, 2500));
}

inline QString NetscapeStatusText(qint32 code) {
    switch (code) {
    case 200:
        return QStringLiteral("OK");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 402:
        return QStringLiteral("Payment Required");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 406:
        return QStringLiteral("Acceptable");
    case 407:
        return QStringLiteral("Authentification Required");
    case 408:
        return QStringLiteral("Request Time-out");
    case 409:
        return QStringLiteral("Conflict");
    case 410:
        return QStringLiteral("Gone");
    case 411:
        return QStringLiteral("Length Required");
    case 412:
        return QStringLiteral("Precondition Failed");
    case 413:
        return QStringLiteral("Request Entity Too Large");
    case 414:
        return QStringLiteral("Request-URI Too Large");
    case 415:
        return QStringLiteral("Unsupported Media Type");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 501:
        return QStringLiteral("Not Implemented");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Time-out");
    case 505:
        return QStringLiteral("HTTP Version not supported");
    default:
        // Any code without a case keeps its number in the text: 302 gives "Not Info for error#
        // 302", and -1 ends in "-1".
        return QStringLiteral("Not Info for error# ") + QString::number(code);
    }
}
