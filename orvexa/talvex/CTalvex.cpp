/*
 * Carries out one e-banking dialogue per call with the bank chosen in Init: sending a payment
 * file, fetching an ESR file or updating account balances. Init has to run first, and
 * InitPaymentUpload before an upload, since they set the host and file name used later. RunSession
 * is a state machine: each pass sends the request of m_state, WaitForReply spins an event loop,
 * and mobjWEB_StateChanged with HandleReply sets the next m_state or an error. Failures and
 * successes gather in m_outcome, which is shown once, after the logout.
 */
#include "CTalvex.h"

#include "AnsiText.h"
#include "CMultipart_FormData.h"
#include "CWEB.h"
#include "ConnectionError.h"
#include "CorvexaBase.h"
#include "CreditData.h"
#include "Currency.h"
#include "DialUpConnect.h"
#include "FOrvexa.h"
#include "FProgress.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "OrderFile.h"
#include "PageReadings.h"
#include "TalvexReply.h"
#include "TransferOutcome.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "clsRegistry.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// Each header line ends in CRLF because Send appends further header lines directly behind this
// text.
const QString kHeader = QStringLiteral("Connection: Keep-Alive\r\nUser-Agent: QUILLORA\r\n");

// The plug-ins' common text under the beginning of a long page.
constexpr int16_t kPageCut = 20251;

// One bank the class can talk to: key is matched against Init's argument, bank goes into the
// request forms, settings is the registry subkey, prefix starts the user data file name and host
// is the default server.
struct Institute {
    const char* key;
    qint32 bank;
    const char* settings;
    const char* prefix;
    const char* host;
};

// The default host is the bank's e-banking server on the platform; a setting replaces it.
const Institute kInstitutes[] = {
    {"DORN", 3, "\\dorn", "ovxtlvx_DORN_", "ebanking.dornauer-kb.ch"},
    {"FEXA", 7, "\\fexa", "ovxtlvx_FEXA_", "ebanking.bcfexanne.ch"},
    {"HOLM", 5, "\\holm", "ovxtlvx_HOLM_", "ebanking.holmiger-kb.ch"},
    {"PIRA", 2, "\\pira", "ovxtlvx_PIRA_", "ebanking.piraner-kb.ch"},
    {"TESK", 4, "\\tesk", "ovxtlvx_TESK_", "ebanking.tesker-kb.ch"},
    {"WALDERBANK", 8, "\\walder", "ovxtlvx_Walder_", "ebanking.walderbank.ch"},
};

} // namespace

CTalvex::CTalvex(CorvexaBase& owner)
    : m_owner(owner),
      m_outcome(std::make_unique<TransferOutcome>([this](int16_t n) { return text(n); })) {}

// The client is released here, while the other members still exist, because its signal and its
// error text callback call back into this object.
CTalvex::~CTalvex() {
    try {
        mobjWEB.reset();
    } catch (...) {
        // Releasing the client must not take the host down.
    }
}

QString CTalvex::text(int16_t n) const {
    return m_owner.GetResText(n);
}

// Replaces the marker literally instead of using QString::arg, so a bank page put in as arg may
// itself contain %1 or %2 without being changed.
QString CTalvex::text(int16_t n, const QString& arg) const {
    return text(n).replace(QStringLiteral("%1"), arg);
}

void CTalvex::log(const QString& line) const {
    m_owner.Log().WriteLog(line);
}

