/*
 * Runs one request at a time on an FINet and gathers the reply for a caller that polls. Open
 * starts the request, onState stores the outcome as FINet reports it, and Read hands out m_body
 * while m_readAt marks what was already taken. Close, which Open calls first, resets all of this.
 */
#include "CNetscapeNetwork.h"

#include "AnsiText.h"
#include "AppError.h"
#include "FINet.h"
#include "HomeFolder.h"
#include "MProfile.h"
#include "UrlParts.h"

#include <QSslCertificate>

CNetscapeNetwork::CNetscapeNetwork(QObject* parent) : QObject(parent), m_inet(new FINet(this)) {
    // The same server check as the other engine: the configured CA file, else the system's.
    const QString caFile =
        MProfile::GetIniString(QStringLiteral("General"), QStringLiteral("CAFile"), {}).trimmed();
    if (!caFile.isEmpty()) {
        const QString path = caFile.startsWith(u'/') ? caFile : HomeFolder::file(caFile);
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path, QSsl::Pem);
        m_inet->setCaCertificates(certificates.isEmpty() ? QList<QSslCertificate>{QSslCertificate()}
                                                         : certificates);
    }
    connect(m_inet, &FINet::StateChanged, this, &CNetscapeNetwork::onState);
}

bool CNetscapeNetwork::Open(QString& url, qint32& method, QString& data, qint32& length,
                            QString& headers) {
    Close();
    try {
        const UrlParts parts = SplitUrl(url);
        m_inet->URL = parts.Path;
        m_inet->Protocol = parts.Protocol;
        m_inet->RemoteHost = parts.Host;
        m_inet->RemotePort = parts.Port;
        m_inet->RequestTimeout = 60;
        if (method == 1) {
            // A negative length sends an empty body, and one beyond the end of data sends all of
            // it.
            const QByteArray bytes = AnsiText::encode(data.left(qMax(0, length)));
            m_inet->Execute(QStringLiteral("POST"), &bytes, headers);
        } else {
            m_inet->Execute(method == 3 ? QStringLiteral("HEAD") : QStringLiteral("GET"), nullptr,
                            headers);
        }
        return true;
    } catch (const AppError& e) {
        m_error = e.Description;
        return false;
    }
}

void CNetscapeNetwork::Close() {
    // Cancelling first lets the resets below wipe anything onState stores while Cancel runs.
    m_inet->Cancel();
    m_status = 0;
    m_complete = false;
    m_body.clear();
    m_readAt = 0;
    m_serverStatus = 0;
    m_error.clear();
}

qint32 CNetscapeNetwork::BytesReady() const {
    // With 40000 characters unread this gives 32767, and 7233 once those are read.
    return qint32(qMin<qsizetype>(m_body.size() - m_readAt, 32767));
}

qint32 CNetscapeNetwork::Read(QString& buffer, qint32 count) {
    if (count < 0)
        return -1;
    const QString piece = m_body.mid(m_readAt, count);
    m_readAt += piece.size();
    // Only the start of the buffer is overwritten: "XY" read into "abcdef" leaves "XYcdef", so the
    // return value tells how much is new.
    buffer = piece + buffer.mid(piece.size());
    return qint32(piece.size());
}

void CNetscapeNetwork::onState(qint16 state) {
    if (state == 12) {
        m_serverStatus = m_inet->StatusNumber();
        for (QString piece = m_inet->GetChunk(4096); !piece.isEmpty();
             piece = m_inet->GetChunk(4096))
            m_body += piece;
        m_complete = true;
        // The body of an error reply such as a 404 stays readable, since m_complete is set as
        // well.
        if (m_serverStatus >= 400)
            m_status = 0x200;
    } else if (state == 10 || state == 11) {
        m_error = state == 10 ? QStringLiteral("The connection with the server was ended")
                              : QStringLiteral("Error #%1 %2")
                                    .arg(m_inet->ResponseCode())
                                    .arg(m_inet->ResponseInfo());
        // m_complete is not set here, so a poller must watch GetStatus too and not wait for
        // IsFinished alone.
        m_status = 0x800;
    }
}
