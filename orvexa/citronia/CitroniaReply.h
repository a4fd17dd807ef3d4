#pragma once
// The postal server's reply block and the pieces of the requests that the session sends:
// reading the login and upload replies, cleaning the login message of its markup, the login
// query and the fixed-width upload body.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace CitroniaReply {

struct Login {
    bool block = false;       // "BEGIN_TRANSMISSION" was found
    bool formatError = false; // an unexpected line, a missing line feed or END line
    bool hasErrorNumber = false;
    QString message; // "MSG", cleaned
    QString sessionId;
    QString errorMessage;
    QString errorNumber;
    QString strlPos;
};

struct Upload {
    bool block = false;
    bool formatError = false;
    bool accepted = false; // "FILE_ACCEPTED"
    bool refused = false;  // "FILE_REFUSED"
    QString errorMessage;
};

Login ReadLogin(const QString& reply);
Upload ReadUpload(const QString& reply);

// The login message as the user sees it: <BR> and <P> become line breaks, other tags go,
// the entity for code 8482 becomes "(TM)", every other entity stays as written.
QString CleanMessage(const QString& text);

// The login request's language code for the plug-in's language.
QString LanguageCode(qint16 languageId);

struct LoginQuery {
    QString contractNr;
    QString userId;
    QString password;
    QString controlLineOutNr;
    bool professional = false;
    qint16 languageId = 7;
    QString softwareId;
};
// The pairs after "?", each value through the encoder.
QString BuildLoginQuery(const LoginQuery& q, const std::function<QString(const QString&)>& encode);

struct UploadFields {
    QString sessionId;
    QString fileName;
    QString alias;
    qint32 execution = 0;
    qint32 orderConfirmation = 2;
    qint32 executionConfirmation = 2;
    qint32 paymentConfirmation = 2;
    QString softwareId;
    QString programVersion;
    bool keepSession = true;
};
// Every fixed field cut or padded with character 0 to its width and followed by one
// character 0; the file's bytes, one character each (Windows-1252), between the marks.
QString BuildUploadBody(const UploadFields& f, const QByteArray& file);
// The width of the body's file-name field.
constexpr int kFileNameWidth = 256;
// The payment file's name as the body's field carries it: as it stands where every character
// has a Windows-1252 code (as every name the bank has read so far), else as its UTF-8 bytes, one
// character each, so that no character becomes "?".
QString FileNameField(const QString& fileName);
QString FixedField(const QString& value, int width);

// The browser's address of the kept session. A session id with other characters than
// letters, digits and . _ ~ - is percent-encoded, so it cannot change the address.
QString SessionAddress(const QString& sessionUrl, const QString& sessionId);

} // namespace CitroniaReply
