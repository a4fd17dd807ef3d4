// The contracts and balances windows opened from the work windows of the running program: what
// the windows do with their results (the session's accounts rebuilt, the lists read again).

#include "AppTestSupport.h"
#include "FAccountTotalsSelectBank.h"
#include "FContract.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestPlugin.h"
#include "clsDatabase.h"
#include "frmEditPayments.h"
#include "frmSendOrders.h"
#include "modGlobalWindows.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString refreshValue(const QString& sql) {
    sqlite3* handle = modGlobal::Database()->Database()->handle();
    sqlite3_stmt* st = nullptr;
    QString result = QStringLiteral("<none>");
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // Also reached when the prepare failed; the statement is then null, which sqlite3_finalize
    // accepts as a no-op.
    sqlite3_finalize(st);
    return result;
}

// The keys of a list as its grid shows them.
QStringList keysOf(ListGrid* g, std::shared_ptr<JetRecordset> rs, const char* field) {
    QStringList keys;
    for (int row = 0; row < g->Rows(); ++row) {
        // Moves the current row of the recordset passed in, which the window shares, so after the
        // call it stands on the last listed row. An empty grid leaves it untouched.
        rs->SetBookmark(g->listModel()->bookmark(row));
        keys << rs->Value(QString::fromLatin1(field)).toString();
    }
    return keys;
}

// The demo home with the test connector, which offers an institute and account balances for
// the demo's bank account.
class RefreshTest : public ::testing::Test {
protected:
    // Connector and registry entry are put in place before the program starts, and the client
    // settings with them. The asserts stop at the first failure, so no test body runs on a
    // half-built setup.
    void SetUp() override {
        plugin.install(home.path());
        clsRegistry entry;
        ASSERT_TRUE(entry.Initialize(HKEY_LOCAL_MACHINE,
                                     QStringLiteral("SOFTWARE\\vandel\\orvexa\\QLTEST")));
        ASSERT_TRUE(entry.SetString(QStringLiteral("Institute"), QStringLiteral("Testbank")));
        ASSERT_TRUE(entry.SetString(QStringLiteral("Key"), QStringLiteral("TESTBANK")));
        ASSERT_TRUE(entry.SetLong(QStringLiteral("AccountTotalsAvailable"), 1));
        // Client 1 is preset and the selection turned off, so the start needs no answer. The SQL
        // below inserts its account for this same client.
        AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
        AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
        ASSERT_TRUE(AppHome::start());
        ASSERT_EQ(modGlobal::CurrentClientId(), 1);
    }
    // Runs before the members are destroyed, so the program shuts down while its home and the
    // connector still exist.
    void TearDown() override { modMain::Shutdown(); }

    // Another program adds a debit account of the client with a released payment on it.
    void addAccountElsewhere() {
        // An assert that fails in here leaves only this helper; the calling test goes on.
        // UserDebitors is deliberately not written: the session learns of account 50 only when its
        // accounts are rebuilt.
        clsDatabase* db = modGlobal::Database();
        // Copies bank, name and address from account 2, so the new account 50 points to a bank
        // that exists. Without an account 2 the SELECT would insert nothing.
        ASSERT_TRUE(db->Execute(QStringLiteral(
            "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, "
            "DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, "
            "DEB_City, DEB_CurrencyCode) SELECT 50, 1, NULL, DEB_BankId, "
            "'CH5000700110099999999', 'Neues Konto', DEB_Name, DEB_Address1, DEB_Address2, "
            "DEB_ZIP, DEB_City, 'CHF' FROM Debitors WHERE DEB_Id = 2;")));
        // min(CRE_Id) picks one existing creditor without fixing its number. The date is in Jet's
        // month-first form, 20 December 2026.
        ASSERT_TRUE(db->Execute(QStringLiteral(
            "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
            "PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, "
            "PAY_AmountFC, PAY_AmountInCHF, PAY_UUID) SELECT 5000, 50, min(CRE_Id), 'CH', 'CHF', "
            "7, 207, 3, #12/20/2026#, 75, 0, True, 'U5000' FROM Creditors;")));
        // A changed text on an account that was already listed: it shows only if the accounts list
        // is really read again, not merely extended.
        ASSERT_TRUE(db->Execute(QStringLiteral(
            "UPDATE Debitors SET DEB_Description1 = 'Lohnkonto' WHERE DEB_Id = 2;")));
    }