// Resets the object for one bank. An unknown key leaves bank number 0, an empty host and the
// general settings key, and no registry values are read. With DORN the number is 3, and the
// settings key ends in \dorn.
void CTalvex::Init(const QString& vstrInstituteKey) {
    QString settingsKey;
    QString prefix = QStringLiteral("ovxtalvex_");
    m_bankNumber = 0;
    m_hostName.clear();
    m_settingsKey = QStringLiteral("SOFTWARE\\vandel\\orvexa");
    for (const Institute& institute : kInstitutes)
        if (vstrInstituteKey == QLatin1String(institute.key)) {
            m_bankNumber = institute.bank;
            settingsKey = QString::fromLatin1(institute.settings);
            prefix = QString::fromLatin1(institute.prefix);
            m_hostName = QString::fromLatin1(institute.host);
        }
    // Milliseconds between two looks at the progress window's abort flag in WaitForReply. A
    // positive Delay in the registry replaces it; zero or a negative value is ignored because the
    // timer needs a real interval.
    m_delay = 500;
    m_settingsKey += settingsKey;
    if (!settingsKey.isEmpty()) {
        clsRegistry registry;
        if (registry.RegOpen(HKEY_LOCAL_MACHINE,
                             QStringLiteral("SOFTWARE\\vandel\\orvexa") + settingsKey)) {
            QString value;
            if (registry.GetString(QStringLiteral("Fully Qualified Domain Name"), value))
                m_hostName = value;
            qint32 delay = 0;
            if (registry.GetLong(QStringLiteral("Delay"), delay) && delay > 0)
                m_delay = delay;
            // The test setting changes just the bank number and the file prefix; the host and
            // delay read above stay in force. Case and surrounding blanks do not matter, so " yes
            // " counts too.
            if (registry.GetString(QStringLiteral("Test"), value) &&
                value.trimmed().toUpper() == QStringLiteral("YES")) {
                m_bankNumber = 99999;
                prefix = QStringLiteral("ovxtalvex_");
            }
        }
    }
    m_userDataFile = GetUserDataFile(prefix);
    m_userData.Initialize(m_userDataFile, {QStringLiteral("UserId")});
    // Passwords entered for an earlier bank must not go to the one chosen now.
    m_password.clear();
    m_supplementPassword.clear();
    m_keepSession = true;
}

// Builds a file name per client, so that clients sharing a bank keep separate user ids. Without a
// database or a matching client record the result is an empty string.
QString CTalvex::GetUserDataFile(const QString& prefix) const {
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    if (!db ||
        !db->OpenRecordset(rs,
                           QStringLiteral("SELECT CLI_Id, CLI_Name FROM Clients WHERE CLI_Id=") +
                               QString::number(m_owner.ClientId()),
                           4) ||
        !rs || rs->IsEOF())
        return QString();
    // For prefix ovxtlvx_DORN_, client 7 and name Muster, the path ends in
    // /UserData/ovxtlvx_DORN_7Muster.data.
    return m_owner.AppPath() + QStringLiteral("/UserData/") + prefix +
           rs->Value(QStringLiteral("CLI_Id")).toString() +
           rs->Value(QStringLiteral("CLI_Name")).toString() + QStringLiteral(".data");
}

// Finds the payment file of an order and keeps its name for ExecutePaymentUpload. The joins give a
// row per payment, all of the same order, so the first row is enough. If the query cannot be
// opened, m_fileName stays as it was.
void CTalvex::InitPaymentUpload(qint32 vlngOrderid) {
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    if (!db || !db->OpenRecordset(
                   rs,
                   QStringLiteral(
                       "SELECT ORD_FileName FROM Banks INNER JOIN (Debitors INNER JOIN ((Orders "
                       "INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN "
                       "Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Debitors.DEB_Id "
                       "= Payments.PAY_DebitorId) ON Banks.BNK_Id = Debitors.DEB_BankId WHERE "
                       "ORD_ID=") +
                       QString::number(vlngOrderid) + u';',
                   2))
        return;
    // An order without matching payments gives no row and ends in an exception, before any
    // dialogue with the bank starts.
    if (!rs || rs->IsEOF())
        throw std::runtime_error("the order has no payment file");
    m_fileName = rs->Value(QStringLiteral("ORD_FileName")).toString();
}

// The file name is an output: the login dialog can set m_fileName during RunSession, and the
// caller receives it whatever the result is.
qint32 CTalvex::ExecuteESRDownload(QString& rstrFilename) {
    log(QStringLiteral("Execute ESR download"));
    // Operation codes are 0 for upload, 1 for ESR download and 2 for balances. They choose the
    // state after the login, the kind of outcome and what the login dialog is given.
    m_operation = 1;
    const qint32 result = RunSession();
    rstrFilename = m_fileName;
    return result;
}

qint32 CTalvex::ExecutePaymentUpload() {
    log(QStringLiteral("Execute payment transmission"));
    m_operation = 0;
    // Read whole before the login, through the one open of a regular file: a FIFO or a device
    // is refused at once, and what is sent is what was read here.
    if (const QString why =
            OrderFile::Read(m_fileName, m_fileContent, [this](int16_t n) { return text(n); });
        !why.isEmpty()) {
        log(QStringLiteral("Payment file refused: ") + m_fileName);
        // RunSession is not reached on this path, so the outcome has to be reset and shown here.
        m_outcome->Reset(TransferOutcome::Transfer::Upload);
        m_outcome->Failed(TransferOutcome::Rank::NothingSent, why);
        m_outcome->Show(QStringLiteral("orvexa"));
        return 2;
    }
    return RunSession();
}

