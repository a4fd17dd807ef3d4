// Downloading through the connector plug-in of the account's bank: every file of the series is
// read in turn; Cancel in the reader or a file that cannot be opened ends the series.

#include "ESRDownloadSource.h"
#include "FESRManager.h"
#include "FESRReadInfo.h"
#include "FifoWatchdog.h"
#include "TestPlugin.h"
#include "V11Fixtures.h"

#include "COrvexa.h"
#include "JetDatabase.h"
#include "MLocale.h"
#include "RecordsetComboBox.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalPayments.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <sys/stat.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace V11Fixtures;

// Clicks the download button of a real FESRManager over a temporary database and checks which
// files are opened for reading, which credits are stored and which addresses go to the browser.
// SetUp prepares database, registry and plug-in and then creates the COrvexa host that is handed
// to modGlobal. A test writes a bank entry, chooses an account and downloads, while answerReaders
// plays the user in the read windows. The plug-in's control object hands out the file list and
// records the calls. The last test asks ESRDownloadSource::Of directly, without a window.
class ESRDownload : public ::testing::Test {
protected:
    // The plug-in is installed and its registry value written before the host is created, because
    // the connectors' settings are read when they are loaded. If an ASSERT fails here, the test
    // body is not run.
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        // Both accounts are copied from Debitors into UserDebitors, because the account query used
        // below filters on UserDebitors.USD_ClientId.
        execSql(db.Database()->handle(),
                QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                               "USD_ContractId, USD_BankId, USD_AccountNr, USD_Description1, "
                               "USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, "
                               "DEB_BankId, DEB_AccountNr, DEB_Description1, 3 FROM Debitors "
                               "WHERE DEB_Id IN (1, 2)"));
        modGlobal::ResetSession();
        modGlobal::forgetDebitAccounts();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        plugin.install(testDb.home().path());
        clsRegistry registry;
        ASSERT_TRUE(registry.Initialize(HKEY_LOCAL_MACHINE,
                                        QStringLiteral("SOFTWARE\\vandel\\orvexa\\QLTEST")));
        ASSERT_TRUE(registry.SetLong(QStringLiteral("ESRDownloadAvailable"), 1));
        host = std::make_unique<COrvexa>();
        modGlobal::SetOrvexa(host.get());
        // The opener is static and captures this fixture, so it must not stay installed after the
        // test; TearDown replaces it with an empty one.
        FESRManager::setUrlOpener([this](const QString& url) { urls << url; });
    }
    // The global host pointer is cleared before the host is destroyed, so that nothing can reach a
    // dead object through modGlobal.
    void TearDown() override {
        FESRManager::setUrlOpener({});
        modGlobal::SetOrvexa(nullptr);
        host.reset();
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }
    // Writes one credit and a total record with the same amount and a count of 1, so that the file
    // adds up. The reference is the character code of the first letter of the name: "a.v11" gives
    // 97, "b.v11" gives 98. The file is closed when f goes out of scope, before the path is used.
    QString write(const char* name, const char* yymmdd, long long centimes) {
        const QString path = testDb.home().file(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Debitor 2's number 01-200-2 stands in the record as nine digits, the middle part filled
        // with zeros: 01, 000200, 2 becomes 010002002.
        f.write(file({credit("002", "010002002", QString::number(int(name[0])), centimes),
                      total("010002002", centimes, 1, yymmdd)}));
        return path;
    }
    // Fee rows of type AC are left out. A query that fails gives -1, which no expected count can
    // equal.
    long long credits() {
        SqliteStatement st(db.Database()->handle(),
                           QStringLiteral("SELECT COUNT(*) FROM ESRPayments WHERE "
                                          "ESR_TransactionType<>'AC'"));
        return st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
    }
    // Answers the readers in turn, as each opens and has scanned its file: 'S' Start and Close,
    // 'C' Cancel.
    void answerReaders(const QString& script, QStringList* shown) {
        // The counter is shared because the callback holds constant copies of its captures and
        // could not advance a plain int. The list behind shown is a bare pointer and must outlive
        // the windows answered here.
        auto step = std::make_shared<int>(0);
        readers = std::make_unique<ShownWindows>([=](QWidget* window) {
            auto* d = qobject_cast<FESRReadInfo*>(window);
            if (!d)
                return;
            // The date and the Start button are used only once the scan is over. A timeout leaves
            // this callback, not the test.
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->Scanned(); }));
            shown->append(d->grdsESR()->rowCount() ? d->Lines().first().DateText() : QString());
            // Past the end of the script the answer is Start. A file that should not have been
            // reached is therefore read and shows up in the list, instead of leaving its window
            // open.
            const QChar what = *step < script.size() ? script.at(*step) : u'S';
            ++*step;
            if (what == u'C') {
                d->cmdCancel()->click();
            } else {
                d->cmdStart()->click();
                d->cmdClose()->click();
            }
        });
    }

    std::unique_ptr<ShownWindows> readers;
    TestDatabase testDb{TestDatabase::basicFixture() +
                        QStringLiteral("UPDATE ESRInfo SET ESI_ESRNr='01-162-8' WHERE "
                                       "ESI_DebitorId=1; UPDATE ESRInfo SET ESI_ESRNr='01-200-2', "
                                       "ESI_Field1Name='' WHERE ESI_DebitorId=2;")};
    // Declared after testDb and so destroyed before it: the connection goes before the temporary
    // database does.
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    TestPlugin plugin;
    std::unique_ptr<COrvexa> host;
    QStringList urls;
};

