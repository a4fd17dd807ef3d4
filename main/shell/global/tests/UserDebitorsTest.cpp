/*
 * Tests what happens to the session once a user is known. RebuildUserDebitors() replaces the rows
 * of UserDebitors with the accounts the user may see in the current client, and ApplyUserRights()
 * sets menus, tabs and status bar of a window from the same session. Both take the database and
 * client from modGlobal, so tests set these before the call. SQLite triggers provoke failures at a
 * chosen point, to show that the earlier rows survive. Small Qt windows with the expected object
 * names stand in for the real ones.
 */
#include "SessionTestSupport.h"

#include "AppError.h"
#include "MLog.h"
#include "ScopedMessageAnswers.h"
#include "UserRightsWindow.h"
#include "WidgetRightsWindow.h"
#include "modGlobalSession.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>

using modGlobal::RebuildUserDebitors;

namespace {

using Rows = QMap<long, long>;

// Runs through pairs of user and client. Each rebuild has to clear what the one before it left:
// user 3 in client 2 comes right after user 4 in client 1, and its empty result proves that the
// old row is gone.
TEST_F(SessionTest, UserDebitorsHoldTheAccountsOfTheUserInTheCurrentClient) {
    // User 4 holds right 2 on the CHF bank account only.
    execRaw(db, QStringLiteral("INSERT INTO Users (USR_Id, USR_ShortName, USR_Password) VALUES "
                               "(4, 'ZWEI', '')"));
    execRaw(db, QStringLiteral("INSERT INTO Authorisations (AUT_UserId, AUT_DebitorId, "
                               "AUT_Right) VALUES (4, 2, 2)"));
    struct Case {
        long user;
        long client;
        Rows expected;
    } cases[] = {
        // Without user management: every account of the client once, right 3, although
        // account 1 has three authorisation rows.
        {0, 1, Rows{{1, 3}, {2, 3}, {3, 3}}},
        {0, 2, Rows{{4, 3}}},
        {2, 1, Rows{{1, 2}, {2, 1}, {3, 2}}},
        {3, 1, Rows{{1, 1}}},
        {4, 1, Rows{{2, 2}}},
        // No authorisation in this client: nothing.
        {3, 2, Rows{}},
        {1, 2, Rows{{4, 3}}},
    };
    ScopedMessageAnswers answers;
    for (const Case& c : cases) {
        // Only the user is passed to the rebuild; the client is read from the session and so has
        // to be set first.
        modGlobal::SetCurrentClient(c.client, QString());
        EXPECT_TRUE(RebuildUserDebitors(c.user)) << c.user << "/" << c.client;
        EXPECT_EQ(userDebitors(db), c.expected) << "user " << c.user << " client " << c.client;
    }
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(SessionTest, UserDebitorsCopyTheAccountColumns) {
    // User 0 stands for no user management, so every account of the client is copied, among them
    // account 1, which is examined here.
    ASSERT_TRUE(RebuildUserDebitors(0));
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(db.OpenRecordset(rs,
                                 QStringLiteral("SELECT * FROM UserDebitors WHERE "
                                                "USD_DebitorId = 1"),
                                 Jet::dbOpenSnapshot));
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Value(QStringLiteral("USD_ClientId")).toLong(), 1);
    EXPECT_EQ(rs->Value(QStringLiteral("USD_ContractId")).toLong(), 1);
    // An empty column has to stay null in the copy and must not turn into 0.
    EXPECT_TRUE(rs->Value(QStringLiteral("USD_BankId")).isNull());
    EXPECT_EQ(rs->Value(QStringLiteral("USD_AccountNr")).toString(), QStringLiteral("80-12345-6"));
    EXPECT_EQ(rs->Value(QStringLiteral("USD_Description1")).toString(),
              QStringLiteral("Postkonto"));
    EXPECT_EQ(rs->Value(QStringLiteral("USD_City")).toString(), QStringLiteral("Zürich"));
    EXPECT_EQ(rs->Value(QStringLiteral("USD_ZIP")).toLong(), 8001);
    EXPECT_EQ(rs->Value(QStringLiteral("USD_CurrencyCode")).toString(), QStringLiteral("CHF"));
    // The balance is compared as text, with its apostrophe and both decimals, so the copy must not
    // reformat it.
    EXPECT_EQ(rs->Value(QStringLiteral("USD_Saldo")).toString(), QStringLiteral("1'234.50"));
    EXPECT_EQ(rs->Value(QStringLiteral("USD_SaldoDateTime")),
              Variant::makeDate(2024, 3, 1, 8, 15, 0));
}

// Starts from one known row for user 3, then makes a larger rebuild fail halfway. RAISE(ABORT)
// undoes only the failing statement, so the rows deleted just before it come back only if the
// rebuild rolls its whole transaction back.
TEST_F(SessionTest, AFailedRebuildKeepsTheEarlierRowsAndSaysWhy) {
    ASSERT_TRUE(RebuildUserDebitors(3));
    ASSERT_EQ(userDebitors(db), (Rows{{1, 1}}));
    // The insert of every account fails on account 3, after accounts 1 and 2 went in.
    execRaw(db, QStringLiteral("CREATE TEMP TRIGGER RefuseThree BEFORE INSERT ON UserDebitors "
                               "WHEN NEW.USD_DebitorId = 3 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ScopedMessageAnswers answers;
    EXPECT_FALSE(RebuildUserDebitors(0));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(
        answers.last().prompt.startsWith(QStringLiteral("Error: Insert into table UserDebitors #")))
        << answers.last().prompt.toStdString();
    // The message ends with the error number. A 0 there would mean that the number was lost before
    // the message was built, for example by the rollback.
    EXPECT_FALSE(answers.last().prompt.endsWith(QStringLiteral("#0")));
    // The mask 0xF keeps the button bits of the style, and vbOKOnly asks for a single OK button.
    EXPECT_EQ(answers.last().style & 0xF, MQLGlobal::vbOKOnly);
    EXPECT_EQ(answers.last().title, QStringLiteral("Quillora")); // the application title
    EXPECT_EQ(userDebitors(db), (Rows{{1, 1}}));
    // Nothing is left open: the next rebuild works and commits.
    execRaw(db, QStringLiteral("DROP TRIGGER temp.RefuseThree"));
    // Account 3 goes in now, so the client's three accounts are all there.
    EXPECT_TRUE(RebuildUserDebitors(0));
    EXPECT_EQ(userDebitors(db).size(), 3);
}

TEST_F(SessionTest, AFailedDeleteIsReportedWithItsOwnMessage) {
    // Puts a row into the table first. SQLite fires a delete trigger once per row, so an empty
    // table would let the delete pass.
    ASSERT_TRUE(RebuildUserDebitors(3));
    execRaw(db, QStringLiteral("CREATE TEMP TRIGGER RefuseDelete BEFORE DELETE ON UserDebitors "
                               "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ScopedMessageAnswers answers;
    EXPECT_FALSE(RebuildUserDebitors(2));
    ASSERT_EQ(answers.count(), 1);
    // The text names the delete and not the insert, which tells the two steps of the rebuild apart
    // when one is reported.
    EXPECT_TRUE(answers.last().prompt.startsWith(
        QStringLiteral("Error: delete records of table UserDebitors #")));
    EXPECT_EQ(userDebitors(db), (Rows{{1, 1}}));
}

TEST_F(SessionTest, ASuccessfulDeleteIsLogged) {
    // Logging is a global switch. It is turned off again before the first ASSERT, which could
    // leave the test early and keep it on for later tests.
    MLog::SetLogging(true);
    const bool ok = RebuildUserDebitors(0);
    MLog::SetLogging(false);
    ASSERT_TRUE(ok);
    QFile log(MLog::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("successful delete records of table UserDebitors."));
}

// Both connections use the same file, yet each finds its own rows in UserDebitors. The session
// points to one database at a time, so SetDatabase() chooses which connection the next rebuild
// fills. At the end the session is back on db, because second is destroyed before TearDown() runs.
TEST_F(SessionTest, TwoInstancesOnOneSharedFileSeeOnlyTheirOwnDebitAccounts) {
    clsDatabase second;
    openShared(second, testDb.path());
    modGlobal::SetDatabase(&db);
    ASSERT_TRUE(RebuildUserDebitors(2));
    modGlobal::SetDatabase(&second);
    ASSERT_TRUE(RebuildUserDebitors(3));
    EXPECT_EQ(userDebitors(db), (Rows{{1, 2}, {2, 1}, {3, 2}}));
    EXPECT_EQ(userDebitors(second), (Rows{{1, 1}}));
    // A later rebuild of one leaves the other alone.
    modGlobal::SetDatabase(&db);
    ASSERT_TRUE(RebuildUserDebitors(0));
    EXPECT_EQ(userDebitors(second), (Rows{{1, 1}}));
    EXPECT_EQ(userDebitors(db).size(), 3);
}

TEST_F(SessionTest, WithoutADatabaseTheRebuildFailsWithAMessage) {
    // The session may have no database at all; the rebuild then has to return false and tell the
    // user once, without touching a connection.
    modGlobal::SetDatabase(nullptr);
    ScopedMessageAnswers answers;
    EXPECT_FALSE(RebuildUserDebitors(0));
    EXPECT_EQ(answers.count(), 1);
}

// ---- ApplyUserRights ----

// A work window as the shell builds it: menus, the payment editing tabs, the status bar.
struct WorkWindow {
    // The object names matter, because the rights code finds menus, tabs and panels by them. The
    // menus start disabled, so a menu found enabled later was enabled by ApplyUserRights().
    explicit WorkWindow(const QString& name) {
        window.setObjectName(name);
        for (const char* menu :
             {"mnuToolsDataBanks", "mnuToolsDataCreditors", "mnuFileArchive", "mnuToolsContract"}) {
            auto* action = new QAction(QString::fromLatin1(menu), &window);
            action->setObjectName(QString::fromLatin1(menu));
            action->setEnabled(false);
        }
        tabs = new QTabWidget(&window);
        tabs->setObjectName(QStringLiteral("tabPayEdit"));
        // Four tabs, so that index 3 exists; it is the archive tab the tests look at. New tabs are
        // enabled, so a disabled one was switched off by the rights.
        for (int i = 0; i < 4; ++i)
            tabs->addTab(new QWidget, QString::number(i));
        window.setCentralWidget(tabs);
        auto* bar = new QStatusBar;
        bar->setObjectName(QStringLiteral("stbStatusBar"));
        for (const char* key : {"ShortName", "Name", "Client"}) {
            auto* label = new QLabel(bar);
            label->setObjectName(QString::fromLatin1(key));
            bar->addPermanentWidget(label);
        }
        window.setStatusBar(bar);
        // Qt reports a child as visible only while its window is shown, so the isVisible() checks
        // on the panels depend on this.
        window.show();
    }
    // Pass one of the names created in the constructor: findChild() gives null for others, and the
    // result is used unchecked.
    bool enabled(const char* menu) {
        return window.findChild<QAction*>(QString::fromLatin1(menu))->isEnabled();
    }
    QLabel* panel(const char* key) { return window.findChild<QLabel*>(QString::fromLatin1(key)); }
    QMainWindow window;
    // Belongs to the window, which deletes it, so it must not be deleted here.
    QTabWidget* tabs = nullptr;
};

// User 0 gets full rights and no name display, a known user gets what the database row allows. The
// client panel depends on the number of clients alone: it is hidden for 1 and shown for 2 or 3.
TEST_F(SessionTest, ApplyUserRightsFollowsTheUsersRow) {
    struct Case {
        long user;
        const char* window;
        long clientCount;
        bool banks, creditors, archiveTab, shortNameShown;
        QString shortName, name;
        bool clientShown;
    } cases[] = {
        {0, "frmEditPayments", 1, true, true, true, false, "", "", false},
        {0, "frmMain", 2, true, true, true, false, "", "", true},
        {2, "frmEditPayments", 2, true, true, true, true, "HMU", "Hans Müller", true},
        {3, "frmEditPayments", 1, false, false, false, true, "RBE", "Ruth Berger", false},
        // The archive tab belongs to the payment editing window only.
        {3, "frmSendOrders", 3, false, false, true, true, "RBE", "Ruth Berger", true},
        {1, "frmMain", 1, true, true, true, true, "ADMIN", " Administrator", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " user " + std::to_string(c.user));
        // These three values are the session state the call reads, so they are set before
        // ApplyUserRights().
        modGlobal::SetCurrentUserId(c.user);
        modGlobal::SetClientCount(c.clientCount);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        WorkWindow w{QString::fromLatin1(c.window)};
        // A marker text: for user 0 the name panel has to be left as it was, which an empty panel
        // could not show.
        w.panel("Name")->setText(QStringLiteral("old"));
        WidgetRightsWindow target(&w.window);
        modGlobal::ApplyUserRights(target);
        EXPECT_EQ(w.enabled("mnuToolsDataBanks"), c.banks);
        EXPECT_EQ(w.enabled("mnuToolsDataCreditors"), c.creditors);
        EXPECT_TRUE(w.enabled("mnuFileArchive"));
        EXPECT_FALSE(w.enabled("mnuToolsContract")); // no institute visible
        EXPECT_EQ(w.tabs->isTabEnabled(3), c.archiveTab);
        EXPECT_EQ(w.panel("ShortName")->isVisible(), c.shortNameShown);
        if (c.user != 0) {
            EXPECT_EQ(w.panel("ShortName")->text(), c.shortName);
            // The name is first name, a space and last name. ADMIN has no first name, so the space
            // remains in front and " Administrator" is expected.
            EXPECT_EQ(w.panel("Name")->text(), c.name);
        } else {
            EXPECT_EQ(w.panel("Name")->text(), QStringLiteral("old"));
        }
        EXPECT_EQ(w.panel("Client")->isVisible(), c.clientShown);
        if (c.clientShown) {
            EXPECT_EQ(w.panel("Client")->text(), QStringLiteral("Muster AG"));
        }
    }
}

// The menu asks a replaceable source for the visibility of the institutes. No source, an empty
// list and a list without a true value all keep it disabled, while one true value is enough to
// enable it.
TEST_F(SessionTest, TheContractsMenuIsOnlyEverEnabledByAVisibleInstitute) {
    struct Case {
        std::function<QList<bool>()> source;
        bool enabled;
    } cases[] = {
        {{}, false},
        {[] { return QList<bool>{}; }, false},
        {[] {
             return QList<bool>{false, false};
         },
         false},
        {[] {
             return QList<bool>{false, true};
         },
         true},
        {[]() -> QList<bool> { throw AppError(5, QStringLiteral("plug-in failed")); }, false},
    };
    for (const Case& c : cases) {
        // Keeps the source that was in place, so it can be put back at the end of the round and
        // does not carry over into other tests.
        auto previous = modGlobal::SetInstituteVisibilitySource(c.source);
        WorkWindow w{QStringLiteral("frmMain")};
        WidgetRightsWindow target(&w.window);
        // The source in the last case throws. The error has to be swallowed there and count as no
        // visible institute, so that a failing plug-in does not stop the window from opening.
        EXPECT_NO_THROW(modGlobal::ApplyUserRights(target));
        EXPECT_EQ(w.enabled("mnuToolsContract"), c.enabled);
        modGlobal::SetInstituteVisibilitySource(previous);
    }
}

// An error in the window itself is passed on, in contrast to one from the institute source. The
// bare window has the right name but none of the menus, tabs or panels.
TEST_F(SessionTest, AWindowWithoutANamedMemberRaisesToTheCaller) {
    QMainWindow bare;
    bare.setObjectName(QStringLiteral("frmMain"));
    WidgetRightsWindow target(&bare);
    try {
        modGlobal::ApplyUserRights(target);
        // Reached only if nothing was thrown, and then fails the test.
        FAIL() << "no error";
    } catch (const AppError& e) {
        // 438 is the Visual Basic error number for an object that does not support a property or
        // method.
        EXPECT_EQ(e.Number, 438);
    }
    // A logged-in user whose row is gone cannot be applied either.
    modGlobal::SetCurrentUserId(99);
    // A complete window this time, so the error can come only from the user id 99, which has no
    // row.
    WorkWindow w{QStringLiteral("frmMain")};
    WidgetRightsWindow full(&w.window);
    EXPECT_THROW(modGlobal::ApplyUserRights(full), AppError);
}

} // namespace
