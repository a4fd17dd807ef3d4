/*
 * Sends web requests through one of two engines, chosen once in the constructor: an FINet that
 * reports events, or an FNetscape that is polled. Navigate only starts a request; the reply
 * arrives later in the state handler of the engine in use, which stores text, bytes and status in
 * the members and then emits StateChanged, so callers read results from state 12 on. Public calls
 * that need an engine throw error 91 when none could be set up. Log lines for requests are masked
 * before they are written.
 */
#include "CWEB.h"

#include "AnsiText.h"
#include "AppError.h"
#include "FINet.h"
#include "FNetscape.h"
#include "MProfile.h"
#include "MQLGlobal.h"
#include "ModuleLog.h"
#include "ResponseBody.h"
#include "UrlParts.h"
#include "clsRegistry.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSslCertificate>

#include "HomeFolder.h"

namespace {

const QString kName = QStringLiteral("QLCltNet");

// Form fields whose values never reach the log, and what stands in their place.
struct Secret {
    const char* key;
    const char* replacement;
};
// Each key is searched for as plain text anywhere, ignoring case, so "OldPassWord=" is masked as
// well. The equals sign belongs to the key so that the bare word in other text is left alone.
const Secret kSecrets[] = {
    {"PassWord=", "PASSWORD"},  {"p_passw=", "PASSWORD"},   {"Addition=", "ADDITION"},
    {"p_strl_nr=", "ADDITION"}, {"SESSION_ID=", "SESSION"}, {"p_sess_id=", "SESSION"},
};

// Header lines whose values are credentials.
bool isSecretHeader(const QString& name) {
    static const QStringList names = {QStringLiteral("Authorization"),
                                      QStringLiteral("Proxy-Authorization"),
                                      QStringLiteral("Cookie")};
    for (const QString& n : names)
        if (name.trimmed().compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Works line by line: "Cookie: a=b" becomes "Cookie: HIDDEN". Lines with other names still pass
// through MaskSecrets, which catches form fields carried inside them.
QString maskHeader(const QString& header) {
    QStringList lines = header.split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && isSecretHeader(line.left(colon)))
            line = line.left(colon + 1) + QStringLiteral(" HIDDEN");
    }
    return CWEB::MaskSecrets(lines.join(QStringLiteral("\r\n")));
}

// Data that is a plain form (name=value pairs of printable text) is logged masked; anything
// else is an uploaded file and only its length is logged.
bool isPlainForm(const QString& data) {
    // "a=1&b=2" matches. A tab or an accented letter in a value does not, and the data is then
    // logged by length alone.
    static const QRegularExpression form(
        QStringLiteral("^[A-Za-z0-9_.\\-]+=[\\x20-\\x7E]*(&[A-Za-z0-9_.\\-]+=[\\x20-\\x7E]*)*$"));
    return data.isEmpty() || form.match(data).hasMatch();
}

// States 8, 11 and 12 give an empty text here because mfrmINet_StateChanged builds theirs from the
// reply.
QString stateText(qint16 state) {
    switch (state) {
    case 1:
        return QStringLiteral("Resolving Host ");
    case 2:
        return QStringLiteral("Host Resolved ");
    case 3:
        return QStringLiteral("Connecting ");
    case 4:
        return QStringLiteral("Connected ");
    case 5:
        return QStringLiteral("Requesting ");
    case 6:
        return QStringLiteral("Request Sent ");
    case 7:
        return QStringLiteral("Receiving Response ");
    case 9:
        return QStringLiteral("Disconnecting");
    case 10:
        return QStringLiteral("Disconnected");
    default:
        return {};
    }
}

} // namespace