TEST_F(ESRDownload, CancelOnTheSecondFileNeverOpensTheThird) {
    const QString a = write("a.v11", "240301", 100);
    const QString b = write("b.v11", "240302", 200);
    const QString c = write("c.v11", "240303", 300);
    // The number 2 marks a bank whose files come through the connector; with 1, as in the browser
    // test, the bank's address is used.
    TestPlugin::bankEntry(QString::fromUtf8("Zürcher Kantonalbank Bahnhofstrasse 9"), 2,
                          QStringLiteral("QLTEST"));
    // The second path has a blank on either side, so it is found only if both are cut off.
    plugin.control->downloadedFiles = a + QStringLiteral(", ") + b + QStringLiteral(" ,") + c;
    ScopedMessageAnswers answers;
    FESRManager w;
    ASSERT_TRUE(w.OpenAccounts());
    w.Load();
    w.ChooseAccount(QStringLiteral("CH2300700110012345678"));
    QStringList shown;
    answerReaders(QStringLiteral("SC"), &shown);
    w.cmdDownload()->click();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("01.03.2024"), QStringLiteral("02.03.2024")}));
    EXPECT_TRUE(plugin.control->calls.join(u' ').contains(
        QStringLiteral("ESRDownload(CH2300700110012345678")))
        << plugin.control->calls.join(u' ').toStdString();
    EXPECT_EQ(credits(), 1);
    EXPECT_EQ(w.cbosFileDate()->currentText(), QStringLiteral("01.03.2024"));
    EXPECT_TRUE(urls.isEmpty());
}

