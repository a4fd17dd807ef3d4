#pragma once
// The e-banking server of the shared platform, as far as the talvex connector meets it: the
// security check and login (POST /net-bin/author.net, told apart by mode=99), the upload
// (POST /net-bin/upload.net, multipart), the ESR download (POST /net-bin/besr.v11), the
// account totals (GET /net-bin/ktoausw.net) and the logout (GET /net-bin/exit.net). Each step
// answers from its own queue of scripted replies; an empty queue answers status 0.
// Every login reply sets a new session cookie; the bank's session ends only with a logout that
// carries it.

#include "HttpsTestServer.h"

#include <QMap>
#include <QQueue>

class TalvexBankDouble {
public:
    enum Step { Security, Login, Upload, ESR, Totals, Logout };

    TalvexBankDouble();
    bool start() { return m_server.start(); }
    // "127.0.0.1:<port>", the host name the connector puts into its addresses.
    QString hostName() const;

    // A reply page carrying "<!-- ORVEXA STATUS=<status> -->" (none for a negative status).
    static ScriptedReply page(int status, const QByteArray& content = QByteArray());
    // The charset labels naming a wide charset that a bank's head puts over an ASCII page.
    static QList<QByteArray> wideLabels();
    // An ASCII page in UTF-16 (width 2) or UTF-32 (width 4) behind its byte order mark.
    static QByteArray wide(const QByteArray& ascii, int width, bool bigEndian);
    void script(Step step, const ScriptedReply& reply) { m_scripts[step].enqueue(reply); }

    // The steps in the order they were asked for, as "security", "login", "upload", "esr",
    // "totals", "logout".
    QStringList steps() const;
    QList<RecordedRequest> requests(Step step) const;
    HttpsTestServer& server() { return m_server; }
    // A logout carried the cookie of the last login: the bank's session was really closed.
    bool sessionClosed() const { return m_sessionClosed; }

private:
    Step stepOf(const RecordedRequest& request) const;

    HttpsTestServer m_server;
    QMap<Step, QQueue<ScriptedReply>> m_scripts;
    QByteArray m_session;
    int m_logins = 0;
    bool m_sessionClosed = false;
};
