/*
 * Runs COrvexa against a real plug-in library, from finding the file to the results of single
 * calls. The fixture installs a copy of the library and opens the same file itself to get at its
 * control object. Through that object a test sets results, makes members throw and reads the
 * recorded calls and the numbers of objects created and destroyed. The host shares this state
 * because both sides use the same loaded library. Further plug-in entries have to be written
 * before a COrvexa is constructed.
 */
#include "AppError.h"
#include "CInstituteItem.h"
#include "COrvexa.h"
#include "ComRuntime.h"
#include "HostTestSupport.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "TestOrvexaControl.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hosttest;

namespace {

const QString kFull = QStringLiteral("QlTestOrvexa.Corvexa");
const QString kPlain = QStringLiteral("QlTestOrvexaPlain.Corvexa");
// This is the bare file name, as the ProgID table stores it; QL_ORVEXA_TEST_PLUGIN in SetUp is the
// path the library is copied from.
const QString kFile = QStringLiteral(QL_ORVEXA_TEST_PLUGIN_FILE);

// The test plug-in installed in the test home: the library in the home's plug-in folder, its
// ProgIDs in the classes hive, and two entries in the plug-in list: QLTEST (the full plug-in,
// serving the institute TESTBANK) and QLPLAIN (the plain one, no institute).
class COrvexaPluginTest : public ::testing::Test {
protected:
    // The steps build on each other: the library must be in place before it is opened, and the
    // entries before a test constructs its host. A failing ASSERT in here keeps googletest from
    // running the test body.
    void SetUp() override {
        MLog::SetLogging(true);
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        modGlobal::SetDatabase(&db);
        // Client 1, user 3, administrator and language 12 come back in the recorded Initialize
        // call, so changing them here changes the expected texts below.
        modGlobal::SetCurrentClient(1, QStringLiteral("Client"));
        modGlobal::SetCurrentUserId(3);
        modGlobal::SetCurrentUserIsAdministrator(true);
        modResourceString::SetLanguage(12);

        const QString folder = pluginFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        // The modes are set explicitly because those of a new folder depend on the umask and those
        // of the copy on its source; the loader refuses both when others than the owner may write
        // to them.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        library = folder + u'/' + kFile;
        ASSERT_TRUE(QFile::copy(QStringLiteral(QL_ORVEXA_TEST_PLUGIN), library));
        ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0755), 0);
        // Both ProgIDs lead to the same file, so one control object sees the calls to either
        // plug-in.
        ASSERT_TRUE(ComRuntime::progIdTable().store({kFull, kFile}));
        ASSERT_TRUE(ComRuntime::progIdTable().store({kPlain, kFile}));
        // The same file the host loads: one library, one control panel.
        handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so the function is
        // fetched through this handle. The handle stays open during the test, which keeps control
        // valid after the host has released its object.
        auto fn = reinterpret_cast<TestOrvexaControlFn>(dlsym(handle, "QlTestOrvexaControl"));
        ASSERT_NE(fn, nullptr);
        control = fn();

        // The words test* and demo bank are what the AccountTotals test finds this plug-in by; the
        // Key TESTBANK is the institute argument seen in the recorded calls.
        writePlugin(QStringLiteral("QLTEST"),
                    with(completeEntry(QStringLiteral("Test bank"), kFull,
                                       QStringLiteral("test*;demo bank")),
                         {{QStringLiteral("ESRDownloadAvailable"), 1},
                          {QStringLiteral("AccountTotalsAvailable"), 1},
                          {QStringLiteral("Institute"), QStringLiteral("Testbank;Banque test")},
                          {QStringLiteral("Key"), QStringLiteral("TESTBANK")}}));
        writePlugin(QStringLiteral("QLPLAIN"),
                    completeEntry(QStringLiteral("Plain"), kPlain, QStringLiteral("plain*")));
    }
    // Session and language are global and would carry over into the next test. The members are
    // destroyed only after TearDown, so db still exists while the session is reset.
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(7);
        MLog::SetLogging(false);
    }

    QString pluginFolder() { return testDb.home().file(QStringLiteral("plugins")); }

    // Reads the state from the database each time, so a test sees what was really stored. -1
    // stands for a recordset that could not be opened, which the EXPECT also reports.
    long orderState(long orderId) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT ORD_State FROM Orders WHERE ORD_Id=") +
                                         QString::number(orderId),
                                     4));
        return rs ? long(rs->Value(QStringLiteral("ORD_State")).toLong()) : -1;
    }

    // Members are destroyed in reverse order: db goes before testDb, which holds the database file
    // and the home.
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
    QString library;
    void* handle = nullptr;
    TestOrvexaControl* control = nullptr;
};