// The second of three files cannot be read, for a different reason in each round. The first stays
// stored and the third gets no read window.
TEST_F(ESRDownload, AFileThatCannotBeOpenedEndsTheSeries) {
    const QString a = write("a.v11", "240301", 100);
    const QString c = write("c.v11", "240303", 300);
    TestPlugin::bankEntry(QString::fromUtf8("Zürcher Kantonalbank Bahnhofstrasse 9"), 2,
                          QStringLiteral("QLTEST"));
    // A missing file, and a pipe, which would hold the window until something writes to it.
    const QString fifo = testDb.home().file(QStringLiteral("pipe.v11"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = testDb.home().file(QStringLiteral("folder.v11"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Each told as what it is.
    const QString aPipe = QStringLiteral(
        " is a pipe (FIFO), not an ordinary file. Quillora neither reads nor writes it; nothing "
        "has been changed.");
    const QString aFolder = QStringLiteral(
        " is a folder, not a file. Quillora neither reads nor writes it as a file; nothing has "
        "been changed.");
    const QString missing = testDb.home().file(QStringLiteral("missing.v11"));
    const std::pair<QString, QString> seconds[] = {
        {missing, QStringLiteral("The file ") + missing +
                      QStringLiteral(" does not exist. Nothing was changed.")},
        {fifo, fifo + aPipe},
        {folder, folder + aFolder},
    };
    for (const auto& [second, message] : seconds) {
        SCOPED_TRACE(second.toStdString());
        // Rows of the round before are removed, so the count of 1 below can only come from this
        // round.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM ESRPayments;")));
        plugin.control->downloadedFiles = a + u',' + second + u',' + c;
        // Opening the pipe for reading would block the test for good; stop() tells whether the
        // watchdog had to step in.
        FifoWatchdog watchdog(fifo);
        ScopedMessageAnswers answers;
        FESRManager w;
        ASSERT_TRUE(w.OpenAccounts());
        w.Load();
        w.ChooseAccount(QStringLiteral("CH2300700110012345678"));
        QStringList shown;
        answerReaders(QStringLiteral("S"), &shown);
        w.cmdDownload()->click();
        EXPECT_FALSE(watchdog.stop()) << "the window waited on the pipe";
        // The script has one letter, but a read window for c.v11 would still be answered and make
        // this 2.
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(credits(), 1);
        EXPECT_EQ(answers.last().prompt, message);
    }
}

TEST_F(ESRDownload, TheBrowserWhereNoPluginServes) {
    // The bank uses the browser: its address opens, no plug-in is asked.
    TestPlugin::bankEntry(QString::fromUtf8("Zürcher Kantonalbank Bahnhofstrasse 9"), 1,
                          QStringLiteral("QLTEST"), QStringLiteral("https://ebanking.example/"));
    ScopedMessageAnswers answers;
    FESRManager w;
    ASSERT_TRUE(w.OpenAccounts());
    w.Load();
    w.ChooseAccount(QStringLiteral("CH2300700110012345678"));
    w.cmdDownload()->click();
    EXPECT_EQ(urls, QStringList{QStringLiteral("https://ebanking.example/")});
    EXPECT_FALSE(plugin.control->calls.join(u' ').contains(QStringLiteral("ESRDownload")));
    // The postal account: the postal bank's page of its contract kind, never a plug-in; a
    // contract of another institute opens nothing.
    urls.clear();
    w.ChooseAccount(QStringLiteral("80-12345-6"));
    w.cmdDownload()->click();
    EXPECT_TRUE(urls.isEmpty());
    // With this institute the postal page is opened. The account is not chosen again, so the click
    // has to go by the changed row.
    execSql(db.Database()->handle(),
            QStringLiteral("UPDATE Contracts SET CON_Institute='CALVENSTROM' WHERE CON_Id=1"));
    modGlobal::SetURLPost(QStringLiteral("LIGHT"), QStringLiteral("https://post.example/light"));
    w.cmdDownload()->click();
    EXPECT_EQ(urls, QStringList{QStringLiteral("https://post.example/light")});
    EXPECT_FALSE(plugin.control->calls.join(u' ').contains(QStringLiteral("ESRDownload")));
}

// Where each account's files come from, without the window: the connector only where the bank
// entry names it and the connector downloads ESR files, else the bank's or the postal bank's
// page; a missing account or bank entry is told and nothing is fetched.
TEST_F(ESRDownload, SourceOfTheFilesByAccountAndBankEntry) {
    using Kind = ESRDownloadSource::Source::Kind;
    const QString zkb = QString::fromUtf8("Zürcher Kantonalbank Bahnhofstrasse 9");
    modGlobal::SetURLPost(QStringLiteral("LIGHT"), QStringLiteral("https://post.example/light"));
    // The cases build on each other and must run in this order: what setUp changes in the database
    // or registry stays for those after it. The postal contract is tried before and after its
    // institute is changed.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        long debitor;
        Kind kind;
        QString url;
        QString institute;
        QString told; // title of the message shown; empty: none
    };
    const QList<Case> cases = {
        {"connector downloads", [&] { TestPlugin::bankEntry(zkb, 2, QStringLiteral("QLTEST")); }, 2,
         Kind::Connector, QString(), QStringLiteral("QLTEST"), QString()},
        {"connector without ESR download",
         [&] {
             clsRegistry registry;
             ASSERT_TRUE(registry.Initialize(HKEY_LOCAL_MACHINE,
                                             QStringLiteral("SOFTWARE\\vandel\\orvexa\\QLTEST")));
             ASSERT_TRUE(registry.SetLong(QStringLiteral("ESRDownloadAvailable"), 0));
             // The connectors' settings are read when they are loaded.
             modGlobal::SetOrvexa(nullptr);
             host = std::make_unique<COrvexa>();
             modGlobal::SetOrvexa(host.get());
         },
         2, Kind::Page, QString(), QString(), QString()},
        {"browser bank",
         [&] {
             TestPlugin::bankEntry(zkb, 1, QStringLiteral("QLTEST"),
                                   QStringLiteral("https://ebanking.example/"));
         },
         2, Kind::Page, QStringLiteral("https://ebanking.example/"), QString(), QString()},
        {"postal contract of another institute", [] {}, 1, Kind::Nothing, QString(), QString(),
         QString()},
        {"postal contract of the postal bank",
         [&] {
             execSql(db.Database()->handle(),
                     QStringLiteral("UPDATE Contracts SET CON_Institute='CALVENSTROM' WHERE "
                                    "CON_Id=1"));
         },
         1, Kind::Page, QStringLiteral("https://post.example/light"), QString(), QString()},
        {"account not found", [] {}, 99, Kind::Nothing, QString(), QString(),
         QStringLiteral("Internal Error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        // Both recordsets are built after setUp in each round, so they hold the rows as the case
        // left them.
        ESRDownloadSource::Recordset accounts;
        ESRDownloadSource::Recordset banks;
        modPayDiversFunction::CreateDSESRUserDebitors(
            accounts, QStringLiteral("ESI_ESRNR>'' AND UserDebitors.USD_ClientId=1"));
        modPayDiversFunction::CreateDSBanks(banks, QString(), QString());
        ASSERT_TRUE(accounts);
        ScopedMessageAnswers answers;
        const ESRDownloadSource::Source source =
            ESRDownloadSource::Of(db, accounts, banks, c.debitor, host.get());
        EXPECT_EQ(source.kind, c.kind);
        // An address is compared only where the case gives one; the connector without ESR download
        // expects a page but leaves its address open.
        if (c.kind == Kind::Page && !c.url.isEmpty()) {
            EXPECT_EQ(source.url, c.url);
        }
        EXPECT_EQ(source.institute, c.institute);
        EXPECT_EQ(answers.count() ? answers.last().title : QString(), c.told);
        // Where a source is found, the accounts recordset must also stand on that account's row
        // afterwards. Debitor 99 has no such row.
        if (c.kind != Kind::Nothing) {
            EXPECT_EQ(accounts->Value(QStringLiteral("USD_DebitorId")).toLong(), c.debitor);
        }
    }
    // Nothing was fetched or asked of the connector on the way.
    EXPECT_FALSE(plugin.control->calls.join(u' ').contains(QStringLiteral("ESRDownload(")));
}

} // namespace