CWEB::CWEB(QObject* parent) : QObject(parent), m_log(std::make_unique<ModuleLog>(kName)) {
    m_initialized = false;
    try {
        // The ini file has to be selected before the first GetIniString below, as these calls name
        // only a section and a key.
        MProfile::SetIniFile(MProfile::IniFileFor(kName));
        QString component =
            MProfile::GetIniString(QStringLiteral("General"), QStringLiteral("Component"), {})
                .trimmed()
                .toUpper();
        // The registry is consulted only when the ini file names no component, so the ini setting
        // wins.
        if (component.isEmpty()) {
            clsRegistry registry;
            if (registry.RegOpen(HKEY_LOCAL_MACHINE,
                                 QStringLiteral("Software\\vandel\\Quillora\\9.0\\Options"))) {
                QString browser;
                if (registry.GetString(QStringLiteral("Browser Directory"), browser) &&
                    browser.toLower().contains(QStringLiteral("netscape.exe")))
                    component = QStringLiteral("NETSCAPE NAVIGATOR");
                registry.RegClose();
            }
        }
        // Only YES, in any case, turns logging on; "TRUE" leaves it off.
        m_log->SetLogging(MProfile::GetIniString(QStringLiteral("General"), QStringLiteral("Log"),
                                                 QStringLiteral("FALSE"))
                              .trimmed()
                              .toUpper() == QStringLiteral("YES"));
        log(QStringLiteral("*****************\r\nClass Initiliaze: ") + component);
        m_requestTimeout = 60;
        bool numeric = false;
        const long timeout =
            MProfile::GetIniString(QStringLiteral("General"), QStringLiteral("RequestTimeout"), {})
                .trimmed()
                .toLong(&numeric);
        // Text that is not a number, or a value out of range such as 0 or 5000, keeps the default
        // of 60.
        if (numeric && timeout >= 1 && timeout <= 3600)
            m_requestTimeout = timeout;
        m_transferTimeout = 900;
        const long total =
            MProfile::GetIniString(QStringLiteral("General"), QStringLiteral("TransferTimeout"), {})
                .trimmed()
                .toLong(&numeric);
        if (numeric && total >= 1 && total <= 24 * 3600)
            m_transferTimeout = total;
        // A component named explicitly gets no fallback to the other engine: if its setup fails,
        // m_initialized stays false and requireEngine throws on later calls. Any other value, an
        // empty one included, tries FINet first.
        if (component == QStringLiteral("INET")) {
            m_useINet = m_initialized = InitINet();
        } else if (component == QStringLiteral("NETSCAPE NAVIGATOR")) {
            m_initialized = InitNetscape();
            m_useINet = false;
        } else if (InitINet()) {
            m_useINet = m_initialized = true;
        } else {
            m_initialized = InitNetscape();
            m_useINet = false;
        }
    } catch (const std::exception&) {
        m_initialized = false;
    }
}

CWEB::~CWEB() {
    log(QStringLiteral("Class Terminate"));
    // m_initialized and m_inet are tested first because setup may have failed or chosen the
    // polling engine, which leaves no FINet to ask.
    if (m_initialized && m_useINet && m_inet && m_inet->StillExecuting()) {
        m_inet->RequestTimeout = 15;
        m_inet->Cancel();
    }
}

void CWEB::Cancel() {
    requireEngine();
    // The polling engine ends a running request itself when the next one starts.
    if (m_useINet && m_inet->StillExecuting()) {
        log(QStringLiteral("Request cancelled"));
        m_inet->Cancel();
    }
}

// The caller's own wording, looked up by error number through the optional m_errorText, comes
// first. Without it, or when it returns an empty string, "Error #5 x" becomes "Host Error #5 x".
QString CWEB::errorMessage(qint32 number, const QString& text) const {
    const QString own = m_errorText ? m_errorText(number) : QString();
    return own.isEmpty() ? QStringLiteral("Host ") + text : own;
}

bool CWEB::InitINet() {
    auto* inet = new FINet(this);
    const QString caFile =
        MProfile::GetIniString(QStringLiteral("General"), QStringLiteral("CAFile"), {}).trimmed();
    if (!caFile.isEmpty()) {
        const QString path = caFile.startsWith(u'/') ? caFile : HomeFolder::file(caFile);
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path, QSsl::Pem);
        if (certificates.isEmpty()) {
            // Falling back to the system's store would trust servers the file was meant to
            // exclude; without its certificates no server passes the check.
            log(QStringLiteral("CA file has no certificates: ") + path);
            inet->setCaCertificates({QSslCertificate()});
        } else {
            inet->setCaCertificates(certificates);
        }
    }
    connect(inet, &FINet::StateChanged, this, &CWEB::mfrmINet_StateChanged);
    m_inet = inet;
    log(QStringLiteral("INet Initialized"));
    return true;
}

