// From the dispatch window to the bank: an order of a bank served by the talvex connector is
// written, sent through ovx_talvex to the loopback e-banking double and marked accepted only
// when the bank's reply accepts it.
#include "COrvexa.h"
#include "ComRuntime.h"
#include "DispatchTestSupport.h"
#include "FCreateOrder.h"
#include "HostTestSupport.h"
#include "IniFile.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TalvexBankDouble.h"
#include "TestPlugin.h"
#include "frmSendOrders.h"
#include "modGlobal.h"
#include "modRegistryApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

// Confirms the create-order dialog and logs in to the bank as a user would.
class User {
public:
    // The callback answers the dialogs that come up while transmit() is still inside its click on
    // cmdTransmit, so a User has to exist before transmit() is called. FCreateOrder is recognised
    // by its type, as its header is included here. The login window is matched by object name and
    // its fields are found by theirs, so those names must agree with the window's.
    User()
        : m_shown([this](QWidget* modal) {
              if (auto* d = qobject_cast<FCreateOrder*>(modal)) {
                  ++orderClicks;
                  d->cmdOK->click();
                  // If OK were turned down, the dialog would stay open and hold the test in its
                  // modal loop. The failure is recorded and Cancel pressed instead, so the run
                  // ends with a message rather than a hang.
                  if (d->isVisible()) {
                      ADD_FAILURE() << "the create-order dialog does not close";
                      d->cmdCancel->click();
                  }
                  return;
              }
              if (modal->objectName() == QStringLiteral("FOrvexa")) {
                  ++logins;
                  modal->findChild<QComboBox*>(QStringLiteral("cboUserId"))
                      ->setEditText(QStringLiteral("muster1"));
                  modal->findChild<QLineEdit*>(QStringLiteral("txtPassword"))
                      ->setText(QStringLiteral("geheim12"));
                  modal->findChild<QLineEdit*>(QStringLiteral("txtSupplementPassword"))
                      ->setText(QStringLiteral("4711"));
                  modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
              }
          }) {}
    int logins = 0;
    int orderClicks = 0;

private:
    // Declared after the two counters, so that they are initialised before the callback, which
    // writes to them through this, can run, and the callback ends before they do.
    ShownWindows m_shown;
};

class TalvexDispatch : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once, and the test body is then skipped while TearDown still
    // runs. The library is registered by its bare file name, so the plugin folder is set before
    // it.
    void SetUp() override {
        ASSERT_TRUE(TestCertificates::shared().ok());
        ASSERT_TRUE(bank.start());
        ComRuntime::setPluginFolder(QStringLiteral(QL_PLUGIN_DIR));
        ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral("ovx_talvex.so")));
        IniFile net(f.testDb.home().file(QStringLiteral("QLCltNet.ini")));
        ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("CAFile"),
                                    TestCertificates::shared().caFile()));
        // Three names lead from the order to the loopback bank. The bank entry for the Zürcher
        // Kantonalbank names TALVEX_DORN, that entry carries the key DORN, and the machine
        // settings under dorn hold the double's host name. Changing one of them alone breaks the
        // chain.
        hosttest::writePlugin(
            QStringLiteral("TALVEX_DORN"),
            hosttest::with(hosttest::completeEntry(QStringLiteral("orvexa Dornauer Kantonalbank"),
                                                   QStringLiteral("talvex.Corvexa"),
                                                   QStringLiteral("zürcher*")),
                           {{QStringLiteral("Institute"), QStringLiteral("Dornauer Kantonalbank")},
                            {QStringLiteral("Key"), QStringLiteral("DORN")}}));
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), bank.hostName()},
                               {QStringLiteral("Delay"), 20}});
        TestPlugin::bankEntry(QString::fromUtf8("Zürcher Kantonalbank Bahnhofstrasse 9"), 2,
                              QStringLiteral("TALVEX_DORN"));
        ASSERT_TRUE(modRegistryApp::SetDialUpNetwork(false));
        ASSERT_TRUE(QDir().mkpath(f.testDb.home().path() + "/Data"));
        host = std::make_unique<COrvexa>();
        modGlobal::SetOrvexa(host.get());
        f.db.Execute("UPDATE Orders SET ORD_Description='Apr2024', ORD_TotPayments=4 WHERE "
                     "ORD_Id=10;");
        f.db.Execute("UPDATE Payments SET PAY_SubOrderId=Null, PAY_State=3 WHERE PAY_Id=105;");
    }
    // modGlobal is given only the raw pointer from host.get(), so it is cleared before the object
    // goes. Both steps also work when SetUp stopped early and host is still null.
    void TearDown() override {
        modGlobal::SetOrvexa(nullptr);
        host.reset();
        ComRuntime::setPluginFolder(QString());
    }
    // Transmits order 10 from the window's orders tab.
    void transmit() {
        // The row is made both the current one and the only selected one, then the tab and the
        // button states are brought up to date before the button is looked at. A failed ASSERT
        // here ends transmit() alone; the caller goes on to its own expectations.
        frmSendOrders w;
        w.show();
        w.ShowTab(1);
        ListGrid* g = w.grid("grdsOrders");
        std::shared_ptr<JetRecordset> rs = g->Recordset();
        rs->FindFirst(QStringLiteral("SOD_Id=10"));
        ASSERT_FALSE(rs->NoMatch());
        g->SetCurrentBookmark(rs->Bookmark());
        g->SelBookmarksRemoveAll();
        g->SelBookmarksAdd(rs->Bookmark());
        w.RefreshTab(1);
        w.SetCommandState(1);
        ASSERT_TRUE(w.button("cmdTransmit")->isEnabled());
        w.button("cmdTransmit")->click();
    }

    DispatchFixture f;
    TalvexBankDouble bank;
    std::unique_ptr<COrvexa> host;
};

} // namespace

TEST_F(TalvexDispatch, TheOrderIsAcceptedOnlyWhenTheBankAcceptsIt) {
    {
        // The bank refuses the file: the order is not accepted.
        bank.script(TalvexBankDouble::Upload, TalvexBankDouble::page(4));
        // User and answers live for one block each, so the second transmission starts counting
        // logins and messages from zero while database and bank carry over. The scripted refusal
        // serves one upload, and the second gets the double's standard reply.
        User user;
        ScopedMessageAnswers answers;
        transmit();
        EXPECT_EQ(user.logins, 1);
        ASSERT_GE(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.contains(
            QStringLiteral("- Die Zahlungen der Datei wurden abgelehnt.")))
            << answers.last().prompt.toStdString();
        EXPECT_NE(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=10"), "4");
    }
    {
        User user;
        ScopedMessageAnswers answers;
        transmit();
        EXPECT_EQ(user.logins, 1);
        EXPECT_EQ(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=10"), "4");
    }
    // What the bank received is the order's file, byte for byte.
    const QString file = f.column("SELECT ORD_FileName FROM Orders WHERE ORD_Id=10");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray bytes = written.readAll();
    const QList<RecordedRequest> uploads = bank.requests(TalvexBankDouble::Upload);
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_TRUE(uploads[1].body.contains(bytes));
    // The list spans both transmissions, which shows that a refused upload is followed by a logout
    // as well, and that the second attempt goes through its own security check and login.
    EXPECT_EQ(bank.steps(), QStringList({"security", "login", "upload", "logout", "security",
                                         "login", "upload", "logout"}));
}
