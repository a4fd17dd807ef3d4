// Writing and handing on orders from the dispatch window, with the host's test plug-in as the
// bank: transmit an own order (accepted by the plug-in) and write a diskette order from the
// ready payments, which is not handed on.

#include "COrvexa.h"
#include "DispatchTestSupport.h"
#include "FCreateOrder.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MQLGlobal.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestPlugin.h"
#include "frmSendOrders.h"
#include "modGlobal.h"
#include "modRegistryApp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

// Presses OK in every create-order dialog while it lives.
class DialogOK {
public:
    // The callback runs for each window shown while the object lives. A create-order dialog still
    // visible after OK is recorded as a failure and then cancelled, so that its modal loop ends
    // and the test can go on to report.
    DialogOK()
        : m_shown([this](QWidget* window) {
              if (auto* d = qobject_cast<FCreateOrder*>(window)) {
                  ++count;
                  d->cmdOK->click();
                  if (d->isVisible()) {
                      ADD_FAILURE() << "the create-order dialog does not close";
                      d->cmdCancel->click();
                  }
              } else if (window->isModal()) {
                  // A modal window nobody answers would block the test, so it is closed after the
                  // failure has been recorded with its class and object name.
                  ADD_FAILURE() << "unexpected window " << window->metaObject()->className() << " "
                                << window->objectName().toStdString();
                  window->close();
              }
          }) {}
    int count = 0;

private:
    // Declared after count, so count is initialised before a callback can raise it and is still
    // there when the watcher is destroyed.
    ShownWindows m_shown;
};

class SendOrdersTransmit : public ::testing::Test {
protected:
    // The plug-in is installed in the fixture's home before the host object is created, and the
    // host is registered globally before a test opens the window.
    void SetUp() override {
        plugin.install(f.testDb.home().path());
        host = std::make_unique<COrvexa>();
        modGlobal::SetOrvexa(host.get());
        ASSERT_TRUE(modRegistryApp::SetDialUpNetwork(false));
        ASSERT_TRUE(QDir().mkpath(f.testDb.home().path() + "/Data"));
        TestPlugin::bankEntry(QString::fromUtf8("Zürcher Kantonalbank Bahnhofstrasse 9"), 2,
                              "QLTEST");
    }
    void TearDown() override {
        // The global pointer is cleared before the host is destroyed; the other way round it would
        // dangle for a moment.
        modGlobal::SetOrvexa(nullptr);
        host.reset();
    }
    // With add false the row becomes current and the only selected one; with add true it joins the
    // selection and the current row stays. A failed ASSERT leaves only this helper, not the
    // calling test.
    void pick(frmSendOrders& w, const char* grid, const char* field, long key, bool add = false) {
        ListGrid* g = w.grid(grid);
        std::shared_ptr<JetRecordset> rs = g->Recordset();
        rs->FindFirst(QStringLiteral("%1=%2").arg(QString::fromLatin1(field)).arg(key));
        ASSERT_FALSE(rs->NoMatch());
        const QByteArray b = rs->Bookmark();
        if (!add) {
            g->SetCurrentBookmark(b);
            g->SelBookmarksRemoveAll();
        }
        g->SelBookmarksAdd(b);
    }

    DispatchFixture f;
    TestPlugin plugin;
    std::unique_ptr<COrvexa> host;
};

} // namespace

TEST_F(SendOrdersTransmit, TransmitWritesTheFileAndThePluginsAcceptanceMarksTheOrder) {
    // The test bank takes order names without blanks only.
    f.db.Execute("UPDATE Orders SET ORD_Description='BankApril', ORD_TotPayments=4 WHERE "
                 "ORD_Id=10;");
    // Only the domestic transfers: the foreign test creditor's IBAN does not fit a DTA record.
    f.db.Execute("UPDATE Payments SET PAY_SubOrderId=Null, PAY_State=3 WHERE PAY_Id=105;");
    // The window is opened only after both updates, so its lists already show the order without
    // payment 105 and with its count set to 4.
    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    pick(w, "grdsOrders", "SOD_Id", 10);
    w.RefreshTab(1);
    w.SetCommandState(1);
    ASSERT_TRUE(w.button("cmdTransmit")->isEnabled());
    // The plug-in's prepared answer to Transmit. The checks below expect it to take the order to
    // state 4, whereas the diskette order in the next test stops at 3.
    plugin.control->results[QStringLiteral("Transmit")] = 1;
    DialogOK ok;
    ScopedMessageAnswers answers;
    w.button("cmdTransmit")->click();
    EXPECT_EQ(answers.count(), 0) << (answers.count() ? answers.last().prompt.toStdString() : "");
    EXPECT_EQ(ok.count, 1);
    EXPECT_TRUE(plugin.control->calls.contains(QStringLiteral("Transmit(10,)")))
        << plugin.control->calls.join(u' ').toStdString();
    const QString file = f.column("SELECT ORD_FileName FROM Orders WHERE ORD_Id=10");
    EXPECT_EQ(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=10"), "4");
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // DISTINCT folds equal states together, so "6" proves that every payment of the sub-order
    // moved on. One left behind would give a list of two values.
    EXPECT_EQ(f.column("SELECT group_concat(DISTINCT PAY_State) FROM Payments WHERE "
                       "PAY_SubOrderId=10"),
              "6");
    // The list shows the accepted order; it can no longer be transmitted.
    EXPECT_EQ(w.Selected(1).OrdState, 4);
    EXPECT_FALSE(w.button("cmdTransmit")->isEnabled());
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(SendOrdersTransmit, ADisketteOrderFromTheReadyTabIsOnlyWritten) {
    frmSendOrders w;
    w.show();
    pick(w, "grdsREADYPayments", "PAY_Id", 3);
    // Passing true keeps payment 3 selected, so the order is written from two payments.
    pick(w, "grdsREADYPayments", "PAY_Id", 4, true);
    DialogOK ok;
    ScopedMessageAnswers answers;
    w.action("mnuEditDTAFloppy")->trigger();
    EXPECT_EQ(ok.count, 1);
    // The order just written is taken to be the one with the highest id, since the test has no
    // other handle on it.
    const QString order = f.column("SELECT max(ORD_Id) FROM Orders");
    EXPECT_EQ(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=" + order), "3");
    const QString file = f.column("SELECT ORD_FileName FROM Orders WHERE ORD_Id=" + order);
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // Not handed on: no plug-in call.
    EXPECT_TRUE(plugin.control->calls.filter(QStringLiteral("Transmit")).isEmpty())
        << plugin.control->calls.join(u' ').toStdString();
    EXPECT_TRUE(w.isEnabled());
}
