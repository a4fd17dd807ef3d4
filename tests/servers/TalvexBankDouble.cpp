/*
 * Plays the bank's side of a dialogue over a scripted HTTPS server. One handler stands behind all
 * five routes: it asks stepOf() which step a request belongs to, takes that step's next reply and
 * sets or checks the session cookie. steps() and requests() keep no record of their own; they sort
 * the server's recorded requests with the same stepOf().
 */
#include "TalvexBankDouble.h"

#include <algorithm>

namespace {

// Indexed by the value of Step, so the order must follow the enum: ESR is 3 and gives "esr".
const char* const kStepNames[] = {"security", "login", "upload", "esr", "totals", "logout"};

} // namespace

TalvexBankDouble::TalvexBankDouble() {
    auto answer = [this](const RecordedRequest& request) {
        const Step step = stepOf(request);
        QQueue<ScriptedReply>& queue = m_scripts[step];
        ScriptedReply reply = queue.isEmpty() ? page(0) : queue.dequeue();
        if (step == Login) {
            // The counter makes each login's cookie differ (s1x7q, then s2x7q), so a logout with
            // an older cookie closes nothing.
            m_session = "TLVXSESSION=s" + QByteArray::number(++m_logins) + "x7q";
            m_sessionClosed = false;
            reply.headers.append(
                qMakePair(QByteArray("Set-Cookie"), m_session + "; Path=/; Secure; HttpOnly"));
        } else if (step == Logout && !m_session.isEmpty()) {
            // "a=1; TLVXSESSION=s1x7q" leaves a space before the second pair, hence the trim
            // before comparing.
            const QList<QByteArray> cookies = request.header("Cookie").split(';');
            for (const QByteArray& cookie : cookies)
                if (cookie.trimmed() == m_session)
                    m_sessionClosed = true;
        }
        return reply;
    };
    m_server.route("POST", "/net-bin/author.net", answer);
    m_server.route("POST", "/net-bin/upload.net", answer);
    m_server.route("POST", "/net-bin/besr.v11", answer);
    m_server.route("GET", "/net-bin/ktoausw.net", answer);
    m_server.route("GET", "/net-bin/exit.net", answer);
}

QString TalvexBankDouble::hostName() const {
    return m_server.baseUrl().mid(QStringLiteral("https://").size());
}

ScriptedReply TalvexBankDouble::page(int status, const QByteArray& content) {
    QByteArray body = "<html><body>\r\n";
    if (status >= 0)
        body += "<!-- ORVEXA STATUS=" + QByteArray::number(status) + " -->\r\n";
    body += content + "</body></html>\r\n";
    return ScriptedReply::text(body);
}

QList<QByteArray> TalvexBankDouble::wideLabels() {
    return {"utf-16", "UTF-16LE", "UTF-16BE", "utf-32", "unicode", "ucs-2"};
}

QByteArray TalvexBankDouble::wide(const QByteArray& ascii, int width, bool bigEndian) {
    // The byte order mark runs through the loop as the first character, so it gets the text's
    // width and byte order.
    QList<uint> points{0xFEFF};
    for (const char c : ascii)
        points << uchar(c);
    QByteArray out;
    for (const uint point : points) {
        QByteArray unit(width, '\0');
        // Fills the unit from its low end: "A" (0x41) in width 2 becomes 00 41, or 41 00 once
        // reversed. The width may not pass 4, the bytes of a uint.
        for (int i = 0; i < width; ++i)
            unit[width - 1 - i] = char((point >> (8 * i)) & 0xFF);
        if (!bigEndian)
            std::reverse(unit.begin(), unit.end());
        out += unit;
    }
    return out;
}

TalvexBankDouble::Step TalvexBankDouble::stepOf(const RecordedRequest& request) const {
    if (request.path == "/net-bin/author.net") {
        // The first mode field decides; a body without one counts as a login.
        for (const FormField& field : HttpsTestServer::parseForm(request.body))
            if (field.name == QStringLiteral("mode"))
                return field.value == QStringLiteral("99") ? Security : Login;
        return Login;
    }
    if (request.path == "/net-bin/upload.net")
        return Upload;
    if (request.path == "/net-bin/besr.v11")
        return ESR;
    if (request.path == "/net-bin/ktoausw.net")
        return Totals;
    return Logout;
}

QStringList TalvexBankDouble::steps() const {
    QStringList names;
    for (const RecordedRequest& request : m_server.requests())
        names << QString::fromLatin1(kStepNames[stepOf(request)]);
    return names;
}

QList<RecordedRequest> TalvexBankDouble::requests(Step step) const {
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : m_server.requests())
        if (stepOf(request) == step)
            found << request;
    return found;
}