// Updates the balances in the caller's recordset, which must hold at least one account. The
// recordset is kept in m_accounts, and ParseAccountTotals walks it again when the reply arrives.
qint32 CTalvex::ExecuteAccountTotals(std::shared_ptr<JetRecordset>& rrecAccounts) {
    log(QStringLiteral("Execute get account totals"));
    if (!rrecAccounts)
        throw std::runtime_error("no accounts");
    // Both ends at once mean an empty recordset, on which MoveFirst would have no record to go to.
    if (rrecAccounts->IsBOF() && rrecAccounts->IsEOF())
        throw std::runtime_error("no accounts");
    rrecAccounts->MoveFirst();
    QStringList numbers;
    while (!rrecAccounts->IsEOF()) {
        numbers << rrecAccounts->Value(QStringLiteral("USD_AccountNr")).toString();
        rrecAccounts->MoveNext();
    }
    // There is no file here, so the file name member carries the account list, such as "111, 222",
    // to the login dialog and the success message.
    m_fileName = numbers.join(QStringLiteral(", "));
    m_accounts = rrecAccounts;
    m_operation = 2;
    return RunSession();
}

// Puts the current host in front of a path that starts with a slash. The marker stands before the
// path, so the first match is the host's place, and 8 is the marker's length.
QString CTalvex::ExpandURL(const QString& path) const {
    QString url = QStringLiteral("https://$@FQDN@$") + path;
    const qsizetype at = url.indexOf(QStringLiteral("$@FQDN@$"));
    return url.replace(at, 8, m_hostName);
}

// Translates the host program's language id into the code sent as lang with the security check and
// the login. Ids not listed get 3667.
int CTalvex::GetLanguageCode() const {
    switch (m_owner.LanguageId()) {
    case 12:
        return 3668;
    case 16:
        return 3669;
    case 9:
        return 3670;
    default:
        return 3667;
    }
}

bool CTalvex::Connect() {
    return DialUpConnect::Connect([this](const QString& line) { log(line); });
}

// Starts a request and returns without waiting for its reply; 0 means it was started. A start
// failure is recorded in m_outcome here, so callers in RunSession just have to stop on a value
// other than 0.
qint32 CTalvex::Send(const QString& label, const QString& path, const QString& operation,
                     const QString& data, const QString& header) {
    // The reply flags belong to one request. A completed earlier reply would otherwise make a
    // connection that closes too early look like a normal end.
    m_replyComplete = false;
    m_replyEnded = false;
    // Every reply is kept as its bytes too: the status is read from what a page says however
    // its head labels it, and the ESR file is saved as the bank sent it.
    mobjWEB->setKeepBytes(true);
    const qint32 result = mobjWEB->Navigate(ExpandURL(path), operation, data, kHeader + header);
    log(label + QString::number(result));
    // A request that could not even start (no address set) ends the dialogue; the user
    // learns why and where to mend it.
    // A request that could not start sent nothing; the logout's words go below the outcome.
    const QString own = result != 0 ? ConnectionErrorText(result) : QString();
    if (result != 0) {
        // A failed logout must not turn a finished transfer into a failure, so it is added as a
        // later step. The number stands in when there is no text of our own for the error.
        if (m_state == Logout)
            m_outcome->LaterStepFailed(own.isEmpty() ? QString::number(result) : own);
        else
            m_outcome->Failed(TransferOutcome::Rank::NothingSent, own);
    }
    return result;
}

// Turns a connection error into advice for the user, naming the host or the settings key where
// that helps. CWEB also calls it through setErrorText for its own messages.
QString CTalvex::ConnectionErrorText(qint32 number) const {
    switch (ConnectionError::kindOf(number)) {
    case ConnectionError::Kind::Address:
        // Both values go in with one arg call, so a percent sign in the host name is not taken for
        // the second marker.
        return text(20001).arg(m_hostName.isEmpty() ? QStringLiteral("-") : m_hostName,
                               m_settingsKey);
    case ConnectionError::Kind::InvalidAddress:
        return text(20031).arg(m_hostName, m_settingsKey);
    case ConnectionError::Kind::Interrupted:
        return text(20011).arg(number);
    case ConnectionError::Kind::Certificate:
        return text(20021).arg(QString::number(number), m_settingsKey);
    case ConnectionError::Kind::Other:
        break;
    }
    // An empty text tells the caller that there is no special wording for this number.
    return QString();
}