TEST_F(COrvexaPluginTest, OneLiveObjectPerKey) {
    const QString home = testDb.home().path();
    {
        COrvexa host;
        // Constructing the host makes no plug-in object; the first call that needs one does.
        EXPECT_EQ(control->created, 0) << "nothing is made before it is needed";
        EXPECT_TRUE(host.HaveHelp(QStringLiteral("QLTEST")));
        modGlobal::SetCurrentClient(2, QStringLiteral("Other"));
        EXPECT_TRUE(host.HaveHelp(QStringLiteral("QLTEST")));
        EXPECT_EQ(control->created, 1);
        // The first call creates the object, and Initialize hands over language, client, user and
        // administrator flag. The second call finds the object already there and sets the four
        // values again before HaveHelp, which is how the change to client 2 reaches the plug-in.
        EXPECT_EQ(control->calls,
                  (QStringList{QStringLiteral("Initialize(12,1,3,true,") + home + u')',
                               QStringLiteral("HaveHelp"), QStringLiteral("LanguageId=12"),
                               QStringLiteral("ClientId=2"), QStringLiteral("UserId=3"),
                               QStringLiteral("Administrator=true"), QStringLiteral("HaveHelp")}));
        EXPECT_EQ(control->workspace, db.Session()) << "the program's own workspace";

        // Another key releases the object before the next one is made.
        EXPECT_EQ(host.Configure(QStringLiteral("QLPLAIN")), 1);
        EXPECT_EQ(control->created, 2);
        // The counts go on like this: QLPLAIN is the second object and qlplain the third, NOSUCH
        // releases the third without making another, and the last Configure makes the fourth.
        EXPECT_EQ(control->destroyed, 1);
        // The same item under another spelling counts as another key.
        EXPECT_EQ(host.Configure(QStringLiteral("qlplain")), 1);
        EXPECT_EQ(control->created, 3);
        // A key of no item leaves no object; the next call makes one afresh.
        EXPECT_EQ(host.Configure(QStringLiteral("NOSUCH")), 2);
        EXPECT_EQ(control->destroyed, 3);
        EXPECT_EQ(host.Configure(QStringLiteral("QLPLAIN")), 1);
        EXPECT_EQ(control->created, 4);
    }
    // The host's block has ended; its destructor released the last object.
    EXPECT_EQ(control->destroyed, 4) << "the host releases its object";
}

TEST_F(COrvexaPluginTest, CallsBackFromAPluginDoNotPullItsObjectAway) {
    COrvexa host;
    // Both results start at 0, a value neither nested call is expected to give, so a callback that
    // never ran would be noticed.
    int32_t nestedOther = 0;
    int32_t nestedSame = 0;
    // The callback runs inside the plug-in's Configure, while the host's outer call is still on
    // the stack. It captures by reference, and host and both results live longer than that call.
    control->duringConfigure = [&] {
        nestedOther = host.Configure(QStringLiteral("QLPLAIN"));
        nestedSame = host.EditAccount(QStringLiteral("QLTEST"), 5);
    };
    EXPECT_EQ(host.Configure(QStringLiteral("QLTEST")), 1);
    // Serving QLPLAIN would mean releasing the object whose Configure is still running, so the
    // host refuses with 2. The unchanged counts below confirm that nothing was swapped.
    EXPECT_EQ(nestedOther, 2) << "another plug-in cannot be made while this one runs";
    EXPECT_EQ(nestedSame, 1) << "the running plug-in itself can be called";
    EXPECT_EQ(control->created, 1);
    EXPECT_EQ(control->destroyed, 0);
    EXPECT_EQ(host.Configure(QStringLiteral("QLPLAIN")), 1) << "afterwards it can";
}

