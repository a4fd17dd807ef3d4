// A stand-in for the bank's XRBLink component, for a computer without the bank's software and
// for the tests: every operation is one HTTPS request to a telebanking server named in
// "XRBLink.ini" in the home folder ([Server] Url=https://host:port, CAFile= the PEM file of the
// certificates that server's certificate must chain to). It speaks HTTP/1.1 through the HTTP
// client's engine, whose reader judges every reply: status 200 is success, with the data as
// the body, which must state its length (one valid Content-Length, or well-formed chunks) and
// arrive exactly so, nothing past its end, uncompressed (requests ask for "identity"), at most
// 256 MiB; a status of 400 to 599 is a failure whose body is the error description (UTF-8 when
// it says so or is valid UTF-8, else Windows-1252); any other status is a failure said so. A
// reply that was cut, that does not state its length, that is malformed or too large, or that
// went silent (no bytes for [Server] RequestTimeout= seconds, 60 by default) or took longer
// than [Server] TransferTimeout= seconds in all (900 by default) is a failure whatever its
// status, and the message says which. The password goes only to an https address; a redirect
// to another host, port or scheme ends the operation with an error (nothing is sent there),
// one on the same server is followed, at most 20 times, except that an upload answered 301 or
// 302 is neither sent again nor taken as delivered: the file may have arrived (and so when a
// 303 after an upload points elsewhere: the server took it, its answer is not fetched). A request
// answered 303 keeps that status when the page it points to fails: the page's failure is told,
// the request stays taken. The proxy is the http:// one that https_proxy (or HTTPS_PROXY) names,
// unless no_proxy (or NO_PROXY) lists the server; without either, the program's own. The abort
// check is asked every 100 ms while a request waits.
//   POST /xrb/login    form contract, password, scratch, language, mode
//   POST /xrb/logout
//   POST /xrb/upload?notification=n&name=<file name>   body: the payment file
//   GET  /xrb/esrfiles   lines "file name TAB prefix TAB account"
//   GET  /xrb/esrfile?name=<file name>                 body: the ESR file
//   GET  /xrb/balances   lines "prefix TAB account TAB balance TAB yyyy-mm-dd"
// Its messages come in the language that Login was given (German until then).
#include "AppError.h"
#include "FINet.h"
#include "IXRBLink.h"
#include "ResponseBody.h"
#include "StringTableData.h"
#include "UserFileWriter.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QSettings>
#include <QSslCertificate>
#include <QTimer>
#include <algorithm>
#include <initializer_list>
#include <iterator>

extern const StringTableData xrbLinkStringTable;

namespace {

QString homeFolder() {
    const QString home = QString::fromLocal8Bit(qgetenv("QUILLORA_HOME"));
    return home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share/quillora") : home;
}

// The first of the environment variables that is set.
QByteArray environment(const char* lower, const char* upper) {
    const QByteArray value = qgetenv(lower);
    return value.isEmpty() ? qgetenv(upper) : value;
}

// Whether no_proxy (or NO_PROXY) lists a host: the host itself, a domain it ends in, or "*".
// An IP address matches only as a whole address, never by its last digits.
bool bypassesProxy(const QString& host) {
    const QString lowerHost = host.toLower();
    const QHostAddress hostAddress(lowerHost);
    for (const QByteArray& entry : environment("no_proxy", "NO_PROXY").split(',')) {
        QString name = QString::fromLatin1(entry.trimmed()).toLower();
        if (name == u"*")
            return true;
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        const QHostAddress entryAddress(name);
        if (!hostAddress.isNull() || !entryAddress.isNull()) {
            if (!hostAddress.isNull() && hostAddress == entryAddress)
                return true;
            continue;
        }
        if (name.startsWith(u'.'))
            name.remove(0, 1);
        if (!name.isEmpty() && (lowerHost == name || lowerHost.endsWith(u'.' + name)))
            return true;
    }
    return false;
}

// The proxy for https requests to a host as the environment names it, as other programs read
// it: https_proxy (or HTTPS_PROXY), an address "http://[user:password@]host:port" (the scheme
// may be left out), unless no_proxy lists the host. DefaultProxy when none. A proxy of another
// scheme (socks5://, https://) is not spoken: its scheme is given back, and nothing is sent.
struct ProxyChoice {
    QNetworkProxy proxy{QNetworkProxy::DefaultProxy};
    QString variable; // the variable that named it
    QString address;  // host:port, for messages (never the password)
    QString refusedScheme;
};

ProxyChoice proxyFor(const QString& host) {
    ProxyChoice choice;
    const bool lower = !qgetenv("https_proxy").isEmpty();
    const QByteArray setting = environment("https_proxy", "HTTPS_PROXY").trimmed();
    if (setting.isEmpty() || bypassesProxy(host))
        return choice;
    choice.variable = QString::fromLatin1(lower ? "https_proxy" : "HTTPS_PROXY");
    const QString text = QString::fromLatin1(setting);
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    if (schemeEnd >= 0 &&
        text.left(schemeEnd).compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0) {
        choice.refusedScheme = text.left(schemeEnd + 3);
        return choice;
    }
    const QUrl url(schemeEnd >= 0 ? text : QStringLiteral("http://") + text);
    choice.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(8080)),
                                 url.userName(), url.password());
    choice.address = url.host() + u':' + QString::number(url.port(8080));
    return choice;
}