// First request of a session, sent before any credentials. HandleReply moves on to Login only when
// the page's status is 0.
qint32 CTalvex::CheckSecurity() {
    return Send(QStringLiteral("CheckSecurity #"), QStringLiteral("/net-bin/author.net"),
                QStringLiteral("POST"),
                QStringLiteral("mode=99&lang=%1&bank=%2").arg(GetLanguageCode()).arg(m_bankNumber));
}

qint32 CTalvex::SendLogin() {
    // The numbers are filled in first and the encoded fields are joined on afterwards. Escapes
    // such as %25 would look like place markers to a later QString::arg call and be replaced.
    const QString body = QStringLiteral("lang=%1&bank=%2&mode=0&mailck=0&UserID=")
                             .arg(GetLanguageCode())
                             .arg(m_bankNumber) +
                         mobjWEB->URLEncode(m_userId) + QStringLiteral("&PassWord=") +
                         mobjWEB->URLEncode(m_password) + QStringLiteral("&Addition=") +
                         mobjWEB->URLEncode(m_supplementPassword);
    return Send(QStringLiteral("Login #"), QStringLiteral("/net-bin/author.net"),
                QStringLiteral("POST"), body);
}

qint32 CTalvex::SendLogout() {
    return Send(QStringLiteral("Logout #"), QStringLiteral("/net-bin/exit.net"),
                QStringLiteral("GET"), QString());
}

// Packs the bytes read before the login into a multipart form. Returns -2 if the form cannot be
// built; no request was started then, so Send has recorded nothing and RunSession adds the failure
// itself.
qint32 CTalvex::SendUpload() {
    // One character per byte, as the client sends it back.
    const QString content = AnsiText::decode(m_fileContent);
    CMultipart_FormData form;
    try {
        form.Add(QStringLiteral("ZV_file"), content, m_fileName);
    } catch (const std::exception&) {
        return -2;
    }
    if (form.Encode() != 0)
        return -2;
    // The boundary in the header must be the one Encode used in the body, or the server cannot
    // find the parts. The closing CRLF ends the header line.
    return Send(QStringLiteral("Upload #"), QStringLiteral("/net-bin/upload.net"),
                QStringLiteral("POST"), form.Data(),
                QStringLiteral("Content-Type: multipart/form-data; boundary=") + form.Boundary() +
                    QStringLiteral("\r\n"));
}

qint32 CTalvex::DownloadESR() {
    return Send(QStringLiteral("ESR download #"), QStringLiteral("/net-bin/besr.v11"),
                QStringLiteral("POST"),
                QStringLiteral("datum_bis=") + m_esrDate.toString(QStringLiteral("yyyyMMdd")) +
                    QStringLiteral("&mode=2"));
}

qint32 CTalvex::RequestAccountTotals() {
    return Send(QStringLiteral("Get account totals #"), QStringLiteral("/net-bin/ktoausw.net"),
                QStringLiteral("GET"), QString());
}