TEST_F(COrvexaPluginTest, TransmitMarksTheOrderAcceptedOnlyOnOne) {
    COrvexa host;
    ASSERT_EQ(orderState(1), 3);
    // The plug-in's result goes back to the caller unchanged, and only 1 moves the order from
    // state 3 to 4.
    control->results[QStringLiteral("Transmit")] = 2;
    EXPECT_EQ(host.Transmit(QStringLiteral("QLTEST"), 1), 2);
    EXPECT_EQ(orderState(1), 3);
    control->results[QStringLiteral("Transmit")] = 1;
    EXPECT_EQ(host.Transmit(QStringLiteral("QLTEST"), 1), 1);
    EXPECT_EQ(orderState(1), 4);
    // The filter leaves out the calls that set language, client and user, which are recorded in
    // between.
    EXPECT_EQ(control->calls.filter(QStringLiteral("Transmit")),
              (QStringList{QStringLiteral("Transmit(1,TESTBANK)"),
                           QStringLiteral("Transmit(1,TESTBANK)")}))
        << "the institute key goes last";
    // Without an institute the key is left out.
    EXPECT_EQ(host.Transmit(QStringLiteral("QLPLAIN"), 1), 1);
    EXPECT_EQ(control->calls.last(), QStringLiteral("Transmit(1)"));
}