// An error description as the server sent it, read as every page of a bank is (ResponseBody).
QString describedText(const QByteArray& bytes, HttpResponseReader::Charset charset) {
    return ResponseBody::textOf(bytes, charset);
}

class XRBLinkStandIn : public IXRBLink {
public:
    XRBLinkStandIn() : m_iniPath(homeFolder() + QStringLiteral("/XRBLink.ini")) {
        QSettings ini(m_iniPath, QSettings::IniFormat);
        m_base = ini.value(QStringLiteral("Server/Url")).toString();
        const QString caFile = ini.value(QStringLiteral("Server/CAFile")).toString();
        if (!caFile.isEmpty()) {
            const QList<QSslCertificate> certificates = QSslCertificate::fromPath(caFile);
            // A file without certificates trusts no server, not the system's whole store.
            m_engine.setCaCertificates(certificates.isEmpty() ? QList{QSslCertificate()}
                                                              : certificates);
        }
        bool numeric = false;
        const int timeout = ini.value(QStringLiteral("Server/RequestTimeout")).toInt(&numeric);
        if (numeric && timeout >= 1 && timeout <= 3600)
            m_engine.RequestTimeout = timeout; // silence, restarted by every byte
        const int total = ini.value(QStringLiteral("Server/TransferTimeout")).toInt(&numeric);
        m_engine.TransferLimit = numeric && total >= 1 && total <= 24 * 3600 ? total : 900;
        m_engine.KeepBytes = true;
    }

