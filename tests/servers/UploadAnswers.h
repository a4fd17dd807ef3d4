#pragma once
// Every answer a bank's server may give to an upload, the one table each connector is tried
// with: each class of status with a page the connector can read, with a page it cannot read
// (a front end's maintenance page) and without a body; the reply lost; the body cut.

#include "HttpsTestServer.h"
#include "OutcomeWords.h"

#include <QList>
#include <QString>

namespace uploadanswers {

enum class Body { Readable, Unreadable, None };
enum class Fault { None, Lost, Cut };
// What the answer says of the file, for a connector that reads the bank's page. TakenAndSaid:
// delivered, with the bank's words on what is still to be done; Refused: the bank's page says it
// did not take the file; PartlyTaken: the page says some payments wait at the bank and others
// were not taken.
enum class Means {
    Taken,
    TakenAndSaid,
    MayHaveArrived,
    PartlyTaken,
    AnsweredWithStatus,
    TakenElsewhere,
    NotTaken,
    Refused
};

struct Answer {
    const char* name;
    int status;
    Body body;
    Means means;
    Fault fault = Fault::None;
};

// Where the redirects point: another host, which no connector follows after an upload.
inline QString elsewhere() {
    return QStringLiteral("https://elsewhere.example:8443/done");
}

// What the user is told of an answer that means this: the outcome's words, then what the bank
// said.
inline QString expectedWords(Means means, const QString& said, qint16 language,
                             const QString& paymentFile, int status, const QString& where) {
    using outcomewords::Lead;
    using outcomewords::told;
    const QString code = QString::number(status);
    switch (means) {
    case Means::Taken:
        return outcomewords::words(Lead::UploadDone, language, paymentFile);
    case Means::TakenAndSaid:
        return told(Lead::UploadDone, said, language, paymentFile);
    case Means::MayHaveArrived:
        return told(Lead::UploadMayHaveArrived, said, language);
    case Means::PartlyTaken:
        return told(Lead::UploadPartlyTaken, said, language);
    case Means::AnsweredWithStatus:
        return told(Lead::AnsweredWithStatus, said, language, code);
    case Means::TakenElsewhere:
        return told(Lead::TakenElsewhere, said, language, where);
    case Means::NotTaken:
        return told(Lead::NotTakenWithStatus, said, language, code);
    case Means::Refused:
        return told(Lead::UploadRefused, said, language);
    }
    return QString();
}

// The bank's own words on the page of an error, in UTF-8.
inline QString bankWords() {
    return QStringLiteral("Dienst vorübergehend nicht verfügbar – bitte später nochmals "
                          "versuchen (Zürich).");
}

inline QByteArray maintenancePage() {
    return "<html><body><h1>Wartungsarbeiten</h1></body></html>";
}

inline QList<Answer> all() {
    return {
        {"200 with the bank's page", 200, Body::Readable, Means::Taken},
        {"200 with a maintenance page", 200, Body::Unreadable, Means::MayHaveArrived},
        {"200 without a body", 200, Body::None, Means::MayHaveArrived},
        {"204", 204, Body::None, Means::AnsweredWithStatus},
        {"302 with a page", 302, Body::Readable, Means::AnsweredWithStatus},
        {"302 with a maintenance page", 302, Body::Unreadable, Means::AnsweredWithStatus},
        {"302 without a body", 302, Body::None, Means::AnsweredWithStatus},
        {"303 to another address", 303, Body::Readable, Means::TakenElsewhere},
        {"307 to another address", 307, Body::Readable, Means::NotTaken},
        {"409 with the bank's words", 409, Body::Readable, Means::NotTaken},
        {"403 with a maintenance page", 403, Body::Unreadable, Means::NotTaken},
        {"404 without a body", 404, Body::None, Means::NotTaken},
        {"503 with the bank's words", 503, Body::Readable, Means::AnsweredWithStatus},
        {"500 with a maintenance page", 500, Body::Unreadable, Means::AnsweredWithStatus},
        {"502 without a body", 502, Body::None, Means::AnsweredWithStatus},
        {"reply lost", 0, Body::None, Means::MayHaveArrived, Fault::Lost},
        {"body cut", 200, Body::Readable, Means::MayHaveArrived, Fault::Cut},
    };
}

inline QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return QByteArray();
    }
}

// The page as its bytes: for a 200 the connector's own page of acceptance (accepted), else the
// bank's words or the maintenance page.
inline QByteArray page(const Answer& a, const QByteArray& accepted) {
    switch (a.body) {
    case Body::Readable:
        return a.status == 200 ? accepted : bankWords().toUtf8();
    case Body::Unreadable:
        return maintenancePage();
    case Body::None:
        break;
    }
    return QByteArray();
}

inline ScriptedReply reply(const Answer& a, const QByteArray& accepted) {
    ScriptedReply r;
    if (a.fault == Fault::Lost) {
        r.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
        return r;
    }
    r.statusLine = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status);
    r.body = page(a, accepted);
    r.headers = {{"Content-Type", a.body == Body::Unreadable ? "text/html; charset=utf-8"
                                                             : "text/plain; charset=utf-8"}};
    if (a.status >= 300 && a.status < 400)
        r.headers.append({"Location", elsewhere().toLatin1()});
    if (a.fault == Fault::Cut)
        r.misbehave = ScriptedReply::Misbehave::CutInBody;
    return r;
}

} // namespace uploadanswers