// Runs the dialogue from login to logout and returns the dialog's code if the user leaves the
// login, otherwise the result drawn from m_outcome. A break inside the switch ends just the step;
// m_continue and wait decide whether the loop waits, goes straight on or stops.
qint32 CTalvex::RunSession() {
    std::unique_ptr<FProgress> progress(new FProgress([this] { return text(24); }));
    m_progress = progress.get();
    m_continue = true;
    m_errorText.clear();
    m_controlIndex = 0;
    qint32 result = 10;
    bool firstPass = true;
    m_loginSent = false;
    m_uploadSent = false;
    m_partly = false;
    m_noCredits = false;
    m_resultText.clear();
    m_uploadReading.reset();
    m_outcome->Reset(m_operation == 1   ? TransferOutcome::Transfer::ESRDownload
                     : m_operation == 2 ? TransferOutcome::Transfer::Balances
                                        : TransferOutcome::Transfer::Upload);
    bool aborted = false;
    m_state = Authorisation;
    try {
        while (m_continue) {
            // Cleared by steps that send nothing and merely pass on to another state; waiting
            // there would be for a reply that never comes.
            bool wait = true;
            switch (m_state) {
            case Authorisation: {
                log(QStringLiteral("State Authorisation"));
                m_progress->Display(false);
                log(QStringLiteral("Show Login"));
                qint32 dialog = 2;
                {
                    FOrvexa login(
                        FOrvexa::Variant::Talvex, [this](int16_t n) { return text(n); },
                        m_owner.AppPath());
                    dialog =
                        login.Execute(m_operation, m_fileName, m_esrDate, m_userId, &m_userData,
                                      m_password, m_supplementPassword, m_keepSession, m_bankNumber,
                                      m_errorText, m_controlIndex);
                }
                m_controlIndex = 0;
                // A value other than 1 ends the session before anything more is sent and becomes
                // the result, as long as no outcome was recorded.
                if (dialog != 1) {
                    result = dialog;
                    m_continue = false;
                    break;
                }
                result = 10;
                m_userData.Add({m_userId});
                if (const QString why = m_userData.Save(); !why.isEmpty())
                    log(why);
                m_progress->Reset();
                m_progress->Display(true);
                m_progress->Status(text(85));
                // After a refused login the dialog comes up again, but the connection and the
                // security check are already done, so the new credentials go straight to Login.
                if (!firstPass) {
                    m_state = Login;
                    wait = false;
                    break;
                }
                if (!Connect()) {
                    m_continue = false;
                    break;
                }
                // The client is created once and kept for later sessions of this object.
                // Connecting the signal a second time would handle each state change twice.
                if (!mobjWEB) {
                    mobjWEB = std::make_unique<CWEB>();
                    connect(mobjWEB.get(), &CWEB::StateChanged, this,
                            [this](qint16 state) { mobjWEB_StateChanged(state); });
                    mobjWEB->setErrorText(
                        [this](qint32 number) { return ConnectionErrorText(number); });
                    // Its failures are told with the outcome, in order.
                    mobjWEB->setCallerTellsErrors(true);
                }
                m_continue = CheckSecurity() == 0;
                firstPass = false;
                break;
            }
            case Login:
                log(QStringLiteral("State Login"));
                // m_loginSent is set as soon as the request is under way, not when it is accepted:
                // the bank may have opened a session even if its reply never arrives.
                m_continue = SendLogin() == 0;
                if (m_continue)
                    m_loginSent = true;
                break;
            case Upload:
                log(QStringLiteral("State Upload"));
                m_progress->Message(text(99), 255, false);
                m_progress->Status(text(107));
                m_continue = SendUpload() == 0;
                m_uploadSent = m_continue;
                if (!m_uploadSent && !m_outcome->HasOutcome()) // the form could not be built
                    m_outcome->Failed(TransferOutcome::Rank::NothingSent);
                aborted = !m_continue; // logged in: the session is closed below
                break;
            case ESRDownload:
                log(QStringLiteral("State ESR download"));
                m_progress->Message(text(99), 255, false);
                m_progress->Status(text(88));
                m_continue = DownloadESR() == 0;
                aborted = !m_continue; // logged in: the session is closed below
                break;
            case AccountTotals:
                log(QStringLiteral("State update account totals"));
                m_progress->Message(text(99), 255, false);
                m_progress->Status(text(106));
                m_continue = RequestAccountTotals() == 0;
                aborted = !m_continue; // logged in: the session is closed below
                break;
            case DisplayResult:
                log(QStringLiteral("State DisplayResult"));
                // Told after the logout, with whatever it says below.
                if (m_uploadReading)
                    TalvexReply::TellUpload(*m_outcome, *m_uploadReading, m_fileName);
                else if (m_partly)
                    m_outcome->PartlySucceeded(m_resultText);
                else
                    m_outcome->Succeeded(m_fileName, m_resultText);
                result = 1;
                // Set directly, without a request, so the next pass sends the logout while the
                // outcome waits to be shown.
                m_state = Logout;
                wait = false;
                break;
            case Logout:
                log(QStringLiteral("State Logout"));
                m_progress->Reset();
                m_progress->Status(text(93));
                m_progress->Display(true);
                m_continue = SendLogout() == 0;
                break;
            default: // Error
                if (m_errorText.isEmpty())
                    log(QStringLiteral("State Error: Host Error"));
                else
                    log(QStringLiteral("State Error") + m_errorText);
                // The order goes from the most specific knowledge to the least: an HTTP status
                // answering an upload, the bank's own reading of the file, no credits to fetch,
                // then a plain failure with its rank.
                if (m_errorStatus > 0)
                    m_outcome->UploadAnswered(m_errorStatus, m_errorWhere, m_errorText);
                else if (m_uploadReading)
                    TalvexReply::TellUpload(*m_outcome, *m_uploadReading, m_fileName);
                else if (m_noCredits)
                    m_outcome->NothingToDownload(m_errorText);
                else
                    m_outcome->Failed(m_errorRank, m_errorText);
                // LogoutAfterAbort leaves m_state at Logout, which keeps the check after the loop
                // from logging out a second time.
                if (m_loginSent)
                    LogoutAfterAbort();
                m_continue = false;
                break;
            }
            if (m_continue && wait) {
                // Cleared before the wait because the reply handler fills it: text 91 for a
                // refused login is set during the wait and read by the next login dialog.
                m_errorText.clear();
                // The handler may change m_state during the wait, so the state that sent the
                // request is remembered here.
                const qint32 waitedIn = m_state;
                WaitForReply();
                // m_continue also turns false when the logout has been answered; the abort flag
                // tells a cancel by the user from that normal end.
                if (!m_continue && m_progress->Abort()) {
                    aborted = true;
                    // An upload cancelled after it was sent may still have reached the bank.
                    if (waitedIn != Logout && waitedIn != DisplayResult)
                        m_outcome->Cancelled(waitedIn == Upload && m_uploadSent);
                }
            }
        }
    } catch (...) {
        // An error that ends the dialogue (a payment file that cannot be read) still closes
        // the bank's session before it reaches the caller.
        if (m_loginSent && m_state != Logout)
            LogoutAfterAbort();
        // The window is destroyed as the exception leaves this method, so the member must not keep
        // pointing to it.
        m_progress = nullptr;
        throw;
    }
    // Without a logout the bank would keep the session open after an abort.
    if (aborted && m_loginSent && m_state != Logout)
        LogoutAfterAbort();
    // The progress window goes away first, so that it does not stand beside or over the outcome
    // message.
    m_progress->Display(false);
    m_progress = nullptr;
    progress.reset();
    // What the user hears and the result come from every step's outcome, the worst first.
    if (!m_outcome->HasOutcome())
        return result;
    log(QStringLiteral("State Result ") + m_outcome->Message());
    m_outcome->Show(QStringLiteral("orvexa"));
    return m_outcome->Result(10);
}