bool CWEB::InitNetscape() {
    auto* netscape = new FNetscape(*m_log, this);
    const bool initialized = netscape->IsInitialized();
    log(QStringLiteral("Netscape Initialized: ") +
        (initialized ? QStringLiteral("True") : QStringLiteral("False")));
    if (!initialized) {
        // m_netscape is assigned only after this check, so it never points to the deleted object.
        delete netscape;
        return false;
    }
    connect(netscape, &FNetscape::StateChanged, this, &CWEB::mfrmNetscape_StateChanged);
    m_netscape = netscape;
    return true;
}

void CWEB::log(const QString& text) const {
    m_log->WriteLog(text);
}

// Once this passes, the engine that m_useINet selects exists, so callers use m_inet or m_netscape
// without a null check.
void CWEB::requireEngine() const {
    if (!m_initialized)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
}

// Without kept bytes the reply is encoded again from its text, and characters outside Windows-1252
// come back as "?".
QByteArray CWEB::ReplyBytes() const {
    // The polling engine gives text only: its bytes are those of its text, one per character.
    return m_keepBytes && m_useINet ? m_bytes : AnsiText::encode(m_data);
}

// Has to be set before the reply completes: state 12 fills m_bytes only if the flag is on by then.
// Turned on afterwards, it makes ReplyBytes return the emptied m_bytes when FINet is in use.
void CWEB::setKeepBytes(bool keep) {
    m_keepBytes = keep;
    if (m_inet)
        m_inet->KeepBytes = keep;
}

QString CWEB::Data() const {
    requireEngine();
    return m_data;
}

qint32 CWEB::ResponseCode() const {
    requireEngine();
    return m_useINet ? qint32(m_inet->ResponseCode()) : m_netscape->ResponseCode();
}

QString CWEB::ResponseInfo() const {
    requireEngine();
    return m_useINet ? m_inet->ResponseInfo() : m_netscape->ResponseInfo();
}

QString CWEB::HTTPVersion() const {
    requireEngine();
    return m_httpVersion;
}

QString CWEB::StatusCode() const {
    requireEngine();
    return m_statusCode;
}

QString CWEB::StatusInfo() const {
    requireEngine();
    return m_statusInfo;
}

// The polling engine offers no reply headers here, so an empty result does not prove that the
// server sent none.
QString CWEB::GetHeader(const QString& vstrName) const {
    requireEngine();
    return m_useINet ? m_inet->GetHeader(vstrName) : QString();
}

QString CWEB::Component() const {
    requireEngine();
    return m_useINet ? QStringLiteral("MSInet") : QStringLiteral("Netscape");
}

// Escapes by Windows-1252 code where one exists and by UTF-8 otherwise: a space gives %20, U+00E9
// gives %E9, U+20AC gives %80, and U+0416, which the page lacks, gives %D0%96. The percent sign is
// itself reserved, so text that is already encoded gets encoded twice.
QString CWEB::URLEncode(const QString& vstrString) const {
    requireEngine();
    static const QString reserved = QStringLiteral(" ;/?:@&=+%#");
    QString out;
    out.reserve(vstrString.size() * 3);
    auto escape = [&out](uchar byte) {
        // The padding keeps two digits for small codes: a line feed gives %0A, not %A.
        out += u'%' + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    };
    for (qsizetype i = 0; i < vstrString.size(); ++i) {
        const QChar c = vstrString.at(i);
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || reserved.contains(c)) {
            escape(uchar(u));
        } else if (u < 0x80) {
            out += c;
        } else {
            const int ansi = AnsiText::code(c);
            if (ansi >= 0) {
                escape(uchar(ansi));
            } else {
                QString one(c);
                // Both halves of a surrogate pair must go to toUtf8 together, as half a pair has
                // no UTF-8 form; U+1F600 gives %F0%9F%98%80.
                if (c.isHighSurrogate() && i + 1 < vstrString.size())
                    one += vstrString.at(++i);
                for (char b : one.toUtf8())
                    escape(uchar(b));
            }
        }
    }
    return out;
}

