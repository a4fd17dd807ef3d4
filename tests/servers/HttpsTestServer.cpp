/*
 * Turns the bytes of an accepted socket into a recorded request and writes back what the matching
 * route scripts. Bytes gather in a buffer per socket until head and body are complete; the request
 * is then stored, announced by a signal and answered, at once or from a timer. The scripted reply
 * decides how the bytes go out and how the connection ends. Sockets and timers depend on the event
 * loop of the server's thread. The static parsers at the end take form bodies apart and share no
 * state with the server.
 */
#include "HttpsTestServer.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>

namespace {

// Refuses requests whose head or body would not fit a test's purpose.
constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qsizetype kMaxBody = 16 * 1024 * 1024;

// Tries UTF-8 first; one invalid sequence sends the whole text through the one-byte fallback. A
// lone byte 0xE4 is no valid UTF-8 and becomes U+00E4.
QString decodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QString latin;
    for (char c : bytes)
        latin.append(QChar(uchar(c))); // close enough to Windows-1252 for the tests' texts
    return latin;
}

QByteArray headerValue(const HeaderList& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// The value of a parameter of a header such as Content-Disposition (name="x").
bool parameter(const QByteArray& header, const QByteArray& name, QByteArray& value) {
    const QByteArray key = name + "=";
    qsizetype at = 0;
    // "name=" also occurs inside "filename=", so a match counts only at the start or after a blank
    // or semicolon. In form-data; filename="a"; name="b" the first match follows an 'e' and is
    // skipped, and the second gives b.
    while ((at = header.indexOf(key, at)) >= 0) {
        const bool start = at == 0 || header.at(at - 1) == ' ' || header.at(at - 1) == ';';
        at += key.size();
        if (!start)
            continue;
        if (at < header.size() && header.at(at) == '"') {
            const qsizetype end = header.indexOf('"', at + 1);
            if (end < 0)
                return false;
            value = header.mid(at + 1, end - at - 1);
        } else {
            qsizetype end = header.indexOf(';', at);
            value = header.mid(at, end < 0 ? -1 : end - at).trimmed();
        }
        return true;
    }
    return false;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    return headerValue(headers, name);
}

ScriptedReply ScriptedReply::text(const QByteArray& body, const QByteArray& statusLine) {
    ScriptedReply reply;
    reply.statusLine = statusLine;
    reply.headers = {{"Content-Type", "text/html; charset=iso-8859-1"}};
    reply.body = body;
    return reply;
}

HttpsTestServer::HttpsTestServer(bool tls, QObject* parent) : QTcpServer(parent), m_tls(tls) {}

bool HttpsTestServer::start() {
    if (m_tls && !TestCertificates::shared().ok())
        return false;
    return listen(QHostAddress::LocalHost, 0);
}

QString HttpsTestServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(serverPort());
}

void HttpsTestServer::route(const QByteArray& method, const QByteArray& path,
                            const ScriptedReply& reply) {
    route(method, path, [reply](const RecordedRequest&) { return reply; });
}

void HttpsTestServer::route(const QByteArray& method, const QByteArray& path, Handler handler) {
    m_routes.prepend({method, path, std::move(handler)}); // a later route wins
}

void HttpsTestServer::incomingConnection(qintptr socketDescriptor) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    ++m_connections;
    m_buffers.insert(socket, {});
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    // Without startServerEncryption() a QSslSocket stays unencrypted and works as a plain TCP
    // socket, so both modes share the code above.
    if (!m_tls)
        return;
    const TestCertificates& certs = TestCertificates::shared();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certs.serverCertificate());
    config.setPrivateKey(certs.serverKey());
    config.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificates
    config.setProtocol(QSsl::TlsV1_2OrLater);
    socket->setSslConfiguration(config);
    connect(socket, &QSslSocket::sslErrors, this, [this, socket](const QList<QSslError>&) {
        ++m_failedHandshakes;
        socket->abort();
    });
    connect(socket, &QSslSocket::errorOccurred, this,
            [this, socket](QAbstractSocket::SocketError e) {
                if (e == QAbstractSocket::SslHandshakeFailedError)
                    ++m_failedHandshakes;
                Q_UNUSED(socket);
            });
    socket->startServerEncryption();
}

