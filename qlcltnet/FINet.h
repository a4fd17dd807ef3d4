#pragma once
// The request engine under CWEB: HTTP/1.1 and HTTPS over Qt's sockets, one request at a time,
// with the members and state numbers of the transfer control that CWEB was written for
// (1 resolving host ... 8 response received, 10 disconnected, 11 error, 12 response completed).
//
// The status line and the header lines are read by the response reader alone: the status, its
// parts and every field come from it (GetHeader() with no name returns the block as sent).
//
// Server certificates are always verified (chain and host name) against the system's
// certificate store, or against the certificates of a configured CA file instead; a request to
// a server that fails the check ends with state 11. There is no way to switch this off.
//
// A proxy (an HTTP one; the application's when none is set) is asked for a tunnel with
// CONNECT, whose reply the response reader reads like any other; the request goes through the
// tunnel only once the proxy answered 2xx. A request may take TransferLimit seconds in all,
// however its server trickles.
//
// A body without a length or chunks runs to the end of the connection; over TLS it counts as
// complete only when the server ended the channel with its closing message (close_notify), as a
// connection that just stops may have been cut on the way. A response that names its length
// twice is refused. Every request says "Connection: close", so a response is read until the
// server closes (or, its framing filled, until the silence limit): a byte past its stated end
// refuses it. Interim replies (1xx) are no sign of life for the time-out. The body is
// turned into text as it arrives, so it is held once, not as bytes and text besides. Requests
// ask for the body uncompressed ("Accept-Encoding: identity") unless the caller asks otherwise.
//
// Cookies the server sets are kept for the life of the engine and sent back to it, so a bank
// session that ties its requests by a cookie works as it did with the original engine.
//
// Error numbers (ResponseCode after state 11, or raised by Execute) follow the transfer
// control's own: 35764 still executing, 12002 timed out, 12006 scheme not supported,
// 12007 host not found, 12029 cannot connect, 12030 connection aborted, 12037/12038/12045
// certificate expired / for another host / not trusted, 12157 secure channel failed,
// 12152 invalid server response, 12165 the proxy cannot be reached (not found, refused,
// closed or silent before it answered, or of a kind not spoken here), 12166 the proxy refused
// the tunnel or answered with no valid reply (ProxyStatus). After 12165 and 12166 nothing was
// sent to the server.

#include "HttpResponseReader.h"
#include "ResponseBody.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <memory>

class QNetworkCookieJar;
class QSslSocket;
class QTimer;

class FINet : public QObject {
    Q_OBJECT
public:
    enum ProtocolNumber : int { icFTP = 2, icHTTP = 4, icHTTPS = 5 };

    explicit FINet(QObject* parent = nullptr);
    ~FINet() override;

    // The parts of the next request, written before Execute.
    QString URL; // the path with the query
    int Protocol = icHTTP;
    QString RemoteHost;
    int RemotePort = -1; // -1: the protocol's own
    // Seconds the request may go without any sign of life (connecting, bytes sent or
    // received); a slow transfer that keeps moving is never cut.
    long RequestTimeout = 60;
    // Seconds the request may take from its start to the end of its reply, however steadily
    // the server sends (a limit of its own per transfer, 1 s to one day).
    long TransferLimit = 900;
    // The body is kept as the bytes sent (TakeBytes) instead of text.
    bool KeepBytes = false;

    // The complete address of the request as the parts above give it.
    QString FullURL() const;

    // Certificates that server certificates are checked against; empty: the system's store.
    void setCaCertificates(const QList<QSslCertificate>& certificates);
    // The proxy for the next requests (an HTTP proxy tunnels with CONNECT); by default the
    // application's. Another kind (SOCKS) ends a request with 12165.
    void setProxy(const QNetworkProxy& proxy);