// Replaces the value after each key up to the next "&" or line end: "User=a&PassWord=xyz&b=1"
// becomes "User=a&PassWord=PASSWORD&b=1". An empty value is replaced too, so the log does not show
// that it was empty.
QString CWEB::MaskSecrets(const QString& text) {
    QString out = text;
    for (const Secret& secret : kSecrets) {
        const QString key = QString::fromLatin1(secret.key);
        const QString replacement = QString::fromLatin1(secret.replacement);
        qsizetype at = 0;
        while ((at = out.indexOf(key, at, Qt::CaseInsensitive)) >= 0) {
            const qsizetype start = at + key.size();
            qsizetype end = start;
            while (end < out.size() && out.at(end) != u'&' && out.at(end) != u'\r' &&
                   out.at(end) != u'\n')
                ++end;
            out.replace(start, end - start, replacement);
            // The search goes on behind the replacement; from the old position it would find the
            // same key forever.
            at = start + replacement.size();
        }
    }
    return out;
}

// Returns 0 when the request was started, which says nothing yet about its outcome. A refusal
// gives the AppError's number, or -1 from the polling engine for any standard exception. Data()
// keeps the previous reply until the next state 12.
qint32 CWEB::Navigate(const QString& vstrURL, const QString& vstrOperation, const QString& vstrData,
                      const QString& vstrHeader) {
    requireEngine();
    // A request that is refused at once or ends without a reply has no status: nothing of an
    // earlier request's stands in for it.
    m_httpVersion.clear();
    m_statusCode.clear();
    m_statusInfo.clear();
    if (!m_useINet) {
        try {
            return m_netscape->Navigate(vstrURL, vstrOperation, vstrData, vstrHeader);
        } catch (const std::exception&) {
            return -1;
        }
    }
    try {
        // Splitting happens inside the try block, so an AppError thrown for a bad URL becomes a
        // return value like any other refusal.
        const UrlParts parts = SplitUrl(vstrURL);
        m_inet->URL = parts.Path;
        m_inet->Protocol = parts.Protocol;
        m_inet->RemoteHost = parts.Host;
        m_inet->RemotePort = parts.Port;
        m_inet->RequestTimeout = m_requestTimeout;
        m_inet->TransferLimit = m_transferTimeout;
        log(QStringLiteral("Header: ") + maskHeader(vstrHeader));
        log(QStringLiteral("URL: ") + MaskSecrets(m_inet->FullURL()));
        log(QStringLiteral("Operation: ") + vstrOperation);
        if (vstrOperation == QStringLiteral("POST")) {
            log(QStringLiteral("Data: \r\n") +
                (isPlainForm(vstrData)
                     ? MaskSecrets(vstrData)
                     : QStringLiteral("(%1 characters, not shown)").arg(vstrData.size())));
            // Checked before the body is encoded, so a busy engine costs no conversion; the catch
            // below turns the throw into the return value 35764.
            if (m_inet->StillExecuting())
                throw AppError(35764, QStringLiteral("Still executing last request"));
            // File content held as one Windows-1252 character per byte regains its exact bytes
            // here, while a character the page lacks is sent as "?".
            const QByteArray data = AnsiText::encode(vstrData);
            m_inet->Execute(vstrOperation, &data, vstrHeader);
        } else {
            m_inet->Execute(vstrOperation, nullptr, vstrHeader);
        }
        return 0;
    } catch (const AppError& e) {
        log(QStringLiteral("Navigate Error #%1# %2").arg(e.Number).arg(e.Description));
        return qint32(e.Number);
    }
}