// Runs on each arrival and parses again from the top of the buffer, so a request may come in
// pieces of any size: nothing is recorded until the blank line and the announced number of body
// bytes are there. A request it cannot accept ends in abort(), without a reply.
void HttpsTestServer::readFrom(QSslSocket* socket) {
    if (!m_buffers.contains(socket))
        return;
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > kMaxHead)
            socket->abort();
        return;
    }
    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        socket->abort();
        return;
    }
    request.method = requestLine[0];
    request.target = requestLine[1];
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bool ok = true;
    const QByteArray lengthText = request.header("Content-Length");
    const qlonglong length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxBody) {
        socket->abort();
        return;
    }
    // With the head ending at 100 and a length of 20 the buffer must hold 124 bytes, as the blank
    // line takes 4.
    if (buffer.size() - headEnd - 4 < length)
        return; // more to come
    request.body = buffer.mid(headEnd + 4, length);
    // The body was copied out above. Were the buffer kept, the next readyRead would find the same
    // request and answer it again.
    m_buffers[socket].clear();
    m_requests.append(request);
    emit requestReceived();
    answer(socket, request);
}

void HttpsTestServer::answer(QSslSocket* socket, const RecordedRequest& request) {
    ScriptedReply reply;
    bool found = false;
    for (const Route& route : m_routes) {
        if ((route.method.isEmpty() || route.method == request.method) &&
            route.path == request.path) {
            reply = route.handler(request);
            found = true;
            break;
        }
    }
    if (!found)
        reply = ScriptedReply::text("<html>not found</html>", "HTTP/1.1 404 Not Found");
    if (reply.delayMs <= 0) {
        send(socket, reply);
        return;
    }
    // The client may leave during the delay, and its socket is then deleted; the guard turns null
    // and the reply is dropped.
    QPointer<QSslSocket> guard(socket);
    QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
        if (guard)
            send(guard, reply);
    });
}

// The order of the cases matters: closing without a reply comes first, then the interim replies,
// and only then is a head built. A trickled body returns before the checks on how to end, so it
// finishes with an ordinary close.
void HttpsTestServer::send(QSslSocket* socket, const ScriptedReply& reply) {
    if (reply.misbehave == ScriptedReply::Misbehave::CloseWithoutReply) {
        socket->disconnectFromHost();
        return;
    }
    if (reply.interimEveryMs > 0) {
        // As a child of the socket the timer is destroyed with it, which is what ends the interim
        // replies.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket,
                [socket] { socket->write("HTTP/1.1 100 Continue\r\n\r\n"); });
        timer->start(reply.interimEveryMs);
        return;
    }
    QByteArray out = reply.statusLine + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
        hasLength |= name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    QByteArray body = reply.body;
    if (reply.chunked) {
        out += "Transfer-Encoding: chunked\r\n";
        QByteArray chunked;
        // A body of 16 bytes goes out as chunks of 7, 7 and 2, each led by its size in hex; the
        // chunk of size 0 marks the end.
        for (qsizetype at = 0; at < body.size(); at += 7) // small chunks on purpose
            chunked += QByteArray::number(qMin<qsizetype>(7, body.size() - at), 16) + "\r\n" +
                       body.mid(at, 7) + "\r\n";
        body = chunked + "0\r\n\r\n";
    } else if (!hasLength && !reply.untilClose) {
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    out += "Connection: close\r\n\r\n";
    // Halved only after the framing is settled: a body of 100 bytes is still announced with a
    // Content-Length of 100 while 50 are sent, so the client can tell that some are missing. A
    // chunked body loses its final chunk the same way.
    if (reply.misbehave == ScriptedReply::Misbehave::CloseInBody ||
        reply.misbehave == ScriptedReply::Misbehave::CutInBody ||
        reply.misbehave == ScriptedReply::Misbehave::StallInBody)
        body = body.left(body.size() / 2);
    if (reply.trickleMs > 0) {
        socket->write(out);
        auto* timer = new QTimer(socket);
        timer->setInterval(reply.trickleMs);
        // At least 1, or the position would not advance and the reply would never end.
        const qsizetype piece = qMax(1, reply.tricklePiece);
        // The position lives in the mutable lambda and keeps its value between ticks. With 150
        // bytes and pieces of 64 the ticks send 64, 64 and 22, and the fourth closes the
        // connection.
        connect(timer, &QTimer::timeout, socket,
                [socket, timer, body, piece, at = qsizetype(0)]() mutable {
                    if (at >= body.size()) {
                        timer->stop();
                        socket->disconnectFromHost();
                        return;
                    }
                    socket->write(body.mid(at, piece));
                    at += piece;
                });
        timer->start();
        return;
    }
    socket->write(out + body);
    if (reply.misbehave == ScriptedReply::Misbehave::StallInBody)
        return;
    if (reply.misbehave == ScriptedReply::Misbehave::DropWithoutCloseNotify ||
        reply.misbehave == ScriptedReply::Misbehave::CutInBody) {
        // Dropped only once every byte has reached the system, so the reply itself is whole.
        // Queued: the socket must not go while it is still inside its own write.
        auto drop = [socket] {
            // bytesToWrite() counts what is still to be encrypted, encryptedBytesToWrite() what is
            // encrypted but not yet written out; both must be 0, or abort() would discard part of
            // the reply. The state check keeps a second queued call from aborting again.
            if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0 &&
                socket->encryptedBytesToWrite() == 0)
                socket->abort();
        };
        connect(socket, &QSslSocket::encryptedBytesWritten, socket, drop, Qt::QueuedConnection);
        connect(socket, &QSslSocket::bytesWritten, socket, drop, Qt::QueuedConnection);
        return;
    }
    socket->disconnectFromHost(); // after the written bytes have gone out
}