    // Starts the request and returns; the end comes as StateChanged(12, 11 or 10). Raises
    // AppError when it cannot start (35764 while a request runs, 12006, 12007). With data,
    // the body goes with a Content-Length (and a form Content-Type unless the headers name
    // one). Header lines are separated by CR LF.
    void Execute(const QString& operation, const QByteArray* data = nullptr,
                 const QString& headers = QString());
    bool StillExecuting() const { return m_executing; }
    // Ends a running request without an event.
    void Cancel();

    // The next piece of the body as text, at most maxChars characters; "" when all is read.
    QString GetChunk(int maxChars);
    // The rest of the body as text, all at once, without keeping a copy.
    QString TakeText();
    // The body as bytes when KeepBytes was set, without keeping a copy.
    QByteArray TakeBytes();
    // The named field's value (letter case ignored, the first one), or all headers (the status
    // line first, each line ended by CR LF) for an empty name.
    QString GetHeader(const QString& name = QString()) const;
    long ResponseCode() const { return m_responseCode; }
    // The last completed response's status code, version ("HTTP/1.1") and reason phrase; 0
    // and empty while a request runs and after one that failed.
    int StatusNumber() const { return m_statusNumber; }
    QString StatusVersion() const { return m_statusVersion; }
    QString StatusReason() const { return m_statusReason; }
    // After 12166: the proxy's status code (0 when its answer was no valid reply).
    int ProxyStatus() const { return m_proxyStatus; }
    // The last request ended (12002) because it took longer than TransferLimit.
    bool TransferLimitReached() const { return m_limitReached; }
    QString ResponseInfo() const { return m_responseInfo; }
    // The last completed response's body ran to the end of the connection (no length, no
    // chunks): whole only as far as the connection's end can tell.
    bool BodyRanToClose() const { return m_reader.runsToClose(); }
    // Why the last response was refused (error 12152), and the coding it named when that was
    // the reason.
    HttpResponseReader::Refusal Refusal() const { return m_reader.refusal(); }
    QByteArray RefusedCoding() const { return m_reader.refusedCoding(); }
    // The last response named UTF-8 as its charset.
    bool BodyIsUtf8() const { return m_reader.utf8(); }
    HttpResponseReader::Charset BodyCharset() const { return m_reader.charset(); }

signals:
    void StateChanged(qint16 State);

private:
    void onConnected();
    void onProxyConnected();
    // Reads the proxy's answer to CONNECT; once it allowed the tunnel, the request goes on
    // through it.
    void readTunnel(const QByteArray& bytes);
    void onTransferLimit();
    void onReadyRead();
    void onSocketError();
    void onClosed();
    void onTimeout();
    void touch();
    void handle(HttpResponseReader::Result result);
    void complete();
    void finish(qint16 state, long code = 0, const QString& info = QString());
    void fail(long code, const QString& info) { finish(11, code, info); }
    void dropSocket();
    void takeText();

    QSslSocket* m_socket = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_limitTimer = nullptr;
    QNetworkCookieJar* m_cookies = nullptr;
    QList<QSslCertificate> m_caCertificates;
    QNetworkProxy m_proxy{QNetworkProxy::DefaultProxy};
    bool m_executing = false;
    bool m_headRequest = false;
    bool m_receiving = false;
    QByteArray m_request;
    qint64 m_requestWritten = 0;
    QString m_sslErrorText;
    long m_sslErrorCode = 0;
    bool m_closeNotify = false;
    bool m_limitReached = false;
    // The proxy's leg: until the proxy allowed the tunnel, its bytes go to m_tunnelReader.
    bool m_tunnelling = false;
    QByteArray m_connectRequest;
    HttpResponseReader m_tunnelReader;
    int m_proxyStatus = 0;

    HttpResponseReader m_reader;

    // the last response, as the members above return it
    QString m_headers;
    ResponseBody m_body;
    qsizetype m_chunkAt = 0;
    long m_responseCode = 0;
    QString m_responseInfo;
    int m_statusNumber = 0;
    QString m_statusVersion;
    QString m_statusReason;
    QList<std::pair<QString, QString>> m_fields;
};
