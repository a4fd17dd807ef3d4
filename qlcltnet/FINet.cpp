/*
 * Sends one HTTP or HTTPS request at a time over a socket made for that request, and reports its
 * course through StateChanged. Execute builds the request as bytes, resolves the proxy and starts
 * the connection; socket signals drive the rest, with onConnected writing the request and
 * onReadyRead feeding the reply to m_reader and its body to m_body. A request ends through finish
 * with an event, or through Cancel without one. m_executing and m_socket are the shared guard: a
 * StateChanged handler may cancel the request, so the steps that use the socket after an emit
 * check them again. One timer bounds silence, the other the total time.
 */
#include "FINet.h"

#include "AnsiText.h"
#include "AppError.h"

#include <QHostAddress>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// A path as it may stand in a request line: characters outside printable ASCII and blanks
// are percent-encoded (the client should have encoded them; the request must stay valid).
QByteArray requestTarget(const QString& path) {
    QByteArray out;
    const QByteArray bytes = AnsiText::encode(path);
    for (char ch : bytes) {
        const uchar c = uchar(ch);
        // A blank becomes "%20" and a line feed "%0A", so no character of the path can end the
        // request line early. "%" itself passes unchanged, which keeps sequences the client
        // already encoded from being encoded twice.
        if (c <= 0x20 || c >= 0x7F)
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            out += ch;
    }
    // An empty path would leave the request line without a target, so it becomes "/".
    return out.isEmpty() ? QByteArray("/") : out;
}

} // namespace

// Both timers are single-shot: touch restarts m_timer at each sign of life, while m_limitTimer is
// started once per request and runs on regardless.
FINet::FINet(QObject* parent) : QObject(parent) {
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &FINet::onTimeout);
    m_limitTimer = new QTimer(this);
    m_limitTimer->setSingleShot(true);
    connect(m_limitTimer, &QTimer::timeout, this, &FINet::onTransferLimit);
    m_cookies = new QNetworkCookieJar(this);
}

// The socket is dropped here, while the object is still whole, so that closing it cannot call back
// into a half-destroyed engine.
FINet::~FINet() {
    dropSocket();
}

QString FINet::FullURL() const {
    QString scheme;
    switch (Protocol) {
    case icFTP:
        scheme = QStringLiteral("ftp");
        break;
    case icHTTPS:
        scheme = QStringLiteral("https");
        break;
    default:
        scheme = QStringLiteral("http");
    }
    QString url = scheme + QStringLiteral("://") + RemoteHost;
    if (RemotePort >= 0)
        url += u':' + QString::number(RemotePort);
    return url + URL;
}

// The list is read when the TLS settings are made: in Execute for a direct connection, but through
// a proxy only after the tunnel is granted. Change it between requests, not during one.
void FINet::setCaCertificates(const QList<QSslCertificate>& certificates) {
    m_caCertificates = certificates;
}

void FINet::setProxy(const QNetworkProxy& proxy) {
    m_proxy = proxy;
}