TEST_F(COrvexaPluginTest, TransmitReportsAFailedOrderUpdate) {
    // The order table refuses the change.
    sqlite3* connection = testDb.openConnection();
    ASSERT_EQ(sqlite3_exec(connection,
                           "CREATE TRIGGER NoUpdate BEFORE UPDATE ON Orders "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(connection);
    COrvexa host;
    // This has to exist before Transmit, since it takes the message the host shows and keeps it
    // for the checks below.
    ScopedMessageAnswers answers;
    // The plug-in has sent the file: the result stays 1 though the order cannot be marked.
    EXPECT_EQ(host.Transmit(QStringLiteral("QLTEST"), 1), 1);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.startsWith(QStringLiteral("Error: Update table Orders #")))
        << answers.last().prompt.toStdString();
    EXPECT_EQ(answers.last().style, MQLGlobal::vbOKOnly);
    // The update was refused, so the order keeps its old state in spite of the result 1.
    EXPECT_EQ(orderState(1), 3);
}

TEST_F(COrvexaPluginTest, AccountTotals) {
    COrvexa host;
    std::shared_ptr<JetRecordset> accounts;
    ASSERT_TRUE(db.OpenRecordset(accounts, QStringLiteral("SELECT * FROM Debitors"), 2));
    // The copy of the pointer serves to check identity later and keeps the first recordset alive
    // when accounts is replaced.
    const auto original = accounts;

    EXPECT_EQ(host.AccountTotals(true, QStringLiteral("Demo Bank"), accounts), 2);
    EXPECT_EQ(control->created, 0) << "the postal flag creates no plug-in";
    // The mouse pointer's counter has to be back at 0 on the early exits too, or the program would
    // keep showing a busy pointer.
    EXPECT_EQ(clsMousePointer::Instance().Counter(), 0);
    // No word of the installed patterns fits this name, so the call ends with 2 before an object
    // is made.
    EXPECT_EQ(host.AccountTotals(false, QStringLiteral("Unknown Bank"), accounts), 2);
    EXPECT_EQ(control->created, 0);

    control->results[QStringLiteral("AccountTotals")] = 1;
    // The name is trimmed and compared without letter case, so it fits the word demo bank of
    // QLTEST.
    EXPECT_EQ(host.AccountTotals(false, QStringLiteral(" DEMO bank "), accounts), 1);
    EXPECT_EQ(control->calls.last(), QStringLiteral("AccountTotals(recordset,TESTBANK)"));
    EXPECT_EQ(control->receivedRecordset, original) << "the caller's own recordset";
    EXPECT_EQ(accounts, original);

    // What the plug-in leaves in the argument comes back.
    std::shared_ptr<JetRecordset> other;
    ASSERT_TRUE(db.OpenRecordset(other, QStringLiteral("SELECT * FROM Banks"), 4));
    control->replacementRecordset = other;
    control->results[QStringLiteral("AccountTotals")] = 3;
    EXPECT_EQ(host.AccountTotals(false, QStringLiteral("Test Bank"), accounts), 3);
    // The recordset is taken over with the result 3 as well, so the handing back does not depend
    // on success.
    EXPECT_EQ(accounts, other);
    EXPECT_EQ(clsMousePointer::Instance().Counter(), 0);
    // The library stays loaded after the test, and its control object with it. Dropping the
    // references here keeps the recordsets from outliving the database they belong to.
    control->replacementRecordset.reset();
    control->receivedRecordset.reset();
}

TEST_F(COrvexaPluginTest, MembersByReferenceAndMissingMembers) {
    COrvexa host;
    // The full plug-in.
    QString files = QStringLiteral("CH9300762011623852957");
    EXPECT_EQ(host.ESRDownload(QStringLiteral("QLTEST"), files), 1);
    // The recorded call shows the text that went in; the same variable then comes back holding the
    // list of files.
    EXPECT_EQ(control->calls.last(), QStringLiteral("ESRDownload(CH9300762011623852957,TESTBANK)"));
    EXPECT_EQ(files, QStringLiteral("esr1.v11,esr2.v11"));
    int32_t contract = 0;
    EXPECT_EQ(host.EditContract(QStringLiteral("QLTEST"), contract), 1);
    EXPECT_EQ(contract, 42);
    EXPECT_EQ(host.GetContractType(QStringLiteral("QLTEST"), QStringLiteral("LIGHT")),
              QStringLiteral("Private"));
    // A result of 0 is passed on as it is and not turned into the failure value 2.
    control->results[QStringLiteral("EditAccount")] = 0;
    EXPECT_EQ(host.EditAccount(QStringLiteral("QLTEST"), 42), 0);
    // The institute entry reaches the same plug-in.
    ASSERT_EQ(host.Institutes().size(), 1);
    int32_t fresh = 0;
    // Edit names no plug-in: the institute knows its component key and goes through the host, and
    // the new number comes back in the argument.
    EXPECT_EQ(host.Institutes().front()->Edit(fresh), 1);
    EXPECT_EQ(fresh, 42);

    // The plain plug-in lacks these members: each gives its failure value, the arguments
    // stay as they were.
    files = QStringLiteral("CH93");
    EXPECT_EQ(host.ESRDownload(QStringLiteral("QLPLAIN"), files), 2);
    EXPECT_EQ(files, QStringLiteral("CH93"));
    contract = 0;
    EXPECT_EQ(host.EditContract(QStringLiteral("QLPLAIN"), contract), 2);
    EXPECT_EQ(contract, 0);
    // The failure value here is no number: the contract type handed in comes back unchanged.
    EXPECT_EQ(host.GetContractType(QStringLiteral("QLPLAIN"), QStringLiteral("LIGHT")),
              QStringLiteral("LIGHT"));
    std::shared_ptr<JetRecordset> none;
    EXPECT_FALSE(host.ValidityHandler(QStringLiteral("QLPLAIN")) == nullptr)
        << "the plain plug-in has the common members";
}

// The members of the plain plug-in take no institute key. An entry that declares an institute
// makes the host add one, so the argument count no longer fits and the call fails before it
// reaches the plug-in, which is why no Transmit is recorded.
TEST_F(COrvexaPluginTest, PluginWithoutInstituteArgumentFailsWhenGivenOne) {
    writePlugin(QStringLiteral("QLPLAINX"),
                with(completeEntry(QStringLiteral("Plain with institute"), kPlain, QString()),
                     {{QStringLiteral("Institute"), QStringLiteral("Bank")},
                      {QStringLiteral("Key"), QStringLiteral("PLAINBANK")}}));
    COrvexa host;
    EXPECT_EQ(host.Transmit(QStringLiteral("QLPLAINX"), 1), 2);
    EXPECT_EQ(orderState(1), 3);
    EXPECT_TRUE(control->calls.filter(QStringLiteral("Transmit")).isEmpty());
    QWidget dialog;
    EXPECT_FALSE(host.Customize(QStringLiteral("QLPLAINX"), &dialog));
    // Configure is called without an institute key for any entry, so it works even here.
    EXPECT_EQ(host.Configure(QStringLiteral("QLPLAINX")), 1) << "no institute key there";
}

TEST_F(COrvexaPluginTest, ObjectsPassBothWays) {
    COrvexa host;
    QWidget dialog;
    dialog.setObjectName(QStringLiteral("FCreateOrder"));
    dialog.setWindowTitle(QStringLiteral("Auftrag"));
    // The plug-in gets the dialog itself and not a copy: the changed title proves it and also
    // shows which name and institute it was given.
    EXPECT_TRUE(host.Customize(QStringLiteral("QLTEST"), &dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auftrag - Test bank TESTBANK"));

    // The handler is an object made by the plug-in and handed over to the caller, who owns it
    // through the unique_ptr.
    std::unique_ptr<QObject> handler = host.ValidityHandler(QStringLiteral("QLTEST"));
    ASSERT_TRUE(handler);
    using ComRuntime::CallType;
    // Members are called by name, as the program does not know the handler's class; the blank in A
    // B is what the plug-in objects to.
    EXPECT_EQ(ComRuntime::CallByName(handler.get(), QStringLiteral("Check"), CallType::Method,
                                     {QStringLiteral("A B")}),
              QStringLiteral("No blanks"));
    QVariantList key{int('5')};
    // The arguments are a list that the call may change. The key code of the digit comes back as
    // 0, while that of the letter A further down is left alone.
    ComRuntime::CallByNameByRef(handler.get(), QStringLiteral("Event_KeyPress"), CallType::Method,
                                key);
    EXPECT_EQ(key.front().toInt(), 0) << "the handler swallows the digit";
    key = {int('A')};
    ComRuntime::CallByNameByRef(handler.get(), QStringLiteral("Event_KeyPress"), CallType::Method,
                                key);
    EXPECT_EQ(key.front().toInt(), int('A'));
}

// throwIn names the member that is to throw. The host must turn the exception into the failure
// value of the call, and the case decides whether the object survives.
TEST_F(COrvexaPluginTest, ThrowingPluginGivesTheFailureResult) {
    COrvexa host;
    control->throwIn = QStringLiteral("Transmit");
    EXPECT_EQ(host.Transmit(QStringLiteral("QLTEST"), 1), 2);
    EXPECT_EQ(orderState(1), 3);
    control->throwIn = QStringLiteral("HaveHelp");
    EXPECT_FALSE(host.HaveHelp(QStringLiteral("QLTEST")));
    // This makes the setting of the language throw, which the host does before each further call
    // on an object it holds; Configure fails without being reached.
    control->throwIn = QStringLiteral("LanguageId=");
    EXPECT_EQ(host.Configure(QStringLiteral("QLTEST")), 2);
    control->throwIn.clear();
    EXPECT_EQ(host.Configure(QStringLiteral("QLTEST")), 1) << "the object is still usable";
    EXPECT_EQ(control->created, 1);

    // A plug-in that fails in Initialize is not kept: the next call makes it afresh.
    control->throwIn = QStringLiteral("Initialize");
    // The switch from QLTEST releases the first object, and the second is created and dropped
    // again when Initialize throws, which makes two created and two destroyed.
    EXPECT_EQ(host.Configure(QStringLiteral("QLPLAIN")), 2);
    EXPECT_EQ(control->created, 2);
    EXPECT_EQ(control->destroyed, 2) << "nothing half-made stays";
    EXPECT_EQ(host.Configure(QStringLiteral("QLPLAIN")), 2);
    EXPECT_EQ(control->created, 3);
    EXPECT_EQ(control->destroyed, 3);
    // And one whose creation throws.
    control->throwIn = QStringLiteral("create");
    EXPECT_EQ(host.Configure(QStringLiteral("QLTEST")), 2);
    // The count stays at 3 because the exception comes before there is an object.
    EXPECT_EQ(control->created, 3);
    control->throwIn.clear();
    EXPECT_EQ(host.Configure(QStringLiteral("QLPLAIN")), 1);
    EXPECT_EQ(control->created, 4);

    const QStringList log = logLines().filter(QStringLiteral("Cannot create component"));
    // The three lines are two failures in Initialize and one in creation. The earlier exceptions
    // in calls on a finished object do not add a line of this kind.
    ASSERT_EQ(log.size(), 3) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Cannot create component for QLPLAIN: "
                                                 "Automation error: test plug-in failed in "
                                                 "Initialize")))
        << log[0].toStdString();
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("Cannot create component for QLTEST: Cannot "
                                                 "create the component")))
        << log[2].toStdString();
}

