// From the ESR window to the bank: Download on an account of a bank served by the talvex
// connector fetches the credits from the loopback e-banking double, saves them and reads them
// in.
#include "COrvexa.h"
#include "ComRuntime.h"
#include "FESRManager.h"
#include "FESRReadInfo.h"
#include "HostTestSupport.h"
#include "IniFile.h"
#include "JetDatabase.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SqliteStatement.h"
#include "TalvexBankDouble.h"
#include "TestDatabase.h"
#include "TestPlugin.h"
#include "V11Fixtures.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Holds what the ESR window needs around it: an open database with a current client, the talvex
// plugin registered and set as the bank's connector, and the loopback bank it calls.
class TalvexESRWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestCertificates::shared().ok());
        ASSERT_TRUE(bank.start());
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        // Gives the user debitors 1 and 2 by copying them from Debitors, so that client, contract,
        // bank and account number agree with the fixture's own rows.
        execSql(db.Database()->handle(),
                QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                               "USD_ContractId, USD_BankId, USD_AccountNr, USD_Description1, "
                               "USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, "
                               "DEB_BankId, DEB_AccountNr, DEB_Description1, 3 FROM Debitors "
                               "WHERE DEB_Id IN (1, 2)"));
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        ComRuntime::setPluginFolder(QStringLiteral(QL_PLUGIN_DIR));
        ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral("ovx_talvex.so")));
        IniFile net(testDb.home().file(QStringLiteral("QLCltNet.ini")));
        ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("CAFile"),
                                    TestCertificates::shared().caFile()));
        // The entry is tied to the bank by the name TALVEX_DORN and to the machine settings under
        // dorn by its key DORN. It also sets ESRDownloadAvailable, as this test goes through the
        // window's Download button.
        hosttest::writePlugin(
            QStringLiteral("TALVEX_DORN"),
            hosttest::with(hosttest::completeEntry(QStringLiteral("orvexa Dornauer Kantonalbank"),
                                                   QStringLiteral("talvex.Corvexa"),
                                                   QStringLiteral("zürcher*")),
                           {{QStringLiteral("Institute"), QStringLiteral("Dornauer Kantonalbank")},
                            {QStringLiteral("Key"), QStringLiteral("DORN")},
                            {QStringLiteral("ESRDownloadAvailable"), 1}}));
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), bank.hostName()},
                               {QStringLiteral("Delay"), 20}});
        TestPlugin::bankEntry(QString::fromUtf8("Zürcher Kantonalbank Bahnhofstrasse 9"), 2,
                              QStringLiteral("TALVEX_DORN"));
        host = std::make_unique<COrvexa>();
        modGlobal::SetOrvexa(host.get());
    }
    // The global pointer is cleared before the object it points to is destroyed. Language, session
    // and plugin folder are shared by the whole process, so they are put back for the tests that
    // follow.
    void TearDown() override {
        modGlobal::SetOrvexa(nullptr);
        host.reset();
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        ComRuntime::setPluginFolder(QString());
    }
    // Counts the saved credits without the rows of type AC. COUNT(*) gives one row even for an
    // empty table, so 0 means no credits, while -1 means the query itself gave no row.
    long long credits() {
        SqliteStatement st(db.Database()->handle(),
                           QStringLiteral("SELECT COUNT(*) FROM ESRPayments WHERE "
                                          "ESR_TransactionType<>'AC'"));
        return st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
    }

    // Debitor 2 gets the ESR number that the downloaded credit carries. 01-200-2 written with its
    // middle part filled up to six digits is 01, 000200, 2, which is the 010002002 in the test's
    // record. With another number here the credit would not belong to this debitor.
    TestDatabase testDb{TestDatabase::basicFixture() +
                        QStringLiteral("UPDATE ESRInfo SET ESI_ESRNr='01-200-2', "
                                       "ESI_Field1Name='' WHERE ESI_DebitorId=2;")};
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    TalvexBankDouble bank;
    std::unique_ptr<COrvexa> host;
};

} // namespace

TEST_F(TalvexESRWindow, DownloadFetchesTheCreditsFromTheBankAndReadsThemIn) {
    using namespace V11Fixtures;
    // The total record has to agree with the credits before it: one credit of 4250 gives a sum of
    // 4250 and a count of 1. A further credit needs both figures changed.
    const QByteArray v11 = file({credit("002", "010002002", QStringLiteral("4711"), 4250),
                                 total("010002002", 4250, 1, "240301")});
    bank.script(TalvexBankDouble::ESR, ScriptedReply::text(v11));
    const QString target = testDb.home().file(QStringLiteral("credits.v11"));
    int logins = 0;
    int readers = 0;
    // One callback serves both windows, the login first and the reader after the download. It
    // captures the counters and the target by reference, so they are declared before it and
    // outlive it.
    ShownWindows user([&](QWidget* modal) {
        if (modal->objectName() == QStringLiteral("FOrvexa")) {
            ++logins;
            modal->findChild<QComboBox*>(QStringLiteral("cboUserId"))
                ->setEditText(QStringLiteral("muster1"));
            modal->findChild<QLineEdit*>(QStringLiteral("txtPassword"))
                ->setText(QStringLiteral("geheim12"));
            modal->findChild<QLineEdit*>(QStringLiteral("txtSupplementPassword"))
                ->setText(QStringLiteral("4711"));
            modal->findChild<QLineEdit*>(QStringLiteral("txtFilename"))->setText(target);
            modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        } else if (auto* d = qobject_cast<FESRReadInfo*>(modal)) {
            // The reader starts once it has scanned its file.
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->Scanned(); }));
            ++readers;
            d->cmdStart()->click();
            d->cmdClose()->click();
        }
    });
    ScopedMessageAnswers answers;
    FESRManager w;
    ASSERT_TRUE(w.OpenAccounts());
    w.Load();
    // The account is chosen before Download is pressed, as the download is made for the bank of
    // the chosen account.
    w.ChooseAccount(QStringLiteral("CH2300700110012345678"));
    w.cmdDownload()->click();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(readers, 1);
    EXPECT_EQ(bank.steps(), QStringList({"security", "login", "esr", "logout"}));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file is compared byte for byte before the database is looked at, so a failure
    // shows whether the download or the reading went wrong.
    EXPECT_EQ(saved.readAll(), v11);
    EXPECT_EQ(credits(), 1);
}