// All AppErrors are raised before any member is changed, so a request that cannot start leaves the
// previous response readable and m_executing as it was.
void FINet::Execute(const QString& operation, const QByteArray* data, const QString& headers) {
    if (m_executing)
        throw AppError(35764, QStringLiteral("Still executing last request"));
    if (Protocol != icHTTP && Protocol != icHTTPS)
        throw AppError(12006, QStringLiteral("The URL scheme is not supported"));
    if (RemoteHost.isEmpty())
        throw AppError(12007, QStringLiteral("The server name could not be resolved"));
    const quint16 port =
        RemotePort >= 0 ? quint16(RemotePort) : (Protocol == icHTTPS ? quint16(443) : quint16(80));

    // International names go out in their ASCII form. toAce returns nothing for a name it cannot
    // convert, and then the name is sent as written.
    QByteArray hostHeader = QUrl::toAce(RemoteHost);
    if (hostHeader.isEmpty())
        hostHeader = RemoteHost.toLatin1();
    // The port is named only when it was set explicitly, so a default port leaves the plain host
    // name.
    if (RemotePort >= 0)
        hostHeader += ':' + QByteArray::number(RemotePort);
    QByteArray request = operation.toLatin1() + ' ' + requestTarget(URL) + " HTTP/1.1\r\n";
    request += "Host: " + hostHeader + "\r\n";
    // The caller's headers, read once. Its own User-Agent or Accept replaces ours: a header
    // sent twice is one a server may refuse.
    QByteArray callerHeaders;
    bool hasContentType = false, callerAgent = false, callerAccept = false, callerEncoding = false;
    for (const QString& line : headers.split(QStringLiteral("\r\n"))) {
        // A line without a name before its colon is dropped, which also covers the single empty
        // line that empty headers split into. A stray CR or LF inside a line drops it too,
        // otherwise one caller line could turn into two header lines.
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0 || line.contains(u'\n') || line.contains(u'\r'))
            continue;
        const QString name = line.left(colon).trimmed();
        const auto is = [&name](const char* header) {
            return name.compare(QLatin1String(header), Qt::CaseInsensitive) == 0;
        };
        // Framing is the engine's business; a caller's length would break it.
        if (is("Content-Length") || is("Host") || is("Connection"))
            continue;
        hasContentType |= is("Content-Type");
        callerAgent |= is("User-Agent");
        callerAccept |= is("Accept");
        callerEncoding |= is("Accept-Encoding");
        callerHeaders += AnsiText::encode(line) + "\r\n";
    }
    if (!callerAgent)
        request += "User-Agent: Quillora\r\n";
    if (!callerAccept)
        request += "Accept: */*\r\n";
    // Without it a server may compress, and a compressed body's length says nothing about
    // what it holds; the body is taken as it is sent.
    if (!callerEncoding)
        request += "Accept-Encoding: identity\r\n";
    request += "Connection: close\r\n";
    // The jar picks the cookies that fit this address; two of them are joined as "Cookie: a=1;
    // b=2".
    const QUrl cookieUrl(FullURL());
    const QList<QNetworkCookie> cookies = m_cookies->cookiesForUrl(cookieUrl);
    if (!cookies.isEmpty()) {
        QByteArray line = "Cookie: ";
        for (qsizetype i = 0; i < cookies.size(); ++i)
            line += (i ? "; " : "") + cookies[i].toRawForm(QNetworkCookie::NameAndValueOnly);
        request += line + "\r\n";
    }
    request += callerHeaders;
    // The pointer decides, not the size: null sends no body, while an empty array still sends
    // "Content-Length: 0" and a Content-Type.
    if (data) {
        if (!hasContentType)
            request += "Content-Type: application/x-www-form-urlencoded\r\n";
        request += "Content-Length: " + QByteArray::number(data->size()) + "\r\n\r\n" + *data;
    } else {
        request += "\r\n";
    }

    // The proxy is resolved here, so that its CONNECT reply is read by the response reader like
    // any other: the socket itself never speaks to a proxy.
    QNetworkProxy proxy = m_proxy;
    // DefaultProxy means none was set here, so the application's proxy settings are asked for this
    // host and port. Only the first proxy they offer is tried.
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        const QList<QNetworkProxy> found = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(
            RemoteHost, port,
            Protocol == icHTTPS ? QStringLiteral("https") : QStringLiteral("http"),
            QNetworkProxyQuery::TcpSocket));
        proxy = found.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : found.first();
    }
    // Plain HTTP is tunnelled as well, so the request keeps the same form with or without a proxy.
    const bool tunnel = proxy.type() == QNetworkProxy::HttpProxy;
    if (!tunnel && proxy.type() != QNetworkProxy::NoProxy)
        throw AppError(12165, QStringLiteral("The proxy is of a kind this client does not speak"));
    if (tunnel) {
        // CONNECT needs the port even when it is the default, as in "example.com:443". An IPv6
        // address goes in brackets, as its own colons could not be told from the one before the
        // port.
        QByteArray authority = QUrl::toAce(RemoteHost);
        if (QHostAddress(RemoteHost).protocol() == QAbstractSocket::IPv6Protocol)
            authority = '[' + RemoteHost.toLatin1() + ']';
        else if (authority.isEmpty())
            authority = RemoteHost.toLatin1();
        authority += ':' + QByteArray::number(port);
        m_connectRequest = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
        // The credentials go into the CONNECT request alone; m_request, which travels on to the
        // server, never holds them.
        if (!proxy.user().isEmpty())
            m_connectRequest += "Proxy-Authorization: Basic " +
                                (proxy.user() + u':' + proxy.password()).toUtf8().toBase64() +
                                "\r\n";
        m_connectRequest += "\r\n";
    }

    // The last AppError is behind, so the previous request's state can now be wiped. This must
    // come before the first emit, because handlers may read the members.
    dropSocket();
    m_request = request;
    m_requestWritten = 0;
    m_headRequest = operation == QStringLiteral("HEAD");
    m_receiving = false;
    // The reader has to know about HEAD: such a reply may state a length although no body follows.
    m_reader.reset(m_headRequest);
    m_sslErrorCode = 0;
    m_sslErrorText.clear();
    m_closeNotify = false;
    m_limitReached = false;
    m_tunnelling = tunnel;
    m_proxyStatus = 0;
    m_responseCode = 0;
    m_responseInfo.clear();
    m_statusNumber = 0;
    m_statusVersion.clear();
    m_statusReason.clear();
    m_fields.clear();
    m_headers.clear();
    m_body.reset(KeepBytes);
    m_chunkAt = 0;
    m_executing = true;

    m_socket = new QSslSocket(this);
    // Otherwise Qt would apply the application's proxy to the socket's own connection, on top of
    // the CONNECT handled here.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // What the server sends faster than it is read waits in the system, not in our memory.
    m_socket->setReadBufferSize(256 * 1024);
    connect(m_socket, &QSslSocket::readyRead, this, &FINet::onReadyRead);
    connect(m_socket, &QSslSocket::errorOccurred, this, &FINet::onSocketError);
    connect(m_socket, &QSslSocket::disconnected, this, &FINet::onClosed);
    connect(m_socket, &QSslSocket::hostFound, this, [this] {
        touch();
        emit StateChanged(2);
    });
    // Over TLS this reports the bytes that really leave, so a long upload keeps the silence timer
    // from running out.
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, &FINet::touch);
    // onClosed needs this flag to tell a channel the server ended on purpose from a connection
    // that was cut.
    connect(m_socket, &QSslSocket::alertReceived, this,
            [this](QSsl::AlertLevel, QSsl::AlertType type, const QString&) {
                if (type == QSsl::AlertType::CloseNotify)
                    m_closeNotify = true;
            });
    connect(m_socket, &QSslSocket::bytesWritten, this, [this](qint64 n) {
        touch();
        if (m_tunnelling)
            return; // the CONNECT request, not the request itself
        // Counts until the whole request is out: of 300 bytes written as 200 and 100, the second
        // signal emits state 6. Once the reply has begun (state 7), state 6 is held back so that
        // the states do not run backwards.
        m_requestWritten += n;
        if (m_requestWritten >= m_request.size() && m_executing && !m_receiving)
            emit StateChanged(6);
    });
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        // Never ignored: the handshake fails and errorOccurred follows.
        if (errors.isEmpty() || m_sslErrorCode)
            return;
        const QSslError& e = errors.first();
        // Only the first error is kept, as the failure is reported with one number. Expired and
        // not yet valid share 12037; anything not listed, such as a self-signed certificate, gives
        // 12045.
        switch (e.error()) {
        case QSslError::CertificateExpired:
        case QSslError::CertificateNotYetValid:
            m_sslErrorCode = 12037;
            break;
        case QSslError::HostNameMismatch:
            m_sslErrorCode = 12038;
            break;
        default:
            m_sslErrorCode = 12045;
        }
        m_sslErrorText = e.errorString();
    });
    // touch does nothing unless m_executing is set, so it must follow that assignment. Both timers
    // start before the first emit, so a handler that cancels stops them too.
    touch();
    // The limit is held between one second and one day: 0 gives 1000 ms and 900 gives 900000 ms. A
    // day in milliseconds, 86400000, still fits an int.
    m_limitTimer->start(int(std::clamp(TransferLimit, 1L, 24L * 3600) * 1000));
    // An address given in numbers needs no name lookup, so state 1 is left out for it.
    if (QHostAddress(RemoteHost).isNull())
        emit StateChanged(1);
    emit StateChanged(3);
    if (!m_executing)
        return; // the handler ended it
    if (tunnel) {
        connect(m_socket, &QSslSocket::connected, this, &FINet::onProxyConnected);
        m_socket->connectToHost(proxy.hostName(), proxy.port());
    } else if (Protocol == icHTTPS) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        config.setProtocol(QSsl::TlsV1_2OrLater);
        if (!m_caCertificates.isEmpty())
            config.setCaCertificates(m_caCertificates);
        m_socket->setSslConfiguration(config);
        // For HTTPS the request waits for encrypted, not connected: it must not be written before
        // the handshake has succeeded and the certificate has been checked.
        connect(m_socket, &QSslSocket::encrypted, this, &FINet::onConnected);
        m_socket->connectToHostEncrypted(RemoteHost, port);
    } else {
        connect(m_socket, &QSslSocket::connected, this, &FINet::onConnected);
        m_socket->connectToHost(RemoteHost, port);
    }
}