    bool Login(const std::string& contract, const std::string& password,
               const std::string& scratchNumber, int language, int mode) override {
        m_language = language;
        const QByteArray body = formEncoded({{"contract", QString::fromStdString(contract)},
                                             {"password", QString::fromStdString(password)},
                                             {"scratch", QString::fromStdString(scratchNumber)},
                                             {"language", QString::number(language)},
                                             {"mode", QString::number(mode)}});
        return request("POST", QStringLiteral("/xrb/login"), {}, body);
    }
    bool Logout() override { return request("POST", QStringLiteral("/xrb/logout"), {}, {}); }
    bool UploadDTA(const std::string& path, const std::string& content, int notification,
                   const std::string&) override {
        const QByteArray query =
            formEncoded({{"notification", QString::number(notification)},
                         {"name", QFileInfoName(QString::fromStdString(path))}});
        const bool done = request("POST", QStringLiteral("/xrb/upload"), query,
                                  QByteArray::fromStdString(content), true);
        m_paymentLeft = m_paymentLeft || m_status != kNotSent;
        return done;
    }
    bool GetESRFiles(std::vector<XRBESRFileRecord>& files, int) override {
        files.clear();
        if (!request("GET", QStringLiteral("/xrb/esrfiles"), {}, {}))
            return false;
        for (const QByteArray& line : m_reply.split('\n')) {
            const QList<QByteArray> f = QByteArray(line).replace('\r', "").split('\t');
            if (f.size() >= 3)
                files.push_back({f[0].toStdString(), {f[1].toStdString(), f[2].toStdString()}});
        }
        return true;
    }
    bool DownloadESRFile(const XRBESRFileRecord& record, const std::string& folder,
                         const std::string&) override {
        const QString name = QString::fromStdString(record.FileName);
        // The name comes from the server: it must stay inside the chosen folder.
        if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u".." ||
            name == u'.')
            return fail(text(6).arg(name));
        if (!request("GET", QStringLiteral("/xrb/esrfile"), formEncoded({{"name", name}}), {}))
            return false;
        // Only a whole body gets here. It is written beside the target, synced and renamed:
        // an earlier file survives a failed download or write, a link of the name stays.
        UserFileWriter file;
        if (!file.open(QString::fromStdString(folder) + name) || !file.write(m_reply) ||
            !file.commit())
            return fail(text(7).arg(file.errorString()));
        return true;
    }
    bool GetAccountTotals(std::vector<XRBBalanceRecord>& balances) override {
        balances.clear();
        if (!request("GET", QStringLiteral("/xrb/balances"), {}, {}))
            return false;
        for (const QByteArray& line : m_reply.split('\n')) {
            const QList<QByteArray> f = QByteArray(line).replace('\r', "").split('\t');
            if (f.size() < 4)
                continue;
            const QDate date = QDate::fromString(QString::fromLatin1(f[3]), Qt::ISODate);
            XRBBalanceRecord r;
            r.Account = {f[0].toStdString(), f[1].toStdString()};
            r.Balance = f[2].toStdString();
            r.Year = date.year();
            r.Month = date.month();
            r.Day = date.day();
            balances.push_back(r);
        }
        return true;
    }
    std::string ErrorDescription() const override { return m_error.toStdString(); }
    int LastStatus() const override { return m_status; }
    std::string LastLocation() const override { return m_location.toStdString(); }
    void SetAbortCheck(std::function<bool()> aborted) override { m_aborted = std::move(aborted); }

