#pragma once
// The network component the polling engine drives ("Netscape.Network.1"), on the same transport
// as the other engine: it offers no events, only what a poller reads. Members are called by name.
//   status word: 0 while running or finished; 0x200 the server answered with an error status
//   (GetServerStatus); 0x800 the request failed (GetErrorMessage).

#include <QObject>
#include <QString>

class FINet;

class CNetscapeNetwork : public QObject {
    Q_OBJECT
public:
    explicit CNetscapeNetwork(QObject* parent = nullptr);

    // Methods: 0 GET, 1 POST (the first length characters of data), 3 HEAD. False when the
    // request cannot start (an unknown scheme, no host, a bad port).
    Q_INVOKABLE bool Open(QString& url, qint32& method, QString& data, qint32& length,
                          QString& headers);
    Q_INVOKABLE void Close();
    Q_INVOKABLE qint32 GetStatus() const { return m_status; }
    Q_INVOKABLE qint32 BytesReady() const;
    Q_INVOKABLE qint32 Read(QString& buffer, qint32 count);
    Q_INVOKABLE bool IsFinished() const { return m_complete && m_readAt >= m_body.size(); }
    Q_INVOKABLE qint32 GetServerStatus() const { return m_serverStatus; }
    Q_INVOKABLE QString GetErrorMessage() const { return m_error; }

private:
    void onState(qint16 state);

    FINet* m_inet;
    qint32 m_status = 0;
    bool m_complete = false;
    QString m_body;
    qsizetype m_readAt = 0;
    qint32 m_serverStatus = 0;
    QString m_error;
};
