/*
 * Runs the start and the end of the program. StartApplication prepares the session, registers the
 * window factories and shows the splash, then returns; the splash timer's tick calls runStartup,
 * which loads the main window through the window table, logs the user in where users are enabled,
 * settles the current client and shows the first window. The guarded window pointers, the exit
 * code and the finished flag are statics shared by these steps. An unload of the main window
 * reaches endProgram by signal, and Shutdown releases the windows and the database after the event
 * loop has ended.
 */
#include "modMain.h"

#include "AppError.h"
#include "DateControlsHost.h"
#include "FRemindPayments.h"
#include "HomeFolder.h"
#include "HomeFolderSetup.h"
#include "JetRecordset.h"
#include "MHelp.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "PrepareCommandState.h"
#include "ProgramLanguage.h"
#include "Variant.h"
#include "WidgetRightsWindow.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "frmEditPayments.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmPreparePayments.h"
#include "frmSelectClient.h"
#include "frmSendOrders.h"
#include "frmStartupScreen.h"
#include "modGlobal.h"
#include "modGlobalDatabase.h"
#include "modGlobalHelpers.h"
#include "modGlobalPayments.h"
#include "modGlobalSession.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QThread>
#include <memory>

namespace modMain {

namespace {

// The main window lives in slot 0 of the window table, which deletes it; the start-up
// keeps a guarded pointer because a load that throws never reaches the table.
QPointer<frmMain>& mainWindow() {
    static QPointer<frmMain> window;
    return window;
}
int& exitCode() {
    static int code = 0;
    return code;
}
bool& finished() {
    static bool done = false;
    return done;
}
QPointer<frmStartupScreen>& splash() {
    static QPointer<frmStartupScreen> window;
    return window;
}

const QString kAllClientsCount =
    QStringLiteral("SELECT DISTINCTROW Count (CLI_Id) AS ClientCount ") +
    QStringLiteral("FROM Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_Id = "
                   "Clients.CLI_BookkeepingId ") +
    QStringLiteral("WHERE ") + QStringLiteral("(BKP_Name='Quillora') AND ") +
    QStringLiteral("BKP_Installed=TRUE;");

// Leads from a client over its debitors and their authorisations to the user, so a client comes up
// once for each of its debitors the user is authorised for. Both queries below have to deal with
// these repeats.
const QString kUserSource = QStringLiteral(
    "FROM ((Bookkeepings INNER JOIN Clients ON Bookkeepings.BKP_ID = Clients.CLI_BookkeepingId) "
    "INNER JOIN Debitors ON Clients.CLI_Id = Debitors.DEB_ClientId) INNER JOIN (Users INNER JOIN "
    "Authorisations ON Users.USR_Id = Authorisations.AUT_UserId) ON Debitors.DEB_Id = "
    "Authorisations.AUT_DebitorId ");

QString userClients(long id) {
    return QStringLiteral("SELECT DISTINCTROW CLI_Id , CLI_Name, USR_Id ") + kUserSource +
           QStringLiteral("WHERE ") + QStringLiteral("(BKP_Name='Quillora') AND ") +
           QStringLiteral("(BKP_Installed=True) AND ") + QStringLiteral("(Users.USR_Id= ") +
           QString::number(id) + QStringLiteral(");");
}

// The inner SELECT groups by client and the outer one counts rows of Clients, so repeats drop out:
// a user with rights on three debitors of one client counts 1, not 3.
QString userClientsCount(long id) {
    return QStringLiteral("SELECT Count(CLI_Id) AS ClientCount ") +
           QStringLiteral("FROM Clients ") + QStringLiteral("WHERE CLI_Id IN (") +
           QStringLiteral("SELECT CLI_Id ") + kUserSource + QStringLiteral("WHERE ") +
           QStringLiteral("(BKP_Name='Quillora') AND ") +
           QStringLiteral("(BKP_Installed=True) AND ") + QStringLiteral("(Users.USR_Id= ") +
           QString::number(id) + QStringLiteral(") ") + QStringLiteral("GROUP BY CLI_Id);");
}

// Turns a failed open into an AppError, so callers need no check of their own; without a database
// the number is 91. The caller closes the recordset.
std::shared_ptr<JetRecordset> open(const QString& sql, long type) {
    clsDatabase* db = modGlobal::Database();
    std::shared_ptr<JetRecordset> rs;
    if (!db || !db->OpenRecordset(rs, sql, type))
        throw AppError(db ? db->LastError() : 91,
                       db ? db->LastErrorDescription() : QStringLiteral("No database"));
    return rs;
}

// The description that goes with a client the login made current.
QString clientDescription(long id) {
    auto rs = open(QStringLiteral("SELECT CLI_Description FROM Clients WHERE CLI_Id = ") +
                       QString::number(id) + QStringLiteral(";"),
                   4);
    const Variant value =
        rs->IsEOF() ? Variant() : rs->Fields(QStringLiteral("CLI_Description")).Value();
    rs->Close();
    return value.isNull() ? QString() : value.toString();
}

long countOf(const QString& sql) {
    auto rs = open(sql, 2);
    const long count = long(rs->Fields(QStringLiteral("ClientCount")).Value().toLong());
    rs->Close();
    return count;
}

// The main window has unloaded: the program ends with its exit code.
void endProgram(int code) {
    // Stored even when no loop runs, since main falls back on it when exec returns 0: a stored 1
    // then still becomes the exit code of the process.
    exitCode() = code;
    // Only a running event loop is told to end: an exit without one would make every later
    // modal window return at once (a start driven without the main loop, as in tests).
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
}

void firstWindowAndReminder(frmMain* main, bool logFirstWindow) {
    if (modRegistryApp::GetStartFormPayment()) {
        if (logFirstWindow)
            MLog::WriteLog(QStringLiteral("Show payment window"));
        // A program without the payment editing window starts on the main window.
        if (!modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex))
            main->show();
    } else {
        if (logFirstWindow)
            MLog::WriteLog(QStringLiteral("Show main window"));
        main->show();
    }
    modGlobal::SetRemindPaymentsEnabled(modRegistryApp::GetRemindPayments());
    if (modGlobal::RemindPaymentsEnabled()) {
        modGlobal::SetRemindPaymentDays(modRegistryApp::GetRemindPaymentsInterval());
        if (splash())
            splash()->hide();
        FRemindPayments reminder;
        reminder.Execute(true, nullptr);
    }
}

// Called before each return of the start-up run and at its end. Closing only schedules the
// deletion, which matters because the run is called from a signal of that same window.
void closeSplash() {
    if (splash())
        splash()->close();
    finished() = true;
}

// The windows of the window table and the refresh of every open one. Work windows 1 to 3
// register here as their parts join the program.
void registerWindows() {
    modGlobal::RegisterWorkWindow(modGlobal::MainWindowIndex, []() -> QWidget* {
        auto* window = new frmMain;
        // Pointer and signal are in place before Load: a load that throws leaves the window
        // reachable for the clean-up in runStartup, and one that unloads the window still gets
        // through to endProgram. The result of Load is not needed here, since MainWindow() reports
        // an unloaded window as none.
        mainWindow() = window;
        QObject::connect(window, &frmMain::programEnded, [](int code) { endProgram(code); });
        window->Load();
        return window;
    });
    // A window already in the table (a stand-in a test put there) is kept.
    if (!modGlobal::IsWorkWindowAvailable(modGlobal::EditPaymentsIndex)) {
        modGlobal::RegisterWorkWindow(modGlobal::EditPaymentsIndex, []() -> QWidget* {
            auto* window = new frmEditPayments;
            window->Load();
            return window;
        });
    }
    // Offered only while a user is logged in (user administration on).
    modGlobal::RegisterWorkWindow(modGlobal::PreparePaymentsIndex, []() -> QWidget* {
        if (!PrepareCommandState::Offered(modGlobal::CurrentUserId()))
            return nullptr;
        auto* window = new frmPreparePayments;
        window->Load();
        return window;
    });
    modGlobal::RegisterWorkWindow(modGlobal::SendOrdersIndex,
                                  []() -> QWidget* { return new frmSendOrders; });
    // The first hook finds the window in a slot, the second refreshes it. Rights go first, because
    // they may enable entries that DisableCommandsNotBuilt has to switch off again.
    modGlobal::setRefreshMainUIHooks([](int slot) { return modGlobal::GetWorkWindow(slot); },
                                     [](QWidget* window) {
                                         WidgetRightsWindow rights(window);
                                         modGlobal::ApplyUserRights(rights);
                                         modGlobal::CallIfPresent(window,
                                                                  "DisableCommandsNotBuilt");
                                     });
}

// The start-up run: the splash window's timer tick.
void runStartup() {
    clsMousePointer::Instance().SetCursor(clsMousePointer::vbHourglass);
    frmMain* main = nullptr;
    try {
        // Asking the table for the main window runs the factory of slot 0. The window is then
        // taken from MainWindow(), so one that unloaded itself during its load comes out as null
        // and is handled below.
        modGlobal::GetMainWindow();
        main = MainWindow();
        if (main)
            MLog::WriteLog(QStringLiteral("Main window loaded"));
    } catch (const AppError& e) {
        clsMousePointer::Instance().SetCursor(clsMousePointer::vbDefault);
        MLog::WriteLog(QStringLiteral("Error nr. ") + QString::number(e.Number) +
                       QStringLiteral(" occured while loading! ") + e.Description);
        // The user learns why the program does not come up, not only the log.
        MQLGlobal::ShowMessage(QStringLiteral("Error: ") + QString::number(e.Number),
                               QStringLiteral("Don't panic. ") + e.Description,
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        closeSplash();
        // A main window that could not finish its load is not left hidden: the program ends.
        if (mainWindow() && !mainWindow()->IsUnloaded()) {
            // Unload emits programEnded and endProgram stores the code that comes with it, so the
            // code is set first. With no window there is no signal and endProgram is called
            // directly; a window that has already unloaded needs neither.
            mainWindow()->setExitCode(1);
            mainWindow()->Unload();
        } else if (!mainWindow()) {
            endProgram(1);
        }
        return;
    }
    clsMousePointer::Instance().SetCursor(clsMousePointer::vbDefault);
    if (!main) { // the load stopped and has ended the program
        closeSplash();
        return;
    }
    try {
        if (main->UsersEnabled()) {
            frmLogin login;
            login.setAdminCheck(splash() ? splash()->UserAdministration() : false);
            login.exec();
            if (!login.Valid()) {
                main->Unload();
                closeSplash();
                return;
            }
            if (login.Administrator()) {
                modGlobal::SetClientCount(countOf(kAllClientsCount));
            } else {
                auto rs = open(userClients(login.UserId()), 4);
                if (!rs->IsEOF()) {
                    // The current client is kept if it is among the user's clients. Otherwise the
                    // first row takes its place and a selection becomes due: with current client 7
                    // and rows 3 and 5, client 3 becomes current.
                    rs->FindFirst(QStringLiteral("CLI_Id  = ") +
                                  QString::number(modGlobal::CurrentClientId()));
                    long id = modGlobal::CurrentClientId();
                    const bool otherClient = rs->NoMatch();
                    if (otherClient) {
                        rs->MoveFirst();
                        id = long(rs->Fields(QStringLiteral("CLI_Id")).Value().toLong());
                        modGlobal::SetClientSelectionDue(true);
                    }
                    // Runs for a kept client too, so the name in the session comes from the row
                    // just read; the description is fetched only when the client changed.
                    modGlobal::SetCurrentClient(
                        id, rs->Fields(QStringLiteral("CLI_Name")).Value().toString());
                    if (otherClient)
                        modGlobal::SetCurrentClientDescription(clientDescription(id));
                }
                rs->Close();
                modGlobal::SetClientCount(countOf(userClientsCount(login.UserId())));
            }
            // The selection opens only if there is a choice and one is due, so a single client
            // does not bring up the dialog. A result of 2 ends the program.
            if (modGlobal::ClientCount() > 1 && modGlobal::ClientSelectionDue() &&
                frmSelectClient::Execute(login.UserId(), login.Administrator()) == 2) {
                main->Unload();
                closeSplash();
                return;
            }
            main->setUserId(login.UserId());
            // Setting the user can end with the window unloaded, so this is asked before the
            // administrator flag is set and a window is shown.
            if (main->IsUnloaded()) {
                closeSplash();
                return;
            }
            main->setAdministrator(login.Administrator());
            firstWindowAndReminder(main, false);
        } else {
            modGlobal::SetClientCount(countOf(kAllClientsCount));
            if (modGlobal::ClientCount() > 1 && modGlobal::ClientSelectionDue() &&
                frmSelectClient::Execute(0, true) == 2) {
                main->Unload();
                closeSplash();
                return;
            }
            main->setUserId(modGlobal::CurrentUserId());
            if (main->IsUnloaded()) {
                closeSplash();
                return;
            }
            firstWindowAndReminder(main, true);
        }
    } catch (const AppError& e) {
        // Not left to a hidden window: the user sees why the start failed, and it ends.
        MQLGlobal::ShowMessage(QStringLiteral("Error: ") + QString::number(e.Number),
                               QStringLiteral("Don't panic. ") + e.Description,
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        MLog::WriteLog(QStringLiteral("Error nr. ") + QString::number(e.Number) +
                       QStringLiteral(" occured while loading! ") + e.Description);
        main->setExitCode(1);
        main->Unload();
    }
    closeSplash();
}

} // namespace

bool InitLogging() {
    MQLGlobal::DetectWindowsVersion();
    modGlobal::SetProcessEventsEnabled(modRegistryApp::GetProcessEvents());
    if (modRegistryApp::GetLogEnabled()) {
        MLog::SetLogging(true);
        MLog::WriteLog(QStringLiteral("Logging activated"));
    }
    modGlobal::LoadWindowPlacement();
    modGlobal::SetLastNewDebitorKind(1);
    return true;
}

void StartApplication() {
    // Reset here because a process can start more than once, as the tests do; a finished flag left
    // at true would end their wait at once.
    exitCode() = 0;
    finished() = false;
    try {
        if (!InitLogging())
            return;
    } catch (const AppError& e) {
        MQLGlobal::ShowMessage(QStringLiteral("Error: ") + QString::number(e.Number),
                               QStringLiteral("Don't panic. ") + e.Description,
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return;
    }
    // Catches per step, so a failed step is shown and the following ones still run: if building
    // the payment query fails, the splash still appears. Only AppError is caught.
    const auto step = [](auto&& body) {
        try {
            body();
        } catch (const AppError& e) {
            MQLGlobal::ShowMessage(QStringLiteral("Error: ") + QString::number(e.Number),
                                   QStringLiteral("Don't panic. ") + e.Description,
                                   MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        }
    };
    step([] { ProgramLanguage::Apply(modRegistryApp::GetLanguageSetting(7)); });
    clsDatabase::UseTheUsersLanguageForEngineTexts();
    step([] { modGlobal::BuildPaymentQuery(); });
    step([] { QDir::setCurrent(HomeFolder::path()); });
    // A new home gets its folders and address files before the first command needs them.
    step([] { HomeFolderSetup::PrepareHomeFolder(); });
    // Has to come before the splash, whose tick asks the window table for slot 0.
    registerWindows();
    MHelp::InstallF1Help();
    step([] {
        routeDateControlMessagesToHost();
        auto* window = new frmStartupScreen;
        window->setUserAdministration(false);
        // The timer has been running since the constructor, but it cannot tick before control is
        // back in an event loop, so connecting now is in time. With the window as context, the
        // connection ends with it.
        QObject::connect(window, &frmStartupScreen::startupDue, window, [] { runStartup(); });
        splash() = window;
        window->show();
    });
}

// The pointer is set before the load, so code that runs during the load already gets the window
// here.
frmMain* MainWindow() {
    frmMain* main = mainWindow().data();
    return main && !main->IsUnloaded() ? main : nullptr;
}

int ExitCode() {
    return exitCode();
}

bool StartupFinished() {
    return finished();
}

void Shutdown() {
    // A splash still waiting for its tick takes the timer with it, so no start-up run begins after
    // this.
    if (splash())
        delete splash();
    modGlobal::setRefreshMainUIHooks({}, {});
    // The table deletes its windows first. The delete after it then acts only on a main window
    // that never reached the table, because otherwise the guarded pointer has become null. The
    // database goes last, after the windows that work on it.
    modGlobal::ResetWindowTable();
    delete mainWindow().data();
    modGlobal::ReleaseDatabase();
}

} // namespace modMain