// The reader is reset before CONNECT is written, so the proxy's answer meets a fresh one. This
// exchange is plain text even when the request is HTTPS.
void FINet::onProxyConnected() {
    if (!m_executing || !m_socket)
        return;
    touch();
    m_tunnelReader.resetForTunnel();
    m_socket->write(m_connectRequest);
}

// Takes the proxy's answer in whatever pieces it arrives, from onReadyRead and, for the last
// bytes, from onClosed. NeedMore simply waits for the next piece.
void FINet::readTunnel(const QByteArray& bytes) {
    switch (m_tunnelReader.feed(bytes)) {
    case HttpResponseReader::Result::NeedMore:
        return;
    case HttpResponseReader::Result::Invalid:
        fail(12166, QStringLiteral("The proxy's answer is not valid"));
        return;
    case HttpResponseReader::Result::Complete:
        break;
    }
    const int status = m_tunnelReader.status();
    // A 407, for example, ends the request with 12166. m_proxyStatus must be set before fail,
    // because fail emits state 11 and the handler may ask for it at once.
    if (status < 200 || status > 299) {
        m_proxyStatus = status;
        fail(12166, QStringLiteral("The proxy refused the connection: %1 %2")
                        .arg(status)
                        .arg(QString::fromLatin1(m_tunnelReader.reason())));
        return;
    }
    // From here on, bytes written, bytes read and socket errors belong to the server. The flag
    // must fall before the request or handshake starts, or its traffic would be taken for the
    // proxy's.
    m_tunnelling = false;
    if (Protocol != icHTTPS) {
        onConnected();
        return;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    config.setProtocol(QSsl::TlsV1_2OrLater);
    if (!m_caCertificates.isEmpty())
        config.setCaCertificates(m_caCertificates);
    m_socket->setSslConfiguration(config);
    // The certificate is the server's, not the proxy's.
    m_socket->setPeerVerifyName(RemoteHost);
    connect(m_socket, &QSslSocket::encrypted, this, &FINet::onConnected);
    m_socket->startClientEncryption();
}

// Reached from connected, from encrypted or straight from readTunnel, always when the channel to
// the server is ready for the request. The handlers of states 4 and 5 may cancel; Cancel clears
// m_socket, so the test before the write suffices.
void FINet::onConnected() {
    if (!m_executing)
        return;
    touch();
    emit StateChanged(4);
    if (!m_executing || !m_socket)
        return;
    emit StateChanged(5);
    if (m_socket)
        m_socket->write(m_request);
}

void FINet::onReadyRead() {
    if (!m_executing || !m_socket)
        return;
    if (m_tunnelling) {
        touch();
        readTunnel(m_socket->readAll());
        return;
    }
    // State 7 is emitted once per request, at the first bytes of the server's reply.
    if (!m_receiving) {
        m_receiving = true;
        emit StateChanged(7);
        if (!m_executing || !m_socket)
            return;
    }
    // Only bytes of the real response are a sign of life: a server that sends nothing but
    // interim replies must not hold the request for ever.
    const qint64 progress = m_reader.progress();
    const HttpResponseReader::Result result = m_reader.feed(m_socket->readAll());
    if (m_reader.progress() > progress)
        touch();
    // The body must be moved before handle: a refusal there empties m_body and runs the client's
    // handler, and a later takeText would put refused bytes back or disturb a request just
    // started.
    takeText();
    handle(result);
}

void FINet::takeText() {
    // The body becomes text as it comes, so it is never held as bytes and as text at once.
    m_body.append(m_reader.takeBody(), m_reader.charset(), m_reader.statedLength());
}

// Only a refusal ends the request here, with 12152 and a text for its reason. onClosed also passes
// the reader's final verdict through it.
void FINet::handle(HttpResponseReader::Result result) {
    switch (result) {
    case HttpResponseReader::Result::NeedMore:
        return;
    case HttpResponseReader::Result::Invalid:
        switch (m_reader.refusal()) {
        case HttpResponseReader::Refusal::NotHttp:
            fail(12152, QStringLiteral("The server response is not HTTP/1.1"));
            return;
        case HttpResponseReader::Refusal::TooLarge:
            fail(12152, QStringLiteral("The server response is too large"));
            return;
        case HttpResponseReader::Refusal::Coding:
            fail(12152, QStringLiteral("The server response is in a coding not asked for: ") +
                            QString::fromLatin1(m_reader.refusedCoding()));
            return;
        default:
            fail(12152, QStringLiteral("The server response is not valid"));
            return;
        }
    case HttpResponseReader::Result::Complete:
        // Whole by its framing; it stands once the server has closed with nothing more
        // (onClosed), or has stayed silent for the whole limit (onTimeout).
        return;
    }
}

// Cookies are stored before finish, because the handler of state 12 may start the next request,
// which must already carry them. FullURL is built anew here, so the address parts must still be
// those of this request.
void FINet::complete() {
    for (const QByteArray& cookie : m_reader.setCookies())
        m_cookies->setCookiesFromUrl(QNetworkCookie::parseCookies(cookie), QUrl(FullURL()));
    finish(12);
}

// A close by the remote host is no error in itself: with "Connection: close" it is the normal end
// of a reply, so onClosed judges it.
void FINet::onSocketError() {
    if (!m_executing || !m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    if (m_tunnelling) {
        // Nothing went past the proxy: it was not found, not reached or went away.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            onClosed();
            return;
        }
        fail(12165, QStringLiteral("The proxy could not be reached: ") + m_socket->errorString());
        return;
    }
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        onClosed();
        return;
    case QAbstractSocket::HostNotFoundError:
        fail(12007, QStringLiteral("The server name could not be resolved"));
        return;
    case QAbstractSocket::ConnectionRefusedError:
        fail(12029, QStringLiteral("A connection with the server could not be established"));
        return;
    case QAbstractSocket::SslHandshakeFailedError:
        // The code noted by the sslErrors handler tells a refused certificate from a handshake
        // that failed for another reason, which gives 12157.
        if (m_sslErrorCode)
            fail(m_sslErrorCode,
                 QStringLiteral("The server certificate was refused: ") + m_sslErrorText);
        else
            fail(12157, QStringLiteral("The secure channel could not be established: ") +
                            m_socket->errorString());
        return;
    default:
        fail(12030, QStringLiteral("The connection with the server was ended: ") +
                        m_socket->errorString());
    }
}

