#pragma once
// A real HTTPS server on 127.0.0.1 for the tests of the HTTP client and the bank dialogues.
// It runs on the test's own thread (the client waits in an event loop, so both make
// progress), answers from scripted routes, records every request it read, and can misbehave
// on purpose: close the connection before or in the middle of a reply, or answer late.
//
// Requests are HTTP/1.1 with a Content-Length body (or none); one request per connection.
// A request that matches no route gets "HTTP/1.1 404 Not Found".

#include "TestCertificates.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <functional>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // as sent: path and query
    QByteArray path;
    QByteArray query; // after "?", without it
    HeaderList headers;
    QByteArray body;

    // The first header of that name (letter case ignored); empty when missing.
    QByteArray header(const QByteArray& name) const;
};

struct ScriptedReply {
    enum class Misbehave {
        None,
        CloseWithoutReply, // reads the request and closes the connection
        CloseInBody,       // sends the head and half of the body, then closes
        // sends the head and half of the body, then drops the connection without the TLS
        // closing message, as a cut on the way would
        CutInBody,
        // sends the head and half of the body, then nothing more; the connection stays open
        StallInBody,
        // sends the whole reply, then drops the connection without the TLS closing message
        // (close_notify), as a cut on the way would
        DropWithoutCloseNotify,
    };
    // Sent as it stands, so a malformed status line can be scripted.
    QByteArray statusLine = "HTTP/1.1 200 OK";
    HeaderList headers;
    QByteArray body;
    // Content-Length is added unless the headers name it, the body goes chunked or it runs to
    // the end of the connection.
    bool chunked = false;
    bool untilClose = false;
    int delayMs = 0;
    // When above 0, the body goes out in pieces of tricklePiece bytes, one every trickleMs.
    int trickleMs = 0;
    int tricklePiece = 64;
    // When above 0, nothing but interim replies ("100 Continue"), one every interimEveryMs,
    // for as long as the connection lasts.
    int interimEveryMs = 0;
    Misbehave misbehave = Misbehave::None;

    static ScriptedReply text(const QByteArray& body,
                              const QByteArray& statusLine = "HTTP/1.1 200 OK");
};

// One field of a form or multipart body.
struct FormField {
    QString name;
    QString value;
    QString fileName;   // multipart only; empty without a filename parameter
    HeaderList headers; // multipart only: the part's own header lines
    bool hasFileName = false;
};

class HttpsTestServer : public QTcpServer {
    Q_OBJECT
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    // Serves with the shared test certificates; plain HTTP when tls is false.
    explicit HttpsTestServer(bool tls = true, QObject* parent = nullptr);

    // Listens on 127.0.0.1 on a free port.
    bool start();
    QString baseUrl() const; // "https://127.0.0.1:<port>"

    // A route for a method ("" for any) and a path (without query).
    void route(const QByteArray& method, const QByteArray& path, const ScriptedReply& reply);
    void route(const QByteArray& method, const QByteArray& path, Handler handler);

    const QList<RecordedRequest>& requests() const { return m_requests; }
    // Connections accepted, TLS handshakes included that failed.
    int connections() const { return m_connections; }
    int failedHandshakes() const { return m_failedHandshakes; }

    // application/x-www-form-urlencoded or a query string: fields in order, "+" as a blank,
    // %XX decoded as bytes read as UTF-8 when valid, else as Windows-1252.
    static QList<FormField> parseForm(const QByteArray& text);
    // multipart/form-data with the boundary from the Content-Type header; parts in order.
    // False when the body is not well-formed (no closing delimiter, a part without headers).
    static bool parseMultipart(const QByteArray& body, const QByteArray& boundary,
                               QList<FormField>& fields);
    static QByteArray percentDecode(const QByteArray& text, bool plusIsBlank);

signals:
    // A whole request arrived (it is in requests()); sent before it is answered, so that a test
    // can act on the client while the request is on the way.
    void requestReceived();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Route {
        QByteArray method;
        QByteArray path;
        Handler handler;
    };
    void readFrom(QSslSocket* socket);
    void answer(QSslSocket* socket, const RecordedRequest& request);
    void send(QSslSocket* socket, const ScriptedReply& reply);

    bool m_tls;
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;
    QMap<QSslSocket*, QByteArray> m_buffers;
    int m_connections = 0;
    int m_failedHandshakes = 0;
};
