#pragma once
// A tunnelling HTTP proxy on 127.0.0.1 for the tests, on the test's own thread: it reads one
// CONNECT request per connection, answers with the scripted bytes exactly as given and, when
// told to, then passes bytes both ways between the client and the host the request named. It
// can ask for a user name and password (a 407 without them), close at once or stay silent.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

class ConnectProxyServer : public QTcpServer {
    Q_OBJECT
public:
    enum class Then {
        Tunnel, // the answer, then the tunnel
        Close,  // the answer, then the connection ends
        Silent, // no answer; the connection stays open
    };
    struct Seen {
        QByteArray requestLine;   // "CONNECT host:port HTTP/1.1"
        QByteArray authorization; // the Proxy-Authorization value, empty when none
    };

    explicit ConnectProxyServer(QObject* parent = nullptr) : QTcpServer(parent) {}
    // Listens on 127.0.0.1 on a free port.
    bool start() { return listen(QHostAddress::LocalHost, 0); }
    // "http://[user:password@]127.0.0.1:<port>"
    QString url(const QString& userInfo = QString()) const;

    QByteArray answer = "HTTP/1.1 200 Connection established\r\n\r\n";
    Then then = Then::Tunnel;
    // "user:password": a CONNECT without these credentials (Basic) gets a 407 and the end.
    QByteArray credentials;
    const QList<Seen>& seen() const { return m_seen; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void handle(class QTcpSocket* client, const QByteArray& head, const QByteArray& rest);

    QList<Seen> m_seen;
};