// May be called twice for one close, by the error and by disconnected; the second call finds the
// request ended and returns.
void FINet::onClosed() {
    if (!m_executing || !m_socket)
        return;
    if (m_tunnelling) {
        readTunnel(m_socket->readAll());
        // readTunnel may have failed the request or opened the tunnel itself; only an answer still
        // incomplete is reported here.
        if (m_executing && m_tunnelling)
            fail(12165, QStringLiteral("The proxy closed the connection before it answered"));
        return;
    }
    // Bytes may still wait in the socket when it closes, so they are read before the reply is
    // judged.
    const HttpResponseReader::Result last = m_reader.feed(m_socket->readAll());
    takeText();
    handle(last);
    if (!m_executing)
        return;
    // Plain HTTP has no closing message, so its close is taken as it is; over TLS it counts as a
    // proper end only if close_notify came.
    const HttpResponseReader::Result end = m_reader.closed(Protocol != icHTTPS || m_closeNotify);
    if (end == HttpResponseReader::Result::Complete) {
        complete();
        return;
    }
    if (end != HttpResponseReader::Result::NeedMore) {
        handle(end); // it was no response
        return;
    }
    // A refused certificate can also show itself as a mere close; its own number says more than
    // state 10 would.
    if (m_sslErrorCode) {
        fail(m_sslErrorCode,
             QStringLiteral("The server certificate was refused: ") + m_sslErrorText);
        return;
    }
    // The server closed before the response was complete.
    finish(10, 12030, QStringLiteral("The connection with the server was ended"));
}