// Blocks the caller but keeps events running, so the client's signals and the abort button still
// work. It ends when mobjWEB_StateChanged quits m_waitLoop or when the timer sees an abort.
void CTalvex::WaitForReply() {
    m_replyEnded = false;
    QEventLoop loop;
    m_waitLoop = &loop;
    QTimer poll;
    poll.setInterval(m_delay);
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (m_progress && m_progress->Abort() && m_progress->isVisible()) {
            m_replyEnded = true;
            // Tells RunSession to leave its loop. The request itself is still running and is
            // dropped in LogoutAfterAbort if a login was sent.
            m_continue = false;
            loop.quit();
        }
    });
    poll.start();
    if (!m_replyEnded)
        loop.exec();
    m_waitLoop = nullptr;
}

// Sends the logout with its own event loop and a limit of 5000 ms, since RunSession's loop is over
// or about to end. Whatever goes wrong is added below the outcome already recorded.
void CTalvex::LogoutAfterAbort() {
    // The bank ties its session to the cookies of this client: the logout goes through it,
    // after the request still running (an aborted upload) has been dropped.
    if (!mobjWEB)
        return;
    mobjWEB->Cancel();
    QEventLoop loop;
    const QMetaObject::Connection ended =
        connect(mobjWEB.get(), &CWEB::StateChanged, &loop, [&loop](qint16 state) {
            if (state >= 10)
                loop.quit();
        });
    // Must be set before sending: Send and mobjWEB_StateChanged both look at m_state to treat a
    // failure as one of the logout and not of the transfer.
    m_state = Logout;
    bool done = false;
    // The flag is needed beside the quit above, because a quit that comes before exec has no
    // effect. A reply arriving while SendLogout still runs is thus seen, and the loop is not
    // entered for the full five seconds.
    const QMetaObject::Connection finished = connect(mobjWEB.get(), &CWEB::StateChanged, &loop,
                                                     [&done](qint16 state) { done = state >= 10; });
    if (SendLogout() == 0) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!done)
            loop.exec();
        if (!done)
            m_outcome->LaterStepFailed(ConnectionErrorText(12002));
    }
    // Both handlers refer to locals of this method and must not run after it returns.
    disconnect(ended);
    disconnect(finished);
    if (mobjWEB)
        mobjWEB->Cancel();
}

// Moves the machine to Error and stores what that step will tell. It resets the flags for missing
// credits and the upload reading, so a caller that wants one of them has to set it after this
// call.
void CTalvex::setError(TransferOutcome::Rank rank, const QString& said, int uploadStatus,
                       const QString& where) {
    m_state = Error;
    m_noCredits = false;
    m_errorRank = rank;
    // The text passed in may be m_errorText itself, as after ParseAccountTotals, so it must not be
    // cleared before this assignment.
    m_errorText = said;
    m_errorStatus = uploadStatus;
    m_errorWhere = where;
    m_uploadReading.reset();
}

