/*
 * Sends the payment file of one order to the bank over HTTPS and tells the user how it ended. Init
 * loads the order and settings; Execute then runs a state machine in which a step starts a
 * request, WaitForServer pumps events until mobjWEB_StateChanged reports, and the reply readers
 * choose the next state. A login reply leads to the upload, back to the login window or to the
 * error step; an upload reply leads to the result or the error step. Clearing m_continue ends the
 * loop, while m_uploadSent decides whether a failure may have left the file with the bank.
 */
#include "CCitronia.h"

#include "CWEB.h"
#include "CitroniaReply.h"
#include "ConnectionError.h"
#include "CorvexaBase.h"
#include "DialUpConnect.h"
#include "FProgress.h"
#include "FTransmit.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MBrowser.h"
#include "MExecute.h"
#include "MQLGlobal.h"
#include "OrderFile.h"
#include "TransferOutcome.h"
#include "clsDatabase.h"
#include "clsRegistry.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>

#ifndef QL_CITRONIA_VERSION
// Fallback for builds that do not define the version themselves. It must stay a string literal,
// because SendUpload wraps it in QStringLiteral.
#define QL_CITRONIA_VERSION "1.0.0"
#endif

namespace citronia {

namespace {

const QString kTitle = QStringLiteral("orvexa - Citronia");
const QString kHost = QStringLiteral("https://www.citronia-ebanking.ch");
const QString kSettingsKey = QStringLiteral("SOFTWARE\\vandel\\orvexa\\Citronia");

void show(const QString& title, const QString& text, int icon) {
    MQLGlobal::ShowMessage(title, text, icon, MQLGlobal::vbOKOnly);
}

// Credentials and the session travel only over verified TLS.
bool isHttps(const QString& address) {
    const QUrl url(address.trimmed());
    return url.isValid() &&
           url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

} // namespace

// The text callback captures this object, so m_outcome must not be handed to anything that
// outlives it.
CCitronia::CCitronia(const CorvexaBase& owner)
    : m_owner(owner),
      m_outcome(std::make_unique<TransferOutcome>([this](int16_t n) { return res(n); })) {}

// Defaulted here, where the included headers make the types held by unique_ptr complete; deleting
// them needs that.
CCitronia::~CCitronia() = default;

QString CCitronia::res(int16_t n) const {
    return m_owner.GetResText(n);
}

void CCitronia::WriteLog(const QString& text) const {
    m_owner.Log().WriteLog(text);
}

// Must succeed before Execute, and again before another run: m_state goes back to the login here,
// whereas Execute starts from whatever state it finds.
bool CCitronia::Init(qint32 vlngOrderid) {
    // Cleared first, so that after any failed return below Execute refuses to run instead of using
    // values of an earlier order.
    m_initialized = false;
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    // The inner joins give one row per payment, and none if the order has no payment with a debtor
    // and contract. The fields are taken from the first row.
    const QString sql =
        QStringLiteral(
            "SELECT ORD_Description, ORD_FileName, CON_ContractNr, CON_Institute, CON_Type FROM "
            "Contracts INNER JOIN (Debitors INNER JOIN ((Orders INNER JOIN SubOrders ON "
            "Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON SubOrders.SOD_Id = "
            "Payments.PAY_SubOrderId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON "
            "Contracts.CON_Id = Debitors.DEB_ContractId WHERE ORD_ID=") +
        QString::number(vlngOrderid) + u';';
    // An order that cannot be read is not sent with empty values: the user is told.
    auto fail = [this](const QString& reason) {
        WriteLog(QStringLiteral("Init: ") + reason);
        m_outcome->Reset(TransferOutcome::Transfer::Upload);
        m_outcome->Failed(TransferOutcome::Rank::NothingSent,
                          res(78) + QStringLiteral("\r\n\r\n") + reason);
        m_outcome->Show(kTitle);
        return false;
    };
    if (!db)
        return fail(QStringLiteral("no database"));
    if (!db->OpenRecordset(rs, sql, 4))
        return fail(QString::number(db->LastError()) + u' ' + db->LastErrorDescription());
    try {
        if (rs->IsEOF()) {
            rs->Close();
            return fail(QStringLiteral("order %1 has no postal payments").arg(vlngOrderid));
        }
        // A null column becomes an empty string, so an order without a description still loads.
        auto text = [&rs](const char* field) {
            const Variant v = rs->Value(QString::fromLatin1(field));
            return v.isNull() ? QString() : v.toString();
        };
        m_contractNr = text("CON_ContractNr");
        m_paymentFile = text("ORD_FileName");
        m_alias = text("ORD_Description");
        // The comparison is exact: "PROFESSIONAL" gives "1", while other texts and null give "0".
        // SendLogin tests for "1" and the login window gets the same value as a number.
        m_contractType = text("CON_Type") == QStringLiteral("PROFESSIONAL") ? QStringLiteral("1")
                                                                            : QStringLiteral("0");
        rs->Close();
    } catch (const JetError& e) {
        return fail(QString::number(e.Number) + u' ' + e.Description);
    }

    // Nothing entered for a previous order is carried over; the login window receives these fields
    // empty.
    m_userId.clear();
    m_password.clear();
    m_controlLineOutNr.clear();
    m_execution = 0;
    m_orderConfirmation = m_executionConfirmation = m_paymentConfirmation = 2;
    m_keepSession = true;
    m_errorMsg.clear();
    m_errorNumber.clear();
    m_sessionId.clear();
    m_strlPos.clear();
    m_serverMsg.clear();
    m_focusIndex = 0;
    m_state = StateLogin;

    // Defaults come first, and the registry then replaces them one by one, so a missing key or
    // value leaves its default in place. Value names are matched literally: changing a spelling
    // here makes an existing setting go unread.
    m_loginUrl = kHost + QStringLiteral("/neu/onl_kdl_sess.sess_neu");
    m_uploadUrl = kHost + QStringLiteral("/cgi/upldsoftw");
    m_sessionUrl = kHost + QStringLiteral("/neu/onl_kdl_sess.sess_fref");
    m_softwareId = QStringLiteral("501");
    m_delay = 500;
    clsRegistry reg;
    if (reg.RegOpen(HKEY_LOCAL_MACHINE, kSettingsKey)) {
        QString value;
        if (reg.GetString(QStringLiteral("URL Login"), value))
            m_loginUrl = value;
        if (reg.GetString(QStringLiteral("URL Upload"), value))
            m_uploadUrl = value;
        if (reg.GetString(QStringLiteral("URL Session"), value))
            m_sessionUrl = value;
        if (reg.GetString(QStringLiteral("Sofwtare Id"), value))
            m_softwareId = value;
        qint32 delay = 0;
        if (reg.GetLong(QStringLiteral("Delay"), delay))
            m_delay = delay;
        reg.RegClose();
    }
    m_initialized = true;
    return true;
}

qint32 CCitronia::Execute() {
    // Same result as for a payment file that cannot be read, but without a message; a failing Init
    // has already shown its own.
    if (!m_initialized)
        return 2;
    // Read whole before the login, through the one open of a regular file: a FIFO or a device
    // is refused at once, and what is sent is what was read here.
    if (const QString why =
            OrderFile::Read(m_paymentFile, m_content, [this](int16_t n) { return res(n); });
        !why.isEmpty()) {
        WriteLog(QStringLiteral("Payment file refused: ") + m_paymentFile);
        m_outcome->Reset(TransferOutcome::Transfer::Upload);
        m_outcome->Failed(TransferOutcome::Rank::NothingSent, why);
        m_outcome->Show(kTitle);
        return 2;
    }
    // Outcome and flags start afresh. A leftover m_uploadSent would make a failed login look like
    // a file that may have arrived.
    m_outcome->Reset(TransferOutcome::Transfer::Upload);
    m_ownTitle = false;
    m_uploading = false;
    m_uploadSent = false;
    m_progress = std::make_unique<FProgress>([this] { return res(17); });
    m_progress->LoadCaptions();
    m_continue = true;
    m_errorMsg.clear();
    m_focusIndex = 0;
    WriteLog(QStringLiteral("Execute"));
    // Returned if the run ends with no recorded outcome and StepLogin has not put the window's own
    // result in its place.
    m_result = 10;
    // One pass is one step plus the wait for its reply. A plain successful run takes three: login,
    // upload, display of the result, the last of which clears m_continue and so never waits.
    for (;;) {
        switch (m_state) {
        case StateLogin:
            StepLogin();
            break;
        case StateUpload:
            StepUpload();
            break;
        case StateDisplayResult:
            StepDisplayResult();
            break;
        default:
            StepError();
            break;
        }
        if (!m_continue)
            break;
        // The step has used the old message. It is cleared before the wait, since the reply
        // handler fills it during the wait for the next step to show.
        m_errorMsg.clear();
        WaitForServer();
        if (!m_continue)
            break;
    }
    // The progress window goes away before the outcome is shown. WaitForServer tests the pointer
    // for null because it exists only during a run.
    m_progress->Display(false);
    m_progress.reset();
    // What the user hears and the result come from every step's outcome, the worst first.
    if (!m_outcome->HasOutcome())
        return m_result;
    WriteLog(QStringLiteral("State Result ") + m_outcome->Message());
    // The bank's verdict and the connector's own refusals under its title; the client's
    // failures as "orvexa", as its own boxes are.
    m_outcome->Show(m_ownTitle ? kTitle : QStringLiteral("orvexa"));
    m_result = m_outcome->Result(10);
    return m_result;
}

// Also entered again after the bank has rejected the entries; m_errorMsg and m_focusIndex then
// carry its message and the field to correct into the window.
void CCitronia::StepLogin() {
    WriteLog(QStringLiteral("State Login"));
    m_progress->Display(false);
    WriteLog(QStringLiteral("Show Login"));
    {
        // The enclosing block destroys the window before the connection is made.
        FTransmit window(m_owner);
        m_result = window.Execute(m_contractNr, m_paymentFile, m_alias, m_contractType.toInt(),
                                  m_userId, m_password, m_controlLineOutNr, m_execution,
                                  m_orderConfirmation, m_executionConfirmation,
                                  m_paymentConfirmation, m_keepSession, m_errorMsg, m_focusIndex);
    }
    // Used up by the window just closed; ReadLoginReply sets a new index if the login has to be
    // repeated.
    m_focusIndex = 0;
    // Leaving the window records no outcome, so Execute returns the window's own code without a
    // message.
    if (m_result != 1) {
        m_continue = false;
        return;
    }
    // Replaces the window's 1, which would otherwise be returned if Connect fails and the run ends
    // without an outcome.
    m_result = 10;
    m_progress->Reset();
    m_progress->Display(true);
    m_progress->Status(res(73));
    if (!Connect()) {
        m_continue = false;
        return;
    }
    // Created once and kept for repeated logins. The signal is connected here only, as a second
    // connection would handle each notification twice.
    if (!m_web) {
        m_web = std::make_unique<CWEB>();
        QObject::connect(m_web.get(), &CWEB::StateChanged,
                         [this](qint16 state) { mobjWEB_StateChanged(state); });
        m_web->setErrorText([this](qint32 number) { return ConnectionErrorText(number); });
        // Its failures are told with the outcome, in order.
        m_web->setCallerTellsErrors(true);
    }
    if (!m_web->Initialized()) {
        m_outcome->Failed(TransferOutcome::Rank::NothingSent, res(75));
        m_ownTitle = true;
        m_continue = false;
        return;
    }
    // The password and the cancellation-list number go in the query: only over verified TLS.
    if (!isHttps(m_loginUrl) || !isHttps(m_uploadUrl)) {
        m_progress->Display(false);
        const bool login = !isHttps(m_loginUrl);
        const QString address = (login ? m_loginUrl : m_uploadUrl).trimmed();
        // An https address that is no valid address (its port) is told as such.
        if (address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
            WriteLog(QStringLiteral("Login refused: an address is not valid"));
            m_outcome->Failed(TransferOutcome::Rank::NothingSent,
                              invalidAddressText(address, login));
        } else {
            WriteLog(QStringLiteral("Login refused: the addresses are not HTTPS"));
            m_outcome->Failed(TransferOutcome::Rank::NothingSent, res(79));
        }
        m_ownTitle = true;
        m_continue = false;
        return;
    }
    m_continue = SendLogin() == 0;
}

// Serves three callers: the error callback of m_web, ShowNotStarted and the cut reply in
// mobjWEB_StateChanged. Kinds without a text of their own give an empty string.
QString CCitronia::ConnectionErrorText(qint32 number) const {
    switch (ConnectionError::kindOf(number)) {
    case ConnectionError::Kind::Address: {
        // The address of the request that failed: the upload may go to another server.
        const QString host = QUrl((m_uploading ? m_uploadUrl : m_loginUrl).trimmed()).host();
        return res(20001).arg(host.isEmpty() ? QStringLiteral("-") : host, kSettingsKey);
    }
    case ConnectionError::Kind::InvalidAddress:
        return m_uploading ? invalidAddressText(m_uploadUrl.trimmed(), false)
                           : invalidAddressText(m_loginUrl.trimmed(), true);
    case ConnectionError::Kind::Interrupted:
        return res(20011).arg(number);
    case ConnectionError::Kind::Certificate:
        return res(20021).arg(QString::number(number), kSettingsKey);
    case ConnectionError::Kind::Other:
        break;
    }
    return QString();
}

QString CCitronia::invalidAddressText(const QString& address, bool login) const {
    return res(20031).arg(
        address, login ? QStringLiteral("URL Login") : QStringLiteral("URL Upload"), kSettingsKey);
}

void CCitronia::ShowNotStarted(qint32 started) {
    // A request that could not even start ends the session; the user learns why.
    if (started != 0)
        m_outcome->Failed(TransferOutcome::Rank::NothingSent, ConnectionErrorText(started));
}

bool CCitronia::Connect() {
    return DialUpConnect::Connect([this](const QString& line) { WriteLog(line); });
}

qint32 CCitronia::SendLogin() {
    // Reset before Navigate: done afterwards, it could wipe a notification raised during the call
    // and leave WaitForServer waiting for one that has already come.
    m_done = false;
    m_replyReceived = false;
    // Set before Navigate too, because ConnectionErrorText uses it to choose between the login and
    // the upload address.
    m_uploading = false;
    CitroniaReply::LoginQuery q;
    q.contractNr = m_contractNr;
    q.userId = m_userId;
    q.password = m_password;
    q.controlLineOutNr = m_controlLineOutNr;
    q.professional = m_contractType == QStringLiteral("1");
    q.languageId = m_owner.LanguageId();
    q.softwareId = m_softwareId;
    CWEB* web = m_web.get();
    // The encoder is passed in as a function, so building the query does not depend on CWEB.
    const QString query = CitroniaReply::BuildLoginQuery(
        q, [web](const QString& value) { return web->URLEncode(value); });
    const qint32 started = m_web->Navigate(m_loginUrl + u'?' + query, QStringLiteral("GET"),
                                           QString(), QStringLiteral("Connection: Keep-Alive\r\n"));
    // Only the start code is logged. The address must stay out of the log, as its query holds the
    // user id and password.
    WriteLog(QStringLiteral("Login #") + QString::number(started));
    ShowNotStarted(started);
    return started;
}

void CCitronia::StepUpload() {
    WriteLog(QStringLiteral("State Upload"));
    // A message that came with a successful login is shown before the file goes out. The progress
    // window is hidden meanwhile and the upload waits until the box is closed.
    if (!m_serverMsg.isEmpty()) {
        m_progress->Display(false);
        show(kTitle, m_serverMsg, MQLGlobal::vbCritical);
        m_progress->Display(true);
    }
    m_progress->Message(res(76), 255, false);
    m_progress->Status(res(77));
    if (SendUpload() != 0)
        m_continue = false;
}

// Returns 0 if the request started. Needs the session id from ReadLoginReply and the bytes that
// Execute read into m_content; the file is not opened again.
qint32 CCitronia::SendUpload() {
    const QByteArray& content = m_content;
    CitroniaReply::UploadFields f;
    f.sessionId = m_sessionId;
    f.fileName = m_paymentFile;
    f.alias = m_alias;
    f.execution = m_execution;
    f.orderConfirmation = m_orderConfirmation;
    f.executionConfirmation = m_executionConfirmation;
    f.paymentConfirmation = m_paymentConfirmation;
    f.softwareId = m_softwareId;
    f.programVersion = QStringLiteral(QL_CITRONIA_VERSION);
    f.keepSession = m_keepSession;
    const QString body = CitroniaReply::BuildUploadBody(f, content);
    m_done = false;
    m_replyReceived = false;
    m_uploading = true;
    const qint32 started = m_web->Navigate(m_uploadUrl, QStringLiteral("POST"), body,
                                           QStringLiteral("Connection: Keep-Alive\r\n"));
    WriteLog(QStringLiteral("Upload #") + QString::number(started));
    // Only a request that started may have reached the bank.
    m_uploadSent = started == 0;
    ShowNotStarted(started);
    return started;
}

void CCitronia::StepDisplayResult() {
    WriteLog(QStringLiteral("State DisplayResult"));
    // Only a file the server accepted counts as transmitted, and only one it refused as not
    // taken. A reply that says both may have been taken in part; one that says neither (a
    // message alone) is told by the worst it may mean: the file may have arrived.
    if (m_accepted)
        m_outcome->Succeeded(m_paymentFile, m_errorMsg);
    else if (m_acceptedAndRefused)
        m_outcome->UploadPartlyTaken(m_errorMsg);
    else if (m_refused)
        m_outcome->Failed(TransferOutcome::Rank::Refused, m_errorMsg);
    else
        m_outcome->Failed(TransferOutcome::Rank::MayHaveArrived, m_errorMsg);
    m_ownTitle = true;
    // Independent of the verdict: the session is opened in the browser after a refused file as
    // well.
    if (m_keepSession)
        OpenSession();
    m_continue = false;
}

void CCitronia::StepError() {
    if (!m_errorMsg.isEmpty())
        WriteLog(QStringLiteral("State Error") + m_errorMsg);
    else
        WriteLog(QStringLiteral("State Error: Host Error"));
    // Positive only when the upload was answered with an HTTP status other than 200. With 302, for
    // example, the status and the Location header go to m_outcome; a code that is no number
    // converts to 0 and falls back to the rank.
    if (m_errorStatus > 0)
        m_outcome->UploadAnswered(m_errorStatus, m_errorWhere, m_errorMsg);
    else
        m_outcome->Failed(m_errorRank, m_errorMsg);
    m_continue = false;
}

// Blocks the caller but keeps events running, so that the network notifications and the cancel
// button still work.
void CCitronia::WaitForServer() {
    while (!m_done) {
        QEventLoop loop;
        // A notification does not quit the loop, it only sets m_done, which is seen when the timer
        // fires. With a delay of 500, a reply after 120 ms is picked up at about 500 ms. Zero or
        // negative settings count as 1 ms.
        QTimer::singleShot(qMax(m_delay, 1), &loop, &QEventLoop::quit);
        loop.exec();
        // Tested before the cancel button, so a reply that arrived in the same interval wins over
        // a click.
        if (m_done)
            break;
        if (m_progress && m_progress->isVisible() && m_progress->Abort()) {
            // Both flags are needed: m_done leaves this wait, and m_continue keeps Execute from
            // starting another step.
            m_done = true;
            m_continue = false;
            // An upload cancelled after it was sent may still have reached the bank.
            m_outcome->Cancelled(m_uploadSent);
        }
    }
}

void CCitronia::setError(const QString& message) {
    // Once the upload was sent, a failure without the bank's verdict leaves it unknown.
    setError(m_uploadSent ? TransferOutcome::Rank::MayHaveArrived
                          : TransferOutcome::Rank::NothingSent,
             message);
}

void CCitronia::setError(TransferOutcome::Rank rank, const QString& message, int uploadStatus,
                         const QString& where) {
    // Nothing is shown yet; StepError reports it on the next pass. Since the state is now neither
    // login nor upload, later notifications of the same request cannot overwrite this first error.
    m_state = StateError;
    m_errorRank = rank;
    m_errorMsg = message;
    m_errorStatus = uploadStatus;
    m_errorWhere = where;
}

// Runs inside the event loop of WaitForServer. It handles 12 as an answer with a status, 10 as the
// end of the connection and 11 as a failure.
void CCitronia::mobjWEB_StateChanged(qint16 State) {
    if (m_state == StateLogin || m_state == StateUpload) {
        if (State == 12) {
            const QString code = m_web->StatusCode();
            if (code != QStringLiteral("200")) {
                const QString words = QStringLiteral("HTTP Error ") + code + u' ' +
                                      m_web->StatusInfo() + QStringLiteral("\r\n") + m_web->Data();
                // An upload answered otherwise than by the bank's page: the status tells what
                // became of the file.
                if (m_state == StateUpload && m_uploadSent)
                    setError(TransferOutcome::Rank::MayHaveArrived, words, code.toInt(),
                             m_web->GetHeader(QStringLiteral("Location")));
                else
                    setError(words);
            } else {
                // Remembers the answer for a 10 that follows it. After a good login the state is
                // already StateUpload, so the outer test would let that 10 through and it would be
                // told as a cut reply.
                m_replyReceived = true;
                // Must remain an if with an else: ReadLoginReply may move the state to
                // StateUpload, and a second separate test would then read the login page as an
                // upload reply.
                if (m_state == StateLogin)
                    ReadLoginReply(m_web->Data());
                else
                    ReadUploadReply(m_web->Data());
            }
        } else if (State == 10) {
            if (!m_replyReceived)
                setError(ConnectionErrorText(12030)); // the reply was cut: in the user's words
        } else if (State == 11) {
            // A request that never reached the server sent nothing, an upload included.
            if (ConnectionError::nothingSent(m_web->ResponseCode()))
                setError(TransferOutcome::Rank::NothingSent, m_web->ErrorMessage());
            else
                setError(m_web->ErrorMessage());
        }
    }
    m_done = true;
}

// Without an error number the reply must bring a session id, which starts the upload. With one,
// the number decides between giving up and showing the login window again.
void CCitronia::ReadLoginReply(const QString& data) {
    m_errorMsg.clear();
    m_errorNumber.clear();
    m_sessionId.clear();
    m_strlPos.clear();
    m_serverMsg.clear();
    m_focusIndex = 0;
    const CitroniaReply::Login r = CitroniaReply::ReadLogin(data);
    // With no recognisable block the whole reply is passed on as the error text, so the user sees
    // what the server sent.
    if (!r.block) {
        setError(QStringLiteral("Response from server \r\n\r\n") + data);
        return;
    }
    const QString invalid = QStringLiteral("Response from CALVENSTROM Invalid format");
    if (r.formatError) {
        setError(invalid);
        return;
    }
    m_serverMsg = r.message;
    m_errorMsg = r.errorMessage;
    m_strlPos = r.strlPos;
    if (!r.hasErrorNumber) {
        if (r.sessionId.isEmpty()) {
            setError(invalid);
            return;
        }
        m_sessionId = r.sessionId;
        m_state = StateUpload;
        return;
    }
    m_errorNumber = r.errorNumber;
    // These two end the run with the bank's message; other numbers return to the login window.
    if (m_errorNumber == QStringLiteral("1") || m_errorNumber == QStringLiteral("2")) {
        setError(TransferOutcome::Rank::NothingSent, m_errorMsg);
        return;
    }
    // "3" empties all three entries and "4" only the last one, keeping user id and password. Any
    // further number keeps everything and leaves the focus index at 0.
    if (m_errorNumber == QStringLiteral("3")) {
        m_userId.clear();
        m_password.clear();
        m_controlLineOutNr.clear();
        m_focusIndex = 1;
    } else if (m_errorNumber == QStringLiteral("4")) {
        m_controlLineOutNr.clear();
        m_focusIndex = 3;
    }
    m_state = StateLogin;
}

void CCitronia::ReadUploadReply(const QString& data) {
    m_errorMsg.clear();
    m_serverMsg.clear();
    // StepDisplayResult judges by these flags, so they must describe this reply alone.
    m_accepted = false;
    m_refused = false;
    m_acceptedAndRefused = false;
    const CitroniaReply::Upload r = CitroniaReply::ReadUpload(data);
    if (!r.block) {
        setError(QStringLiteral("Response from server \r\n\r\n") + data);
        return;
    }
    m_errorMsg = r.errorMessage;
    // At most one of the three flags becomes true. Accepted and refused together give false,
    // false, true; a reply with just a message leaves all of them false.
    m_accepted = r.accepted && !r.refused;
    m_refused = r.refused && !r.accepted;
    // The server said both: the file may have been taken, in part or whole.
    m_acceptedAndRefused = r.accepted && r.refused;
    // An acceptance needs no message, but a refusal without one is treated as an invalid reply. As
    // the upload was sent, setError then ranks it as a file that may have arrived.
    if (!r.formatError && (!m_errorMsg.isEmpty() || r.accepted))
        m_state = StateDisplayResult;
    else
        setError(QStringLiteral("Response from CALVENSTROM Invalid format"));
}

void CCitronia::OpenSession() {
    const QString address = CitroniaReply::SessionAddress(m_sessionUrl, m_sessionId);
    // The address carries the session id, so one that is not HTTPS is dropped silently. The
    // outcome of the upload is already recorded and does not change.
    if (!isHttps(address))
        return;
    // The configured browser gets the address as one argument; without one the desktop opens it.
    if (!MBrowser::GetBrowserDirectory().trimmed().isEmpty() && MBrowser::StartBrowser(address))
        return;
    // Also reached when a browser is configured but StartBrowser returns false.
    MExecute::ShellOpenHidden(address);
}

} // namespace citronia