// Restarts the silence limit from now, at least one second and at most one day. Without a running
// request it does nothing, so no timer is left ticking.
void FINet::touch() {
    if (m_executing)
        m_timer->start(int(std::clamp(RequestTimeout, 1L, 24L * 3600) * 1000));
}

void FINet::onTimeout() {
    if (!m_executing)
        return;
    // A server that keeps the connection open after a reply filled exactly, and sends nothing
    // more for the whole silence limit, has sent that reply.
    if (m_reader.framingFilled()) {
        complete();
        return;
    }
    if (m_tunnelling) {
        fail(12165, QStringLiteral("The proxy did not answer in time"));
        return;
    }
    fail(12002, QStringLiteral("The request has timed out"));
}

void FINet::onTransferLimit() {
    if (!m_executing)
        return;
    // A full reply is not thrown away for the server's delay in closing: if it is whole at second
    // 890 and the limit is 900, it completes here before 60 seconds of silence have passed.
    if (m_reader.framingFilled()) {
        complete();
        return;
    }
    if (m_tunnelling) {
        fail(12165, QStringLiteral("The proxy did not answer in time"));
        return;
    }
    // Set before fail, so that the handler of state 11 can tell this 12002 from the one for
    // silence. The text names the clamped limit, the one the timer really used.
    m_limitReached = true;
    fail(12002, QStringLiteral("The request took longer than its limit of %1 seconds")
                    .arg(std::clamp(TransferLimit, 1L, 24L * 3600)));
}