// Rates a failure by the request under way. It has to be asked before setError changes m_state;
// used as an argument of setError it is evaluated in time.
TransferOutcome::Rank CTalvex::InFlightRank() const {
    switch (m_state) {
    case Upload:
        // The file was sent: without the bank's page that says otherwise it may have arrived.
        return TransferOutcome::Rank::MayHaveArrived;
    case ESRDownload:
    case AccountTotals:
        return TransferOutcome::Rank::Refused;
    default:
        return TransferOutcome::Rank::NothingSent;
    }
}

qint32 CTalvex::GetServerStatus(const QString& body) {
    return TalvexReply::ServerStatus(body);
}

// Receives the client's progress. States below 10 are ignored; 10 is a closed connection, 11 an
// error and 12 a reply that has arrived. Whatever the branch, the waiting loop is released at the
// end.
void CTalvex::mobjWEB_StateChanged(qint16 State) {
    if (State < 10)
        return;
    if (m_state == Logout) {
        // The logout is the last step, so any final state ends RunSession's loop, whether it
        // worked or not.
        m_continue = false;
        // The outcome stays; the logout's failure is told below it.
        if (State == 10 && !m_replyComplete)
            m_outcome->LaterStepFailed(ConnectionErrorText(12030));
        else if (State == 11)
            m_outcome->LaterStepFailed(mobjWEB->ErrorMessage());
        else if (State == 12 && mobjWEB->StatusCode() != QStringLiteral("200"))
            m_outcome->LaterStepFailed(QStringLiteral("HTTP Error ") + mobjWEB->StatusCode() +
                                       u' ' + mobjWEB->StatusInfo());
        m_replyComplete = m_replyComplete || State == 12;
    } else if (m_state == DisplayResult || m_state == Error) {
        // only ends the wait
    } else if (State == 10) {
        // A close after a complete reply is normal and must not overwrite the state HandleReply
        // has already chosen.
        if (!m_replyComplete) {
            // The server went before its reply was whole: said in the user's language, with
            // what to do about a file that may have arrived.
            setError(InFlightRank(), ConnectionErrorText(12030));
        }
    } else if (State == 11) {
        // A request that never reached the server sent nothing, an upload included.
        setError(ConnectionError::nothingSent(mobjWEB->ResponseCode())
                     ? TransferOutcome::Rank::NothingSent
                     : InFlightRank(),
                 mobjWEB->ErrorMessage());
    } else if (State == 12) {
        const QString status = mobjWEB->StatusCode();
        // Pages are read for the bank's own status only when HTTP says 200. For an upload the HTTP
        // number and the Location header are kept, so the Error step can judge them through
        // UploadAnswered.
        if (status != QStringLiteral("200")) {
            const QString said = QStringLiteral("HTTP Error ") + status + u' ' +
                                 mobjWEB->StatusInfo() + QStringLiteral("\r\n") + mobjWEB->Data();
            // An upload answered otherwise than by the bank's page: the status tells what
            // became of the file.
            if (m_state == Upload)
                setError(InFlightRank(), said, status.toInt(),
                         mobjWEB->GetHeader(QStringLiteral("Location")));
            else
                setError(InFlightRank(), said);
        } else {
            m_replyComplete = true;
            HandleReply();
        }
    }
    m_replyEnded = true;
    if (m_waitLoop)
        m_waitLoop->quit();
}