private:
    // Fields as application/x-www-form-urlencoded carries them, for a query or a form body:
    // every value percent-encoded whole, so a "+", "&", "=" or "%" in a name or a password
    // arrives as written (a form decoder reads a bare "+" as a blank).
    static QByteArray formEncoded(std::initializer_list<std::pair<const char*, QString>> fields) {
        QByteArray encoded;
        for (const auto& [name, value] : fields)
            encoded += (encoded.isEmpty() ? "" : "&") + QByteArray(name) + '=' +
                       QUrl::toPercentEncoding(value);
        return encoded;
    }

    static QString QFileInfoName(const QString& path) {
        return path.mid(path.lastIndexOf(u'/') + 1);
    }

    // The text of German number `number` in the language of the last Login (codes 0 English,
    // 1 French, 2 German, 3 Italian); a long text's pieces end in character 31 and are joined.
    QString text(int number) const {
        static constexpr int languageBlock[] = {3, 1, 0, 2};
        const StringTableData& table = xrbLinkStringTable;
        const int language = m_language >= 0 && m_language <= 3 ? languageBlock[m_language] : 0;
        QString joined;
        for (int id = number + language * table.blockSize;; ++id) {
            const StringTableEntry* end = table.entries + table.count;
            const StringTableEntry* at =
                std::lower_bound(table.entries, end, id, [](const StringTableEntry& e, int wanted) {
                    return e.id < wanted;
                });
            if (at == end || at->id != id)
                return joined;
            const QString piece = QString::fromUtf8(at->utf8);
            if (!piece.endsWith(QChar(31)))
                return joined + piece;
            joined += piece.chopped(1);
        }
    }

    bool fail(const QString& description) {
        m_error = description;
        return false;
    }

    // Whether a redirect's status asks for the same request again elsewhere.
    static bool isRedirect(int status) {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    // One request, waited for in an event loop so that a server on this thread is served too.
    // Same-origin redirects are followed, at most 20: 303 goes on as a GET, the others repeat
    // the request with its body, except that an upload answered 301 or 302 is not sent again.
    bool request(const QByteArray& method, const QString& path, const QByteArray& query,
                 const QByteArray& body, bool upload = false) {
        m_reply.clear();
        m_status = kNotSent;
        m_location.clear();
        m_seeOther.clear();
        const bool done = follow(method, path, query, body, upload);
        // A 303 is the server's own answer to the request: it took it. The page it points to
        // is only read; whatever that page answers adds to the description and never stands
        // for the request's answer (an upload told "not taken" would be sent again).
        if (!done && !m_seeOther.isEmpty()) {
            m_status = 303;
            m_location = m_seeOther;
        }
        return done;
    }

    bool follow(const QByteArray& method, const QString& path, const QByteArray& query,
                const QByteArray& body, bool upload) {
        if (m_base.isEmpty())
            return fail(text(1).arg(QDir::toNativeSeparators(m_iniPath)));
        const QUrl origin(m_base);
        if (origin.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 ||
            origin.host().isEmpty())
            return fail(text(2));
        QUrl url(m_base + path);
        // Already encoded: taken as it stands, a "%2B" stays one.
        if (!query.isEmpty())
            url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        QByteArray verb = method;
        m_operationAnswered = false;
        for (int redirects = 0;; ++redirects) {
            if (!exchange(verb, url, verb == "POST" ? &body : nullptr))
                return false;
            m_operationAnswered = true;
            const int status = m_engine.StatusNumber();
            const QString location = m_engine.GetHeader(QStringLiteral("Location"));
            if (!isRedirect(status) || location.isEmpty())
                break;
            const QUrl to = url.resolved(QUrl(location));
            const QString where = to.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
            m_location = where;
            if (status == 303 && m_seeOther.isEmpty())
                m_seeOther = where;
            // The upload may have been taken: these two (the common answer after a form is
            // taken) say nothing of that, and sending it again could pay twice. Wherever they
            // point, the file may have arrived.
            if (upload && (status == 301 || status == 302))
                return fail(text(36).arg(status));
            // The form (the password) goes nowhere but to the configured server.
            if (to.scheme().compare(origin.scheme(), Qt::CaseInsensitive) != 0 ||
                to.host().compare(origin.host(), Qt::CaseInsensitive) != 0 ||
                to.port(443) != origin.port(443)) {
                // A 303 says the upload was taken, its answer is elsewhere.
                if (upload && status == 303)
                    return fail(text(44).arg(where));
                return fail(text(3).arg(where));
            }
            if (redirects >= kMaxRedirects)
                return fail(text(14));
            // 303 says the request was taken and its outcome is elsewhere. The others ask for
            // the same request again, its body with it: sent on without it (as a GET), an
            // upload would be reported delivered when it was not.
            if (status == 303)
                verb = "GET";
            url = to;
        }
        const int status = m_engine.StatusNumber();
        // A body that runs to the end of the connection cannot be told from one cut on the
        // way: the data the bank sends must state its length.
        if (status == 200 && m_engine.BodyRanToClose()) {
            m_status = kUnanswered;
            return fail(text(16));
        }
        m_reply = m_engine.TakeBytes();
        if (status == 200)
            return true;
        const QString description = describedText(m_reply, m_engine.BodyCharset()).trimmed();
        if (status >= 400 && status < 600 && !description.isEmpty())
            return fail(description);
        return fail(text(18).arg(status));
    }

    // Why a request could not reach the bank, in the user's language, by the engine's number.
    QString notReached(long code) const {
        switch (code) {
        case 12007:
            return text(19);
        case 12029:
            return text(20);
        case 12037:
            return text(21);
        case 12038:
            return text(22);
        case 12045:
            return text(23);
        case 12157:
            return text(24);
        default:
            return text(25).arg(code);
        }
    }

    // The proxy's failure: it was not reached, refused the tunnel or gave no valid answer.
    // Nothing went to the bank.
    QString proxyFailure(long code, const QString& proxy) const {
        if (code == 12165)
            return text(26).arg(proxy) + nothingSent();
        const int status = m_engine.ProxyStatus();
        if (status == 407)
            return text(30).arg(proxy) + nothingSent();
        if (status == 0)
            return text(32).arg(proxy) + nothingSent();
        return text(28).arg(proxy).arg(status) + nothingSent();
    }

    // A request that never reached the server sent nothing, but the user reads the words as
    // said of the whole transfer: once a payment file may have left in this session, or the
    // operation's own request was answered (a receipt page after a 303 failing), a later
    // request's failure must not say that nothing was sent.
    QString nothingSent() const {
        return m_paymentLeft || m_operationAnswered ? QString() : u' ' + text(46);
    }

    bool abortAsked() const { return m_aborted && m_aborted(); }

    // Sends one request and waits for its whole response; false (with the message) when none
    // came whole. The engine's reader is the judge: the bytes received must be exactly what
    // the response's length or chunks say, within its size limit.
    bool exchange(const QByteArray& method, const QUrl& url, const QByteArray* body) {
        const ProxyChoice proxy = proxyFor(url.host());
        if (!proxy.refusedScheme.isEmpty())
            return fail(text(34).arg(proxy.variable, proxy.refusedScheme));
        if (abortAsked())
            return fail(text(40));
        m_engine.Protocol = FINet::icHTTPS;
        m_engine.RemoteHost = url.host();
        m_engine.RemotePort = url.port(-1);
        m_engine.URL = QString::fromLatin1(
            url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment));
        m_engine.setProxy(proxy.proxy);
        qint16 end = 0;
        bool aborted = false;
        QEventLoop loop;
        QObject scope; // ends the connection below with this call
        QObject::connect(&m_engine, &FINet::StateChanged, &scope, [&end, &loop](qint16 state) {
            if (state >= 10) {
                end = state;
                loop.quit();
            }
        });
        // The user's abort is asked between the reads, however long the server takes.
        QTimer abortPoll;
        abortPoll.setInterval(100);
        QObject::connect(&abortPoll, &QTimer::timeout, &scope, [this, &aborted, &loop] {
            if (abortAsked()) {
                aborted = true;
                m_engine.Cancel();
                loop.quit();
            }
        });
        const QNetworkProxy own = QNetworkProxy::applicationProxy();
        const QString proxyName = proxy.address.isEmpty()
                                      ? own.hostName() + u':' + QString::number(own.port())
                                      : proxy.address;
        // Until an answer comes whole, this request may have reached the server; a request
        // that never left restores what the earlier ones of the operation got.
        const int before = m_status;
        m_status = kUnanswered;
        try {
            m_engine.Execute(QString::fromLatin1(method), body);
        } catch (const AppError& e) {
            m_status = before;
            if (e.Number == 12165)
                return fail(proxyFailure(e.Number, proxyName));
            return fail(text(4).arg(notReached(e.Number)) + nothingSent());
        }
        if (end == 0) {
            if (m_aborted)
                abortPoll.start();
            loop.exec();
        }
        if (aborted)
            return fail(text(40));
        if (end == 12) {
            m_status = m_engine.StatusNumber();
            return true;
        }
        const long code = m_engine.ResponseCode();
        if (code == 12165 || code == 12166) {
            m_status = before;
            return fail(proxyFailure(code, proxyName));
        }
        // The server was not found, not reached or not trusted: the request never left.
        static constexpr long notSent[] = {12007, 12029, 12037, 12038, 12045, 12157};
        if (std::find(std::begin(notSent), std::end(notSent), code) != std::end(notSent)) {
            m_status = before;
            return fail(text(4).arg(notReached(code)) + nothingSent());
        }
        if (code == 12152) {
            switch (m_engine.Refusal()) {
            case HttpResponseReader::Refusal::NotHttp:
                return fail(text(13));
            case HttpResponseReader::Refusal::TooLarge:
                return fail(text(15));
            case HttpResponseReader::Refusal::Coding:
                return fail(text(9).arg(QString::fromLatin1(m_engine.RefusedCoding())));
            case HttpResponseReader::Refusal::Malformed:
                return fail(text(38));
            default:
                return fail(text(11));
            }
        }
        if (code == 12002 && m_engine.TransferLimitReached())
            return fail(text(42).arg(m_engine.TransferLimit));
        return fail(text(8));
    }

    static constexpr int kMaxRedirects = 20;
    static constexpr int kNotSent = -1;
    static constexpr int kUnanswered = 0;

    QString m_iniPath;
    int m_language = 2;
    QString m_base;
    FINet m_engine;
    QByteArray m_reply;
    QString m_error;
    int m_status = kNotSent;
    QString m_location;
    QString m_seeOther;               // where the first 303 of the operation pointed
    bool m_paymentLeft = false;       // an upload of this session may have reached the bank
    bool m_operationAnswered = false; // a request of the operation under way was answered
    std::function<bool()> m_aborted;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IXRBLink* XRBLinkCreate(const char* classId) {
    if (!classId || QByteArray(classId) != XRBLINK_CLASS_ID)
        return nullptr;
    return new XRBLinkStandIn;
}
