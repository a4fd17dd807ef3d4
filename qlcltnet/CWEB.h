#pragma once
// The HTTP client of the bank-connector plug-ins (ProgID "QL_INETWEB.CWEB"): one HTTP or HTTPS
// request at a time, asynchronous; the end of a request comes as StateChanged with 12 (response
// completed: Data, the status line's parts and the headers can be read), 11 (error; a message
// box "Host Error #..." follows the client's handler, unless its caller tells errors itself) or 10
// (disconnected: the server closed the connection before the response was complete). Events arrive
// on the client's thread while it processes events.
//
// The engine is chosen once, at creation, from "QLCltNet.ini" in the home folder
// ([General] Component: "INET", "NETSCAPE NAVIGATOR" or empty) and, when that names none, from
// the machine setting "Browser Directory". [General] Log = "YES" writes "QLCltNet.log".
// [General] RequestTimeout gives the seconds a request may go without any sign of life from
// the server (default 60, 1 to 3600); a slow transfer that keeps moving is not cut.
// [General] TransferTimeout gives the seconds a request may take in all, from its start to the
// end of its reply, however steadily the server sends (default 900, 1 to 86400).
// [General] CAFile names a PEM file whose certificates replace the system's certificate store
// for checking servers; the check itself is never switched off.
//
// Every member except Initialized raises AppError 91 when no engine could be set up.
//
// Passwords, one-time codes and session ids never reach the log: the values of their form
// fields are replaced (every occurrence, any letter case), authorisation and cookie headers are
// hidden, and request data that is not a plain form (an uploaded file) is logged only by its
// length.

#include "QlCltNetExport.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class FINet;
class FNetscape;
class ModuleLog;

class QLCLTNET_EXPORT CWEB : public QObject {
    Q_OBJECT
public:
    explicit CWEB(QObject* parent = nullptr);
    ~CWEB() override;

    Q_INVOKABLE QString Data() const;
    // The body of the last reply as the server sent its bytes, when setKeepBytes was on for
    // its request (a file is saved as its bytes, never through text); Data still gives it as
    // text in its charset.
    QByteArray ReplyBytes() const;
    void setKeepBytes(bool keep);
    // 0 when the request was started; otherwise the error number (6 port out of range, 13 port
    // not a number, 35764 a request is still running, ...), or -1 from the polling engine.
    Q_INVOKABLE qint32 Navigate(const QString& vstrURL,
                                const QString& vstrOperation = QStringLiteral("GET"),
                                const QString& vstrData = QString(),
                                const QString& vstrHeader = QString());
    Q_INVOKABLE qint32 ResponseCode() const;
    Q_INVOKABLE QString ResponseInfo() const;
    Q_INVOKABLE QString HTTPVersion() const;
    Q_INVOKABLE QString StatusCode() const;
    Q_INVOKABLE QString StatusInfo() const;
    Q_INVOKABLE QString GetHeader(const QString& vstrName = QString()) const;
    // Escapes the reserved characters blank ; / ? : @ & = +, and also "%", "#", control
    // characters and every character beyond ASCII (as its Windows-1252 byte, or its UTF-8
    // bytes when that page has none), so the server decodes exactly the text typed.
    Q_INVOKABLE QString URLEncode(const QString& vstrString) const;
    Q_INVOKABLE bool Initialized() const { return m_initialized; }
    Q_INVOKABLE QString Component() const;

    // The log's form of a URL or form data: secret values replaced.
    static QString MaskSecrets(const QString& text);

    // The client's own wording, in the user's language, of the message box that follows a
    // failed request (event 11), by the error number (ResponseCode). An empty text keeps
    // "Host Error #<number> <description>", which is logged in every case.
    void setErrorText(std::function<QString(qint32 number)> text) { m_errorText = std::move(text); }
    // The caller tells the user of a failed request itself, in order with what else it has to
    // say (ErrorMessage gives the words): then the client shows no box of its own.
    void setCallerTellsErrors(bool on) { m_callerTellsErrors = on; }
    // The words of the last failed request (event 11), as the box would show them.
    QString ErrorMessage() const { return m_errorMessage; }
    // Ends a running request without an event. The cookies stay, so the next request (a
    // logout after an abort) still belongs to the server's session.
    void Cancel();
    // Seconds of silence after which a request ends with error 12002.
    long RequestTimeout() const { return m_requestTimeout; }
    // Seconds a request may take in all before it ends with error 12002.
    long TransferTimeout() const { return m_transferTimeout; }

signals:
    void StateChanged(qint16 State);

private:
    void requireEngine() const;
    bool InitINet();
    bool InitNetscape();
    void mfrmINet_StateChanged(qint16 state);
    void mfrmNetscape_StateChanged(qint16 state);
    void log(const QString& text) const;
    QString errorMessage(qint32 number, const QString& text) const;

    bool m_initialized = false;
    bool m_useINet = false;
    long m_requestTimeout = 60;
    long m_transferTimeout = 900;
    FINet* m_inet = nullptr;
    FNetscape* m_netscape = nullptr;
    std::unique_ptr<ModuleLog> m_log;
    QString m_data;
    QByteArray m_bytes;
    bool m_keepBytes = false;
    bool m_callerTellsErrors = false;
    QString m_errorMessage;
    QString m_httpVersion;
    QString m_statusCode;
    QString m_statusInfo;
    std::function<QString(qint32)> m_errorText;
};