// An escape counts only when two characters follow the percent sign and read as hex: "%41" becomes
// "A", while "%zz" and a "%4" at the end stay as they are. The result is raw bytes; the caller
// picks the text encoding.
QByteArray HttpsTestServer::percentDecode(const QByteArray& text, bool plusIsBlank) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '+' && plusIsBlank) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            bool ok = false;
            const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Splitting comes before decoding, so an encoded & or = (%26, %3D) stays part of a name or value.
// The first = divides a pair: "a=b=c" gives a with "b=c", and a pair without one gets an empty
// value.
QList<FormField> HttpsTestServer::parseForm(const QByteArray& text) {
    QList<FormField> fields;
    if (text.isEmpty())
        return fields;
    for (const QByteArray& pair : text.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        FormField field;
        field.name = decodeText(percentDecode(eq < 0 ? pair : pair.left(eq), true));
        field.value = eq < 0 ? QString() : decodeText(percentDecode(pair.mid(eq + 1), true));
        fields.append(field);
    }
    return fields;
}

// At each turn of the loop the position is right behind a delimiter, where either the closing
// dashes or the line end before a part's headers must follow. When it returns false, fields may
// still hold the parts read until then.
bool HttpsTestServer::parseMultipart(const QByteArray& body, const QByteArray& boundary,
                                     QList<FormField>& fields) {
    fields.clear();
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(delimiter))
        return false;
    qsizetype at = delimiter.size();
    for (;;) {
        if (body.mid(at, 4) == "--\r\n" && at + 4 == body.size())
            return true; // closing delimiter at the very end
        if (body.mid(at, 2) != "\r\n")
            return false;
        at += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        if (headEnd < 0)
            return false;
        FormField field;
        for (const QByteArray& line : body.mid(at, headEnd - at).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon <= 0)
                return false;
            field.headers.append({trimmed.left(colon), trimmed.mid(colon + 1).trimmed()});
        }
        const QByteArray disposition = headerValue(field.headers, "Content-Disposition");
        if (!disposition.startsWith("form-data"))
            return false;
        QByteArray value;
        if (!parameter(disposition, "name", value))
            return false;
        field.name = decodeText(value);
        if (parameter(disposition, "filename", value)) {
            field.hasFileName = true;
            field.fileName = decodeText(value);
        }
        // The line break before a delimiter belongs to the delimiter, not to the value. With an
        // empty value it follows the headers' blank line directly, so the search starts there and
        // the value's length comes out as 0.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            return false;
        field.value = decodeText(body.mid(headEnd + 4, next - headEnd - 4));
        fields.append(field);
        at = next + 2 + delimiter.size();
    }
}