// A slot connected to StateChanged may delete this object, so after an emit no member may be
// touched until alive has been checked.
void CWEB::mfrmINet_StateChanged(qint16 state) {
    QPointer<CWEB> alive(this);
    QString text = stateText(state);
    switch (state) {
    case 8:
        text = QStringLiteral("Response Received #%1 %2")
                   .arg(m_inet->ResponseCode())
                   .arg(m_inet->ResponseInfo());
        break;
    case 10:
        emit StateChanged(10);
        break;
    case 11: {
        const qint32 number = qint32(m_inet->ResponseCode());
        text = QStringLiteral("Error #%1 %2").arg(number).arg(m_inet->ResponseInfo());
        // The message is stored before the emit so that slots can read it. The local copies of it
        // and of m_callerTellsErrors let the code after the emit show the box even if the object
        // is gone.
        const QString message = errorMessage(number, text);
        m_errorMessage = message;
        const bool told = m_callerTellsErrors;
        emit StateChanged(11);
        if (!told)
            MQLGlobal::ShowMessage(QString(), message, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        break;
    }
    case 12: {
        log(QStringLiteral("INet Read Data"));
        // Taken whole rather than copied piece by piece: a large body is held once. A body
        // kept as bytes is also read as text in its charset, for the page's status.
        if (m_inet->KeepBytes) {
            // The bytes must be in m_bytes before textOf runs, because m_data is derived from them
            // and not fetched separately.
            m_bytes = m_inet->TakeBytes();
            m_data = ResponseBody::textOf(m_bytes, m_inet->BodyCharset());
        } else {
            m_bytes.clear();
            m_data = m_inet->TakeText();
        }
        // The reader's status: this reply's own, never read a second time from the text.
        m_httpVersion = m_inet->StatusVersion();
        m_statusCode = QString::number(m_inet->StatusNumber());
        m_statusInfo = m_inet->StatusReason();
        // Emitted only after body and status are stored, since slots read them during the signal.
        emit StateChanged(12);
        if (!alive)
            return;
        text = QStringLiteral("Response Completed StatusCode: ") + m_statusCode;
        break;
    }
    default:
        break;
    }
    if (alive)
        log(QStringLiteral("INet StateChange Event ") + text);
}

// Mirrors mfrmINet_StateChanged for the polling engine, with the same rule about alive. This
// engine supplies no HTTP version, so HTTPVersion stays empty after Navigate has cleared it.
void CWEB::mfrmNetscape_StateChanged(qint16 state) {
    QPointer<CWEB> alive(this);
    QString text;
    switch (state) {
    case 10:
        text = QStringLiteral("Disconnected");
        emit StateChanged(10);
        break;
    case 11: {
        const qint32 number = m_netscape->ResponseCode();
        // Only the number is known here, so without a text from the caller the message for error 5
        // reads "Host Error #5".
        text = QStringLiteral("Error #%1").arg(number);
        const QString message = errorMessage(number, text);
        m_errorMessage = message;
        const bool told = m_callerTellsErrors;
        emit StateChanged(11);
        if (!told)
            MQLGlobal::ShowMessage(QString(), message, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        break;
    }
    case 12:
        m_data = m_netscape->Data();
        // Emptied so that no bytes of another reply remain; ReplyBytes encodes m_data for this
        // engine.
        m_bytes.clear();
        m_statusCode = QString::number(m_netscape->ResponseCode());
        m_statusInfo = m_netscape->ResponseInfo();
        emit StateChanged(12);
        if (!alive)
            return;
        text = QStringLiteral("Response Completed StatusCode: ") + m_statusCode;
        break;
    default:
        break;
    }
    if (alive)
        log(QStringLiteral("Netscape StateChange Event ") + text);
}

// The component server's entry points: CWEB is created by its ProgID.
extern "C" Q_DECL_EXPORT const char* const* QlComClassNames() {
    // The null entry ends the list, so a reader needs no count. The array is static because its
    // address is handed out.
    static const char* const names[] = {"QL_INETWEB.CWEB", nullptr};
    return names;
}

// The name is compared without regard to case, and an unknown one gives null. The widget is
// ignored and the new object gets no parent here, so its lifetime is up to the caller.
extern "C" Q_DECL_EXPORT QObject* QlComCreateObject(const char* progId, QWidget*) {
    if (qstricmp(progId, "QL_INETWEB.CWEB") == 0)
        return new CWEB;
    return nullptr;
}