// Reads the bank's status from the page and picks the next state. The same number means different
// things in different states, so it is judged per state, and what is left goes to common.
void CTalvex::HandleReply() {
    const TalvexReply::Page page = TalvexReply::ReadPage(mobjWEB->ReplyBytes(), mobjWEB->Data());
    const QString& body = page.text;
    m_serverStatus = page.status;
    const qint32 status = m_serverStatus;
    auto fail = [this](const QString& message) { setError(InFlightRank(), message); };
    // Handles statuses a state does not know: 99999 and negative values show the page's beginning,
    // others just their number. A status of 7 at the login, for example, gives text 103 with "7".
    auto common = [&]() {
        // The bank's page by its beginning: a box cannot show megabytes.
        const QString page = PageReadings::Excerpt(body, text(kPageCut));
        if (status == 99999)
            fail(text(89, page));
        else if (status < 0)
            fail(text(105, page));
        else
            fail(text(103, QString::number(status)));
    };
    switch (m_state) {
    case Authorisation:
        if (status == 0)
            m_state = Login;
        else if (status == 1)
            fail(text(92));
        else
            common();
        break;
    case Login:
        if (status == 0) {
            // Here the three operations part: 0 goes to Upload, 1 to ESRDownload, anything else to
            // AccountTotals.
            m_state = m_operation == 0 ? Upload : m_operation == 1 ? ESRDownload : AccountTotals;
        } else if (status == 1) {
            // A refused login is not an error: the machine goes back to the dialog with text 91
            // and empty fields, and the user can try as often as needed.
            m_state = Authorisation;
            m_errorText = text(91);
            m_userId.clear();
            m_password.clear();
            m_supplementPassword.clear();
        } else {
            common();
        }
        break;
    case Upload:
        // These values are not sets of bits and must be sorted out before ReadUpload takes the
        // status apart.
        if (status == 99999 || status < 0) {
            common();
        } else {
            // Read from all the bits together: where they disagree, the worst that may have
            // happened to the payments is told.
            const TalvexReply::UploadReading reading =
                TalvexReply::ReadUpload(status, [this](int16_t n) { return text(n); });
            if (reading.rank == TransferOutcome::Rank::Success) {
                m_state = DisplayResult;
                m_resultText = reading.said;
            } else {
                setError(reading.rank, reading.said);
            }
            // Assigned last, because setError in the branch above resets it. DisplayResult and
            // Error both tell the upload from this reading.
            m_uploadReading = reading;
        }
        break;
    case ESRDownload:
        // Here a negative status is the good case: credit data carries no status, so a page
        // without one is tried as the file itself. A number means the bank sent a message instead.
        if (status < 0) {
            // Saved as the bank sent its bytes, whatever charset its head names, and only when
            // they are credit data: a page without a status leaves an earlier file as it was.
            if (const QString why = CreditData::Save(m_fileName, mobjWEB->ReplyBytes(),
                                                     [this](int16_t n) { return text(n); });
                !why.isEmpty()) {
                fail(why);
                break;
            }
            m_state = DisplayResult;
        } else if (status == 1) {
            fail(text(96));
            // Set after fail, which clears it. The Error step then reports that there was nothing
            // to download instead of a failure.
            m_noCredits = true;
        } else if (status == 2) {
            fail(text(95));
        } else {
            common();
        }
        break;
    case AccountTotals:
        if (status == 0) {
            switch (ParseAccountTotals(body)) {
            case 1:
                m_state = DisplayResult;
                break;
            // Some balances were stored and some were not. This counts as a result, with the
            // problem text kept for DisplayResult.
            case 11:
                m_state = DisplayResult;
                m_partly = true;
                m_resultText = m_errorText;
                break;
            default:
                setError(InFlightRank(), m_errorText);
            }
        } else if (status == 1) {
            fail(text(94) + QStringLiteral("\r\n"));
        } else {
            common();
        }
        break;
    default:
        break;
    }
}

// Looks up each requested account in the page and stores its balance and date. Returns 1 if all
// went well, 11 if at least one was stored despite a problem, and 10 if none was. With three
// accounts and one missing from the page, two are updated and the result is 11.
qint32 CTalvex::ParseAccountTotals(const QString& body) {
    m_errorText.clear();
    bool updated = false;
    m_accounts->MoveFirst();
    while (!m_accounts->IsEOF()) {
        const QString account = m_accounts->Value(QStringLiteral("USD_AccountNr")).toString();
        Currency amount;
        QDate date;
        TalvexReply::Row row = TalvexReply::ReadAccount(body, account, amount, date);
        if (row == TalvexReply::Row::Found) {
            try {
                m_accounts->Edit();
                m_accounts->SetValue(QStringLiteral("USD_Saldo"), Variant(amount));
                m_accounts->SetValue(QStringLiteral("USD_SaldoDateTime"),
                                     Variant::makeDate(date.year(), date.month(), date.day()));
                m_accounts->Update();
                updated = true;
            } catch (const std::exception&) {
                // Drops the half-made edit before moving to the next record. The account then
                // counts as malformed, and the remaining ones are still tried.
                m_accounts->CancelUpdate();
                row = TalvexReply::Row::Malformed;
            }
        }
        // Each problem overwrites the one before, so the user is told about the last account that
        // failed.
        if (row == TalvexReply::Row::Missing)
            m_errorText = text(57, account);
        else if (row == TalvexReply::Row::Malformed)
            m_errorText = text(58, account) + QStringLiteral("\r\n\r\n") + body;
        m_accounts->MoveNext();
    }
    // The text doubles as the error flag, which is why it is cleared at the start of this method.
    if (m_errorText.isEmpty())
        return 1;
    return updated ? 11 : 10;
}