    // Answers the contracts window with OK or Cancel; returns how often it was shown.
    int runContracts(QAction* entry, bool ok) {
        // The count separates the cases: 0 means the entry opened no contracts window, 2 that it
        // came up again after the answer.
        int shown = 0;
        ShownWindows answer([&](QWidget* window) {
            if (auto* w = qobject_cast<FContract*>(window)) {
                ++shown;
                w->Button(ok ? "cmdOk" : "cmdCancel")->click();
            }
        });
        // The callback above must still be alive here, as the window is answered in the course of
        // this call.
        entry->trigger();
        return shown;
    }

    // Declared before the plugin, so it is built first and destroyed last: the folder the
    // connector was installed in outlives the plugin object.
    AppHome home;
    TestPlugin plugin;
};

} // namespace

// Cancel and OK run on the same window after the same outside change, so the step from 0 to 1 in
// UserDebitors can only come from OK.
TEST_F(RefreshTest, ContractsClosedWithOkRebuildTheAccountsAndRefreshTheDispatchLists) {
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::SendOrdersIndex));
    auto* w = qobject_cast<frmSendOrders*>(modGlobal::GetWorkWindow(modGlobal::SendOrdersIndex));
    ASSERT_NE(w, nullptr);
    QAction* contracts = w->action("mnuToolsContract");
    ASSERT_TRUE(contracts->isEnabled());
    // Done after the window has opened, so its lists were loaded without payment 5000.
    addAccountElsewhere();
    const QString accounts =
        QStringLiteral("SELECT count(*) FROM UserDebitors WHERE USD_DebitorId = 50");
    // Cancel: nothing is rebuilt or read again.
    EXPECT_EQ(runContracts(contracts, false), 1);
    EXPECT_EQ(refreshValue(accounts), "0");
    EXPECT_FALSE(
        keysOf(w->grid("grdsREADYPayments"), w->ReadyRecordset(), "PAY_Id").contains("5000"));
    // OK: the session's accounts hold the new one and its payment is ready to be sent.
    EXPECT_EQ(runContracts(contracts, true), 1);
    EXPECT_EQ(refreshValue(accounts), "1");
    EXPECT_TRUE(
        keysOf(w->grid("grdsREADYPayments"), w->ReadyRecordset(), "PAY_Id").contains("5000"));
}

TEST_F(RefreshTest, ContractsClosedWithOkRefreshTheEditingWindowsAccountsAndPayments) {
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
    auto* w =
        qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex));
    ASSERT_NE(w, nullptr);
    addAccountElsewhere();
    // Without this starting point the check after OK would prove nothing, since the payment might
    // have been listed from the start.
    ASSERT_FALSE(keysOf(w->grid(0), w->recordset(0), "PAY_Id").contains("5000"));
    EXPECT_EQ(runContracts(w->action(QStringLiteral("mnuToolsContract")), true), 1);
    EXPECT_EQ(
        refreshValue(QStringLiteral("SELECT count(*) FROM UserDebitors WHERE USD_DebitorId = 50")),
        "1");
    EXPECT_TRUE(keysOf(w->grid(0), w->recordset(0), "PAY_Id").contains("5000"));
    // The accounts list is read again: it shows the account as changed elsewhere.
    w->tabPayEdit()->setCurrentIndex(2);
    // Lets events queued by the page change run before the accounts recordset is taken.
    QApplication::processEvents();
    auto& accounts = w->recordset(2);
    ASSERT_TRUE(accounts);
    // FindFirst moves the current row and sets NoMatch, so NoMatch is checked before a value is
    // read from that row.
    accounts->FindFirst(QStringLiteral("DEB_Id = 2"));
    ASSERT_FALSE(accounts->NoMatch());
    EXPECT_EQ(accounts->Value(QStringLiteral("DEB_Description1")).toString(),
              QStringLiteral("Lohnkonto"));
}