// Where the ProgID table may send the loader, and where not.
TEST_F(COrvexaPluginTest, LibrariesOutsideThePluginFoldersOrWritableByOthersAreRefused) {
    const QString home = testDb.home().path();
    const QString folder = pluginFolder();
    const QByteArray lib = QFile::encodeName(library);
    // Each row changes files or modes in prepare, returns the text to store for the ProgID, and
    // puts modes back in undo. logged is a part of the message expected in the log and stays empty
    // for rows that load.
    const struct {
        const char* what;
        std::function<QString()> prepare; // gives the library entry of the ProgID
        std::function<void()> undo;
        bool loads;
        const char* logged;
    } cases[] = {
        {"plain name in the home's plug-in folder", [&] { return kFile; }, [] {}, true, ""},
        {"absolute path inside the plug-in folder", [&] { return library; }, [] {}, true, ""},
        {"absolute path outside the plug-in folders",
         [&] {
             QFile::copy(library, home + QStringLiteral("/libelsewhere.so"));
             return home + QStringLiteral("/libelsewhere.so");
         },
         [] {}, false, "outside the plug-in folders"},
        {"link in the plug-in folder to a library outside",
         [&] {
             QFile::copy(library, home + QStringLiteral("/liblinked.so"));
             QFile::link(home + QStringLiteral("/liblinked.so"),
                         folder + QStringLiteral("/liblink.so"));
             // The entry is a plain name and the link lies in the right folder, yet it is refused:
             // the place of the file behind the link counts.
             return QStringLiteral("liblink.so");
         },
         [] {}, false, "outside the plug-in folders"},
        {"library writable by its group",
         [&] {
             ::chmod(lib.constData(), 0775);
             // Write permission for the group alone is enough for a refusal.
             return kFile;
         },
         [&] { ::chmod(lib.constData(), 0755); }, false, "writable by others than its owner"},
        {"plug-in folder writable by everyone",
         [&] {
             ::chmod(QFile::encodeName(folder).constData(), 0777);
             return kFile;
         },
         [&] { ::chmod(QFile::encodeName(folder).constData(), 0755); }, false,
         "writable by others than its owner"},
        {"relative path", [&] { return QStringLiteral("../plugins/") + kFile; }, [] {}, false,
         "Not a component library name"},
    };
    for (const auto& c : cases) {
        // The log starts empty for each row, so the single line expected below belongs to this
        // row.
        QFile::remove(MLog::logFilePath());
        const QString entry = c.prepare();
        // This replaces the library stored for the plain ProgID in SetUp or by the row before.
        ComRuntime::progIdTable().store({kPlain, entry});
        {
            // Every row gets a new host, which has no object yet and must go through the loading
            // again.
            COrvexa host;
            EXPECT_EQ(host.Configure(QStringLiteral("QLPLAIN")), c.loads ? 1 : 2) << c.what;
        }
        // Without this the group's or everyone's write permission would stay for the next row,
        // which could then be refused for the wrong reason.
        c.undo();
        const QStringList log = logLines();
        if (c.loads) {
            EXPECT_TRUE(log.isEmpty()) << c.what;
        } else {
            // The ASSERT ends the test when there is no line, since log[0] is used right after it.
            ASSERT_EQ(log.size(), 1) << c.what;
            EXPECT_TRUE(log[0].startsWith(QStringLiteral("Cannot create component for QLPLAIN")))
                << c.what;
            EXPECT_TRUE(log[0].contains(QString::fromLatin1(c.logged))) << log[0].toStdString();
        }
    }
}

TEST_F(COrvexaPluginTest, LibraryOfAnotherOwnerIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // The process runs as user 0 here, so any other id makes the file foreign. The mode stays at
    // 0755, which leaves the owner as the only ground for refusal.
    ASSERT_EQ(::chown(QFile::encodeName(library).constData(), 65534, 65534), 0);
    {
        COrvexa host;
        EXPECT_EQ(host.Configure(QStringLiteral("QLPLAIN")), 2);
    }
    const QStringList log = logLines().filter(QStringLiteral("Cannot create component"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("owned by another user"))) << log[0].toStdString();
}

} // namespace
