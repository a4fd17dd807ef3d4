/*
 * Carries out one transfer with the bank through a separately loaded component: uploading a
 * payment file, downloading credit files or refreshing account balances. Init runs first, and
 * InitPaymentUpload must name the file before ExecutePaymentUpload. Each Execute method stores its
 * operation number and inputs in members and, unless its own checks stop it, enters RunSession,
 * which asks for the login, creates the component, logs in, dispatches on the operation and logs
 * out. Helpers below RunSession leave their findings in m_errorText, m_downloaded and m_noCredits,
 * from which RunSession builds the single closing report. The static functions at the end
 * translate between the bank's formats and the program's.
 */
#include "CXRB.h"

#include "ComRuntime.h"
#include "CorvexaBase.h"
#include "CreditData.h"
#include "Currency.h"
#include "DialUpConnect.h"
#include "FOrvexa.h"
#include "FProgress.h"
#include "FSuccess.h"
#include "JetRecordset.h"
#include "MProfile.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "OrderFile.h"
#include "TransferOutcome.h"
#include "Variant.h"
#include "clsDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <dlfcn.h>
#include <stdexcept>

namespace {

// Marks where the bank's own words begin inside a component description; officialPart cuts
// everything up to and including it.
const QString kOfficial = QStringLiteral("Official Message:");

// The folder this plug-in was loaded from.
QString ownFolder() {
    // dladdr finds the shared object containing this very function, so the answer is the plug-in's
    // file and not the host program's. canonicalPath then resolves symbolic links, and an empty
    // string means the lookup failed.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ownFolder), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

} // namespace

// Keeps a reference to the owner, which must outlive this object: texts, log, database and
// language are all read through it.
CXRB::CXRB(CorvexaBase& owner) : m_owner(owner) {}

CXRB::~CXRB() {
    // The component object goes first because its destructor's code lives in the library; closing
    // the library before that would leave the destructor call jumping into unmapped code.
    m_link.reset();
    if (m_library)
        dlclose(m_library);
}

QString CXRB::text(int16_t n) const {
    return m_owner.GetResText(n);
}

void CXRB::log(const QString& line) const {
    m_owner.Log().WriteLog(line);
}

void CXRB::message(const QString& prompt, int icon) const {
    MQLGlobal::ShowMessage(QStringLiteral("orvexa"), prompt, icon, MQLGlobal::vbOKOnly);
}

// Drops the credentials of an earlier use and picks the file with the remembered contracts for the
// current client. Client 7 named Muster gets /UserData/ovxXRB_7Muster.data under the application
// path. Without a database or a client row, the name stays empty.
void CXRB::Init(const QString&) {
    m_password.clear();
    m_scratchNumber.clear();
    m_keepSession = false;
    QString file;
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    if (db &&
        db->OpenRecordset(rs,
                          QStringLiteral("SELECT CLI_Id, CLI_Name FROM Clients WHERE CLI_Id=") +
                              QString::number(m_owner.ClientId()),
                          4) &&
        rs && !rs->IsEOF())
        file = m_owner.AppPath() + QStringLiteral("/UserData/ovxXRB_") +
               rs->Value(QStringLiteral("CLI_Id")).toString() +
               rs->Value(QStringLiteral("CLI_Name")).toString() + QStringLiteral(".data");
    // One field per entry; RunSession adds entries of the same shape, holding just the contract.
    m_userData.Initialize(file, {QStringLiteral("UserId")});
}

// Looks up the payment file of an order and keeps its name in m_operationText, where
// ExecutePaymentUpload reads it. The inner joins repeat the order for each of its payments with
// the same file name, so the first row is enough. An order without payments yields no row and ends
// in the exception.
void CXRB::InitPaymentUpload(qint32 vlngOrderid) {
    clsDatabase* db = m_owner.Database();
    std::shared_ptr<JetRecordset> rs;
    if (!db || !db->OpenRecordset(
                   rs,
                   QStringLiteral(
                       "SELECT ORD_FileName FROM Banks INNER JOIN (Debitors INNER JOIN ((Orders "
                       "INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN "
                       "Payments ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Debitors.DEB_Id "
                       "= Payments.PAY_DebitorId) ON Banks.BNK_Id = Debitors.DEB_BankId WHERE "
                       "ORD_Id=") +
                       QString::number(vlngOrderid),
                   2))
        return;
    if (!rs || rs->IsEOF())
        throw std::runtime_error("the order has no payment file");
    m_operationText = rs->Value(QStringLiteral("ORD_FileName")).toString();
}

// Reads the file named by InitPaymentUpload once into m_content, so that every login attempt of
// the session sends the same bytes even if the file changes on disk meanwhile.
qint32 CXRB::ExecutePaymentUpload() {
    log(QStringLiteral("Execute payment transmission"));
    m_operation = 0;
    // Only a regular file that can be read is handed to the component: reading a FIFO or a
    // device would hold the session until the bank's server gives up. Refused before the login.
    // The bytes read here are the bytes the component sends.
    if (const QString why =
            OrderFile::Read(m_operationText, m_content, [this](int16_t n) { return text(n); });
        !why.isEmpty()) {
        // A refusal ends here with 10, the result RunSession also gives when the component cannot
        // be created. The rank tells the user that nothing left the machine.
        log(QStringLiteral("Payment file refused: ") + m_operationText);
        TransferOutcome outcome([this](int16_t n) { return text(n); });
        outcome.Failed(TransferOutcome::Rank::NothingSent, why);
        outcome.Show(QStringLiteral("orvexa"));
        return 10;
    }
    const qint32 result = RunSession();
    m_content.clear();
    return result;
}

// Downloads credit files for one account and hands back the saved paths joined by commas. The
// target folder is not set here: m_operationText goes through the login window, and
// ReceiveESRFiles then takes it as the folder.
qint32 CXRB::ExecuteESRDownload(const QString& vstrAccount, QString& rstrFilenames) {
    log(QStringLiteral("Execute ESR download"));
    m_operation = 1;
    m_account = vstrAccount;
    const qint32 result = RunSession();
    rstrFilenames = m_downloaded;
    return result;
}

// Refreshes the balances of the given accounts. The recordset is shared with the caller, so
// UpdateAccountTotals edits the caller's rows; a null or empty one is refused with an exception
// before any login.
qint32 CXRB::ExecuteAccountTotals(std::shared_ptr<JetRecordset>& rrecAccounts) {
    log(QStringLiteral("Execute get account totals"));
    m_operation = 2;
    if (!rrecAccounts || (rrecAccounts->IsBOF() && rrecAccounts->IsEOF()))
        throw std::runtime_error("no accounts");
    QStringList numbers;
    // This pass only collects the numbers for display, for example "12-3, 45-6", and leaves the
    // recordset at its end. UpdateAccountTotals therefore moves to the first row again.
    rrecAccounts->MoveFirst();
    while (!rrecAccounts->IsEOF()) {
        numbers << rrecAccounts->Value(QStringLiteral("USD_AccountNr")).toString();
        rrecAccounts->MoveNext();
    }
    m_operationText = numbers.join(QStringLiteral(", "));
    m_accounts = rrecAccounts;
    return RunSession();
}

// Builds the full path of the component from the ini setting, or returns an empty string when the
// setting is not a bare file name. "sub/x.so" and "..\x.so" are both refused; the test for a
// leading dot also catches "..".
QString CXRB::ComponentPath() {
    MProfile::SetIniFile(MProfile::IniFileFor(QStringLiteral("ovx_XRB")));
    const QString name =
        MProfile::GetIniString(QStringLiteral("XRBLink"), QStringLiteral("Library"),
                               QStringLiteral("xrblink_standin.so"))
            .trimmed();
    // Only a library beside the plug-in: a path would load code from anywhere.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return QString();
    return ownFolder() + u'/' + name;
}

// Loads the library and creates the component object in m_link. On failure it returns false with
// m_library and m_link both null, and m_createError and m_createDescription hold what RunSession
// shows.
bool CXRB::CreateComponent() {
    const QString path = ComponentPath();
    m_createError = 429;
    if (path.isEmpty()) {
        m_createDescription = QStringLiteral("The XRBLink library setting is not a file name");
        return false;
    }
    // The bank's component runs inside the program: it passes the checks of every plug-in.
    QString error;
    m_library = ComRuntime::openLibraryFile(path, {ownFolder()}, error);
    if (!m_library) {
        m_createDescription = QStringLiteral("XRBLink cannot be loaded: ") + error;
        return false;
    }
    // A library without this entry point leaves m_link null, because RunSession resets it after
    // each pass. A missing function and an unknown class thus share the error branch below.
    auto create = reinterpret_cast<XRBLinkCreateFunction>(dlsym(m_library, "XRBLinkCreate"));
    if (create)
        m_link.reset(create(XRBLINK_CLASS_ID));
    if (!m_link) {
        m_createDescription =
            QStringLiteral("XRBLink does not serve the class ") + QStringLiteral(XRBLINK_CLASS_ID);
        // Closed at once, so that a later attempt starts from an empty handle and does not lose
        // this one.
        dlclose(m_library);
        m_library = nullptr;
        return false;
    }
    return true;
}

bool CXRB::ConnectNetwork() {
    return DialUpConnect::Connect([this](const QString& line) { log(line); });
}

// Repeats the whole session until there is a reason to stop. Inside the loop 10 stands for a
// failed login and brings the login window back; any other value, or an abort, returns to the
// caller. A component that cannot be created returns 10 directly, since typing the password again
// would not help.
qint32 CXRB::RunSession() {
    for (;;) {
        // A new window for each pass, so an abort from an earlier attempt does not carry over.
        std::unique_ptr<FProgress> progress(new FProgress([this] { return text(24); }));
        m_errorText.clear();
        log(QStringLiteral("State Authorisation"));
        progress->Display(false);
        qint32 result = 2;
        {
            // The inner block destroys the login window before the component starts. Values other
            // than 1 from Execute end the session and go to the caller unchanged.
            FOrvexa login(
                FOrvexa::Variant::XRB, [this](int16_t n) { return text(n); }, m_owner.AppPath());
            log(QStringLiteral("Show Login"));
            result =
                login.Execute(m_operation, m_operationText, m_notification, m_contract, &m_userData,
                              m_password, m_scratchNumber, m_keepSession, m_errorText);
        }
        if (result != 1)
            return result;
        // The contract is remembered before the bank has confirmed it, so it is kept even when the
        // login fails. A file that cannot be saved is merely logged and does not stop the
        // transfer.
        m_userData.Add({m_contract});
        if (const QString why = m_userData.Save(); !why.isEmpty())
            log(why);
        log(QStringLiteral("Initializing XRBLink..."));
        if (!CreateComponent()) {
            TransferOutcome outcome([this](int16_t n) { return text(n); }, transfer());
            outcome.Failed(
                TransferOutcome::Rank::NothingSent,
                QStringLiteral("Error %1: %2").arg(m_createError).arg(m_createDescription));
            outcome.Show(QStringLiteral("orvexa"));
            return 10;
        }
        log(QStringLiteral("XRBLink initialized"));
        // The progress window's abort button, asked by the component while it waits for the
        // bank (login and the operation; the logout that closes the session always runs).
        FProgress* window = progress.get();
        // The callback holds a plain pointer to the progress window, so the component must be gone
        // before the window is. That is why m_link is reset further down before progress.
        m_link->SetAbortCheck([window] { return window->Abort(); });
        // Assumes failure until Login succeeds. If no network connection comes up, the value stays
        // 10 and the loop asks for the login again, unless the user aborted.
        result = 10;
        progress->Reset();
        progress->Display(true);
        progress->Status(text(88));
        if (ConnectNetwork()) {
            if (m_link->Login(m_contract.toStdString(), m_password.toStdString(),
                              m_scratchNumber.toStdString(), LanguageCode(m_owner.LanguageId()),
                              5)) {
                log(QStringLiteral("Login successful"));
                result = 0;
            } else {
                m_errorText = QString::fromStdString(m_link->ErrorDescription());
                log(QStringLiteral("Login failed"));
            }
        }
        if (result == 0) {
            // What the operation and the logout after it say is reported once, at the end, the
            // worst first: a logout that fails never hides a payment that may have arrived, nor
            // the files already saved.
            TransferOutcome outcome([this](int16_t n) { return text(n); }, transfer());
            bool listSaved = false;
            progress->Message(text(102), 255, false);
            switch (m_operation) {
            case 0:
                log(QStringLiteral("State Upload"));
                progress->Status(text(110));
                if (m_link->UploadDTA(m_operationText.toStdString(), m_content.toStdString(),
                                      NotificationCode(m_notification), std::string())) {
                    log(QStringLiteral("UploadDTA successful"));
                    outcome.Succeeded(m_operationText);
                } else {
                    log(QStringLiteral("UploadDTA failed"));
                    // The abort flag is read here, before the progress window is reset for the
                    // logout.
                    UploadFailed(outcome, progress->Abort());
                }
                break;
            case 1:
                log(QStringLiteral("State ESR download"));
                progress->Status(text(91));
                m_noCredits = false;
                // The order of the tests matters: a finished download counts as success even if
                // abort was pressed late, and an abort is reported as such before an empty or
                // failed result is considered. On success m_errorText may still list refused file
                // names, which go along as the additional text.
                if (ReceiveESRFiles()) {
                    listSaved = true;
                    // replace changes its string in place, so it works on a copy; m_downloaded
                    // keeps the plain comma list that ExecuteESRDownload returns.
                    outcome.Succeeded(QString(m_downloaded).replace(u',', QStringLiteral(", ")),
                                      officialPart(m_errorText));
                } else if (progress->Abort()) {
                    outcome.Cancelled(false, officialPart(m_errorText));
                } else if (m_noCredits) {
                    outcome.NothingToDownload(m_errorText);
                } else {
                    outcome.Failed(TransferOutcome::Rank::Refused, officialPart(m_errorText));
                }
                // Already handed to the outcome. If it stayed filled, the block after the session
                // would report it a second time as a failed login.
                m_errorText.clear();
                break;
            case 2: {
                log(QStringLiteral("State update account totals"));
                progress->Status(text(109));
                // 1 means every account got its balance, 11 that some did, and 10 that none did or
                // that an error broke off the update.
                const qint32 totals = UpdateAccountTotals();
                if (totals == 1)
                    outcome.Succeeded(m_operationText);
                else if (totals == 11)
                    outcome.PartlySucceeded(m_errorText);
                else if (progress->Abort())
                    outcome.Cancelled(false, officialPart(m_errorText));
                else
                    outcome.Failed(TransferOutcome::Rank::Refused, officialPart(m_errorText));
                m_errorText.clear();
                break;
            }
            default:
                outcome.Succeeded(QString());
            }
            log(QStringLiteral("State Logout"));
            // Removes the abort callback so that a pending abort cannot stop the logout and leave
            // the session open at the bank.
            m_link->SetAbortCheck({});
            progress->Reset();
            progress->Status(text(96));
            progress->Display(true);
            if (m_link->Logout()) {
                log(QStringLiteral("Logout successful"));
            } else {
                log(QStringLiteral("Logout failed"));
                // Must be fetched while m_link still exists, since the description comes from the
                // component.
                outcome.LaterStepFailed(componentError());
            }
            progress->Display(false);
            if (listSaved) {
                FSuccess success([this](int16_t n) { return text(n); });
                // Another copy, turned into one path per line for the list: "a,b" becomes two
                // lines, each with its line end.
                QString lines = m_downloaded;
                success.Execute(lines.replace(u',', QStringLiteral("\r\n")) +
                                QStringLiteral("\r\n"));
            }
            log(QStringLiteral("State Result ") + outcome.Message());
            // The success window lists the saved files; a box only when there is more to say.
            if (!listSaved || !outcome.PlainSuccess())
                outcome.Show(QStringLiteral("orvexa"));
            // A failed operation after a good login ends with 0: the login window does not
            // come again. The balances' result is 1 whatever became of them; the message tells.
            result = m_operation == 2 ? 1 : outcome.Result(0);
        }
        // Same order as in the destructor: object first, library second. Both are released in
        // every pass that got this far, so the next login attempt creates a new component.
        m_link.reset();
        if (m_library) {
            dlclose(m_library);
            m_library = nullptr;
        }
        // An abort ends the session; the login window does not come again.
        const bool aborted = progress->Abort();
        // The operations clear m_errorText or never fill it, so after a good login this block has
        // nothing left to report.
        if (!m_errorText.isEmpty()) {
            log(QStringLiteral("State Error") + m_errorText);
            progress->Display(false);
            if (aborted) {
                TransferOutcome outcome([this](int16_t n) { return text(n); }, transfer());
                outcome.Cancelled(false, officialPart(m_errorText));
                outcome.Show(QStringLiteral("orvexa"));
            } else {
                // The login failed: why, before the login window comes again.
                message(officialPart(m_errorText), MQLGlobal::vbCritical);
            }
        }
        progress.reset();
        if (result != 10 || aborted)
            return result;
    }
}

// Tells the outcome which kind of transfer its wording is about. Operation 0 and unlisted numbers
// count as uploads.
TransferOutcome::Transfer CXRB::transfer() const {
    switch (m_operation) {
    case 1:
        return TransferOutcome::Transfer::ESRDownload;
    case 2:
        return TransferOutcome::Transfer::Balances;
    default:
        return TransferOutcome::Transfer::Upload;
    }
}

// Sorts a failed upload by the component's last status: above 0 the bank answered, 0 means sent
// without an answer, below 0 nothing was sent. An abort comes first but keeps the distinction:
// with status 0 the cancellation is told that the payment may have arrived, with -1 that it did
// not go out.
void CXRB::UploadFailed(TransferOutcome& outcome, bool aborted) const {
    // What became of the request decides: the bank's answer, none (it may have reached the
    // bank), or nothing sent. The component's description follows the outcome's words.
    const int status = m_link->LastStatus();
    const QString said = componentError();
    if (aborted)
        outcome.Cancelled(status >= 0, said);
    else if (status > 0)
        outcome.UploadAnswered(status, QString::fromStdString(m_link->LastLocation()), said);
    else
        outcome.Failed(status == 0 ? TransferOutcome::Rank::MayHaveArrived
                                   : TransferOutcome::Rank::NothingSent,
                       said);
}

// Returns the text after the first marker, or the whole description if there is none. "Code 5
// Official Message: Closed" gives " Closed", with the leading blank kept.
QString CXRB::officialPart(const QString& description) {
    const qsizetype at = description.indexOf(kOfficial);
    return at >= 0 ? description.mid(at + kOfficial.size()) : description;
}

QString CXRB::componentError() const {
    return officialPart(QString::fromStdString(m_link->ErrorDescription()));
}

// Fetches the list of files, keeps those of m_account and saves them one by one. True means at
// least one was saved and m_downloaded lists them. False leaves the reason in m_errorText, and
// m_noCredits separates "nothing there" from a real failure.
bool CXRB::ReceiveESRFiles() {
    std::vector<XRBESRFileRecord> files;
    if (!m_link->GetESRFiles(files, 0)) {
        m_errorText = QString::fromStdString(m_link->ErrorDescription());
        log(QStringLiteral("ESR download failed"));
        return false;
    }
    m_downloaded.clear();
    QStringList saved;
    QStringList refusals;
    // Joined to the file name without a separator, so it has to end with one; workFolder gets its
    // own below.
    const QString folder = m_operationText;
    // The component writes each file into a folder of our own; only credit data go on into the
    // user's folder, so that a page of the bank never replaces an earlier file.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/ql-esr-XXXXXX"));
    if (!work.isValid()) {
        // errno is read straight after the failed creation, before another call can overwrite it.
        m_errorText = MQLFile::WriteFailureText(QDir::tempPath(), errno);
        log(QStringLiteral("ESR download failed: no working folder"));
        return false;
    }
    const QString workFolder = work.path() + u'/';
    for (const XRBESRFileRecord& record : files) {
        if (!IsSameAccount(QString::fromStdString(record.Account.AccountNr),
                           QString::fromStdString(record.Account.Prefix), m_account))
            continue;
        // The bank names the file: a target like any other, asked before the component
        // writes it. A refused one is named and the others are still saved.
        const QString name = QString::fromStdString(record.FileName);
        // A refused name only skips its file, unlike a failed download or save below, which ends
        // the loop.
        if (const QString why = MQLFile::OutsideNameRefusal(folder, name); !why.isEmpty()) {
            refusals << why;
            log(QStringLiteral("ESR file refused: ") + why);
            continue;
        }
        QString why;
        // Both ways leave an empty text on success, so the one check below covers the download and
        // the saving.
        if (!m_link->DownloadESRFile(record, workFolder.toStdString(), std::string()))
            why = QString::fromStdString(m_link->ErrorDescription());
        else
            why = SaveCredits(workFolder + name, folder + name);
        if (!why.isEmpty()) {
            // m_downloaded stays empty on this path, so the paths of files saved earlier reach the
            // user through this text alone.
            m_errorText = why;
            // Files already saved stay: the user must know where they are, and that the
            // component's "nothing saved" speaks of this file alone.
            if (!saved.isEmpty())
                m_errorText += QStringLiteral("\r\n\r\n") +
                               text(113).replace(QStringLiteral("%1"), name) +
                               QStringLiteral("\r\n") + saved.join(QStringLiteral("\r\n"));
            if (!refusals.isEmpty())
                m_errorText += QStringLiteral("\r\n\r\n") + text(112) + QStringLiteral("\r\n") +
                               refusals.join(QStringLiteral("\r\n"));
            log(QStringLiteral("ESR download failed") +
                (saved.isEmpty() ? QString()
                                 : QStringLiteral(", saved before: ") + saved.join(u',')));
            return false;
        }
        saved << folder + name;
    }
    // With two files saved and one refused, the method returns true and this text accompanies the
    // success. With all refused it returns false, and m_noCredits stays false because there was
    // something to fetch.
    if (!refusals.isEmpty())
        m_errorText = text(112) + QStringLiteral("\r\n") + refusals.join(QStringLiteral("\r\n"));
    if (saved.isEmpty()) {
        if (refusals.isEmpty()) {
            m_errorText = text(99);
            m_noCredits = true;
        }
        return false;
    }
    m_downloaded = saved.join(u',');
    log(QStringLiteral("ESR download successful"));
    return true;
}

// Moves one received file from the working folder to its target through CreditData::Save,
// returning the reason for a failure or an empty text. A read failure is worded with the target's
// name, as the working folder means nothing to the user.
QString CXRB::SaveCredits(const QString& received, const QString& target) const {
    QFile file(received);
    if (!file.open(QIODevice::ReadOnly))
        return MQLFile::WriteFailureText(target, EIO);
    const QByteArray bytes = file.readAll();
    file.close();
    file.remove(); // the working folder holds one received file at a time
    return CreditData::Save(target, bytes, [this](int16_t n) { return text(n); });
}

// Writes the bank's balances into the rows of m_accounts. Rows already updated are not rolled back
// when a later one throws; the exception becomes m_errorText and the result 10. The method relies
// on m_errorText being empty at entry.
qint32 CXRB::UpdateAccountTotals() {
    try {
        std::vector<XRBBalanceRecord> balances;
        if (!m_link->GetAccountTotals(balances)) {
            m_errorText = QString::fromStdString(m_link->ErrorDescription());
            log(QStringLiteral("Get account totals failed"));
            return 10;
        }
        bool updated = false;
        m_accounts->MoveFirst();
        while (!m_accounts->IsEOF()) {
            const QString own = m_accounts->Value(QStringLiteral("USD_AccountNr")).toString();
            const XRBBalanceRecord* match = nullptr;
            // The first matching record wins. The pointer stays valid because balances is not
            // changed afterwards.
            for (const XRBBalanceRecord& record : balances)
                if (IsSameAccount(QString::fromStdString(record.Account.AccountNr),
                                  QString::fromStdString(record.Account.Prefix), own)) {
                    match = &record;
                    break;
                }
            if (!match) {
                m_errorText = text(60).replace(QStringLiteral("%1"), own);
            } else {
                Currency amount;
                // Impossible day, month or year values give an invalid QDate, which stays invalid
                // through BalanceDate and is caught by the check below.
                const QDate date = BalanceDate(QDate(match->Year, match->Month, match->Day));
                if (!BalanceFromText(QString::fromStdString(match->Balance), amount) ||
                    !date.isValid())
                    throw std::runtime_error("the bank's balance of " + own.toStdString() +
                                             " cannot be read");
                m_accounts->Edit();
                m_accounts->SetValue(QStringLiteral("USD_Saldo"), Variant(amount));
                m_accounts->SetValue(QStringLiteral("USD_SaldoDateTime"),
                                     Variant::makeDate(date.year(), date.month(), date.day()));
                m_accounts->Update();
                updated = true;
            }
            m_accounts->MoveNext();
        }
        log(QStringLiteral("Get account totals successful"));
        // An empty text means no account went without a balance. With two accounts and a balance
        // for just one of them the result is 11, with none for either it is 10.
        if (m_errorText.isEmpty())
            return 1;
        return updated ? 11 : 10;
    } catch (const std::exception& e) {
        m_errorText = QString::fromUtf8(e.what());
        log(QStringLiteral("Get account totals failed"));
        return 10;
    }
}

// Strips blanks, punctuation and currency signs so that differently written account numbers
// compare equal: "12-3456.7" becomes "1234567". Letters keep their case here.
QString CXRB::RemoveSpecialCharsFromString(const QString& rstrText) {
    static const char16_t removed[] = u" $\u00A3\u00AC|()=%&\u00E7\u00A2+\u00A6-!\u00A7\u00B0"
                                      u"\u00A8[]'?*. ,;:^`\u00B4{}/\\<>#@~\"";
    QString result;
    for (QChar c : rstrText)
        if (!QStringView(removed).contains(c))
            result += c;
    return result;
}

// Compares cleaned, upper-case numbers, first whole and then without the bank's prefix. Bank
// number "0123 4567" with prefix "0123" matches the own number "45-67", since the first four
// characters of "01234567" are cut. The prefix is measured as delivered but cut from the cleaned
// number, so it must not contain characters that cleaning removes.
bool CXRB::IsSameAccount(const QString& bankAccount, const QString& prefix,
                         const QString& ownAccount) {
    const QString bank = RemoveSpecialCharsFromString(bankAccount).toUpper();
    const QString own = RemoveSpecialCharsFromString(ownAccount).toUpper();
    if (bank == own)
        return true;
    return bank.mid(prefix.size()) == own;
}

// Reads an amount such as "1'234.50-": grouping marks are dropped, "1234.50" is parsed, and the
// trailing sign makes it -1234.50. If parsing fails, amount is left untouched.
bool CXRB::BalanceFromText(const QString& text, Currency& amount) {
    QString digits;
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts; the second test keeps just the ASCII ones.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == u'.')
            digits += u'.';
    }
    const std::optional<Currency> value = Currency::parse(digits, u'.');
    if (!value)
        return false;
    const QString trimmed = text.trimmed();
    // The bank writes the sign after the amount; a leading one must not be lost either.
    const bool negative = trimmed.endsWith(u'-') || trimmed.startsWith(u'-');
    amount = negative ? -*value : *value;
    return true;
}

// Goes back two days while skipping the weekend, so a weekday lands on a weekday. Wednesday gives
// Monday; Tuesday reaches Sunday and moves on to Friday. Monday is handled first because two days
// back is Saturday, which the Sunday test would not catch, and four days back gives Thursday.
QDate CXRB::BalanceDate(const QDate& bankDate) {
    if (bankDate.dayOfWeek() == Qt::Monday)
        return bankDate.addDays(-4);
    QDate date = bankDate.addDays(-2);
    if (date.dayOfWeek() == Qt::Sunday)
        date = date.addDays(-2);
    return date;
}

// Turns the program's language id into the number Login expects. Ids other than 9, 12 and 16 share
// code 2, so an unlisted language still gets a defined value.
int CXRB::LanguageCode(qint16 languageId) {
    switch (languageId) {
    case 9:
        return 0;
    case 12:
        return 1;
    case 16:
        return 3;
    default:
        return 2;
    }
}

// Turns the choice made in the login window into the upload's notification argument. The two
// orders differ, so the position cannot be passed straight through: 0 becomes 2 and 3 becomes 1.
// Position 2 and unlisted values give 0.
int CXRB::NotificationCode(qint32 position) {
    switch (position) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 3:
        return 1;
    default:
        return 0;
    }
}