// Follows one balance through the program: the connector writes 4321.05 to USD_Saldo, the update
// has to carry it to DEB_Saldo in Debitors, and the open accounts list has to show it.
TEST_F(RefreshTest, ABalanceUpdateShowsInTheEditingWindowsAccountsList) {
    // Builds the bank's text from trimmed name, a space and the address; the entry made next ties
    // it to QLTEST, the connector registered in SetUp.
    const QString bank = refreshValue(QStringLiteral(
        "SELECT trim(BNK_Name) || ' ' || BNK_Address1 FROM Banks INNER JOIN Debitors ON "
        "Banks.BNK_Id = Debitors.DEB_BankId WHERE DEB_Id = 2"));
    TestPlugin::bankEntry(bank, 2, QStringLiteral("QLTEST"));
    // Stands in for the bank's answer. Each row needs its own Edit and Update pair, as values set
    // in between are stored by Update, before MoveNext leaves the row.
    plugin.control->duringAccountTotals = [](std::shared_ptr<JetRecordset>& rs) {
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            rs->Edit();
            rs->SetValue(QStringLiteral("USD_Saldo"), Variant(*Currency::parse(u"4321.05")));
            rs->SetValue(QStringLiteral("USD_SaldoDateTime"),
                         Variant::makeDate(2026, 12, 13, 8, 30));
            rs->Update();
        }
    };
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
    auto* w =
        qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex));
    ASSERT_NE(w, nullptr);
    w->tabPayEdit()->setCurrentIndex(2);
    QApplication::processEvents();
    // Fetches the recordset anew on each call, because a refresh may put another one in its place.
    // A missing account gives an empty text.
    auto balance = [&] {
        auto& rs = w->recordset(2);
        rs->FindFirst(QStringLiteral("DEB_Id = 2"));
        return rs->NoMatch() ? QString() : rs->Value(QStringLiteral("DEB_Saldo")).toString();
    };
    const QString before = balance();
    // Update once, then close the window.
    int shown = 0;
    ShownWindows answer([&](QWidget* window) {
        auto* b = qobject_cast<FAccountTotalsSelectBank*>(window);
        if (!b)
            return;
        // Updated once; the window shows again after the update and is then closed.
        if (++shown == 1)
            b->Button("cmdUpdate")->click();
        else
            b->Button("cmdCancel")->click();
    });
    ScopedMessageAnswers answers;
    w->action(QStringLiteral("mnuToolsUpdateAccountTotals"))->trigger();
    // Two showings mean one update and one close. On failure the last message box's prompt is
    // printed, if there was one, to tell why.
    ASSERT_EQ(shown, 2) << (answers.count() ? answers.last().prompt.toStdString() : "");
    QString stored =
        refreshValue(QStringLiteral("SELECT DEB_Saldo FROM Debitors WHERE DEB_Id = 2"));
    // Apostrophes that group thousands are removed, so 4'321.05 and 4321.05 both pass; comparing
    // only the start also admits further decimals such as 4321.0500.
    EXPECT_TRUE(stored.remove(u'\'').startsWith(QStringLiteral("4321.05"))) << stored.toStdString();
    // Together with the next check: the list no longer shows the old balance, and what it shows is
    // exactly the stored text.
    EXPECT_NE(balance(), before);
    EXPECT_EQ(balance(),
              refreshValue(QStringLiteral("SELECT DEB_Saldo FROM Debitors WHERE DEB_Id = 2")));
}