// Works from inside a StateChanged handler and also when nothing runs.
void FINet::Cancel() {
    m_executing = false;
    m_timer->stop();
    m_limitTimer->stop();
    dropSocket();
}

void FINet::dropSocket() {
    if (!m_socket)
        return;
    // m_socket is cleared and the signals are cut before abort, or the close would come back
    // through onClosed. deleteLater is needed because this often runs inside one of the socket's
    // own signals, where deleting it at once would pull it from under its caller.
    QSslSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

// Everything is settled before the final emit: the request is marked ended, so the handler may
// call Execute. That call would reset these members, so nothing here or in the callers may touch
// them after the emit.
void FINet::finish(qint16 state, long code, const QString& info) {
    m_executing = false;
    m_timer->stop();
    m_limitTimer->stop();
    dropSocket();
    if (state == 12) {
        // The reply is copied out of the reader only for state 12. After 10 or 11 the headers,
        // fields and status stay as Execute cleared them.
        m_headers = AnsiText::decode(m_reader.head());
        for (const auto& [name, value] : m_reader.fields())
            m_fields.append({AnsiText::decode(name), AnsiText::decode(value)});
        m_statusVersion = QString::fromLatin1(m_reader.version());
        m_statusReason = AnsiText::decode(m_reader.reason());
        takeText();
        m_body.finish();
        m_chunkAt = 0;
        m_responseCode = 0;
        m_responseInfo.clear();
        m_statusNumber = m_reader.status();
        emit StateChanged(8);
    } else {
        m_body.reset(KeepBytes); // what came of a failed response is no response
        m_responseCode = code;
        m_responseInfo = info;
    }
    // The client may start the next request from its handler.
    emit StateChanged(state);
}

// Leaves out what GetChunk has already given: after 4000 of 10000 characters it returns the other
// 6000. The offset returns to 0 because the text it counted in has been handed over.
QString FINet::TakeText() {
    QString all = m_body.takeText();
    const qsizetype at = std::exchange(m_chunkAt, 0);
    return at == 0 ? all : all.mid(at);
}

QByteArray FINet::TakeBytes() {
    return m_body.takeBytes();
}

// The offset moves by the characters really returned: a body of 10 read with maxChars 4 gives
// pieces of 4, 4 and 2, then "".
QString FINet::GetChunk(int maxChars) {
    const QString piece = m_body.text().mid(m_chunkAt, maxChars);
    m_chunkAt += piece.size();
    return piece;
}

QString FINet::GetHeader(const QString& name) const {
    if (name.isEmpty())
        return m_headers;
    // A missing field and one with an empty value both give an empty text. Of a field sent several
    // times, the others can be seen only in the full block.
    for (const auto& [fieldName, value] : m_fields)
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}
