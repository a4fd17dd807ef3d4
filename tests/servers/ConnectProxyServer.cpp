/*
 * Collects each client's bytes until the blank line that ends a request head, then parses the head
 * once, records it and acts on the script. A tunnel is nothing more than signal connections
 * between two sockets, the client's and a new one to the named host. All of it runs from socket
 * signals, so the thread's event loop must keep turning.
 */
#include "ConnectProxyServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <memory>

QString ConnectProxyServer::url(const QString& userInfo) const {
    return QStringLiteral("http://") + (userInfo.isEmpty() ? QString() : userInfo + u'@') +
           QStringLiteral("127.0.0.1:") + QString::number(serverPort());
}

void ConnectProxyServer::incomingConnection(qintptr socketDescriptor) {
    auto* client = new QTcpSocket(this);
    client->setSocketDescriptor(socketDescriptor);
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    // The lambda shares ownership of the buffer and the flag, so they last as long as this
    // connection. Once the head is complete, later bytes are left unread here, because the
    // tunnel's own readyRead handler must get them.
    connect(client, &QTcpSocket::readyRead, this, [this, client, buffer, done] {
        if (*done)
            return;
        *buffer += client->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        *done = true;
        handle(client, buffer->left(end), buffer->mid(end + 4));
    });
}

void ConnectProxyServer::handle(QTcpSocket* client, const QByteArray& head,
                                const QByteArray& rest) {
    const QList<QByteArray> lines = head.split('\n');
    Seen seen{lines.first().trimmed(), {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 &&
            lines[i].left(colon).trimmed().compare("Proxy-Authorization", Qt::CaseInsensitive) == 0)
            seen.authorization = lines[i].mid(colon + 1).trimmed();
    }
    // Recorded before the credentials are checked, so a refused request shows in seen() too.
    m_seen.append(seen);
    if (!credentials.isEmpty() && seen.authorization != "Basic " + credentials.toBase64()) {
        client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                      "Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
        return;
    }
    if (then == Then::Silent)
        return;
    client->write(answer);
    if (then == Then::Close) {
        client->disconnectFromHost();
        return;
    }
    const QList<QByteArray> parts = seen.requestLine.split(' ');
    const QByteArray target = parts.value(1);
    const qsizetype colon = target.lastIndexOf(':');
    auto* upstream = new QTcpSocket(this);
    // Either socket may be deleted first while the other still sends signals; the guarded pointers
    // then turn null instead of dangling.
    QPointer<QTcpSocket> up(upstream), down(client);
    connect(upstream, &QTcpSocket::connected, this, [up, rest] {
        if (up && !rest.isEmpty())
            up->write(rest);
    });
    connect(upstream, &QTcpSocket::readyRead, this, [up, down] {
        if (up && down)
            down->write(up->readAll());
    });
    connect(client, &QTcpSocket::readyRead, this, [up, down] {
        if (up && down)
            up->write(down->readAll());
    });
    connect(upstream, &QTcpSocket::disconnected, this, [up, down] {
        if (down)
            down->disconnectFromHost();
        if (up)
            up->deleteLater();
    });
    // A connection that fails before it is established emits no disconnected, so the client is let
    // go here.
    connect(upstream, &QTcpSocket::errorOccurred, this, [up, down] {
        if (down)
            down->disconnectFromHost();
    });
    connect(client, &QTcpSocket::disconnected, this, [up] {
        if (up)
            up->disconnectFromHost();
    });
    upstream->connectToHost(QString::fromLatin1(target.left(colon)),
                            quint16(target.mid(colon + 1).toUInt()));
}
