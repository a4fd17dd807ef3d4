// From the balances window to the bank: the balances of a bank served by the talvex connector
// are fetched from the loopback e-banking double and kept in the debit accounts.
#include "AccountsTestSupport.h"
#include "CBankEntries.h"
#include "FAccountTotalsSelectBank.h"
#include "IniFile.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TalvexBankDouble.h"
#include "clsBankEntry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TEST(TalvexBalancesWindow, BalancesFromTheBankAreStoredInTheDebitAccounts) {
    // The bank double speaks HTTPS, so without usable test certificates nothing that follows could
    // work.
    ASSERT_TRUE(TestCertificates::shared().ok());
    TalvexBankDouble bank;
    ASSERT_TRUE(bank.start());
    // Account 21 has no balance yet and account 22 an older one, so the test covers both filling
    // an empty field and replacing a value.
    accountstest::Session s(QStringLiteral(
        "INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_Name, BNK_Address1, BNK_ZIP, BNK_City, "
        "BNK_Foreign, BNK_Invalid) VALUES (20, '8888', 'Dornauer Kantonalbank', 'Marktgasse 1', "
        "3011, 'Bern', 0, 0);"
        "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, "
        "DEB_Saldo, DEB_SaldoDateTime) VALUES (21, 1, NULL, 20, '12-345678-9', NULL, NULL), "
        "(22, 1, NULL, 20, '98-765432-1', '500.00', '2020-05-01 00:00:00');"));
    ComRuntime::setPluginFolder(QStringLiteral(QL_PLUGIN_DIR));
    ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral("ovx_talvex.so")));
    IniFile net(s.testDb.home().file(QStringLiteral("QLCltNet.ini")));
    // Names the test authority, so that the client accepts the certificate of the loopback server.
    ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("CAFile"),
                                TestCertificates::shared().caFile()));
    // Ties the bank to the connector: the ProgID is one that QlComCreateObject knows, and the key
    // is one of those in Customize.
    hosttest::writePlugin(
        QStringLiteral("TALVEX_DORN"),
        hosttest::with(hosttest::completeEntry(QStringLiteral("orvexa Dornauer Kantonalbank"),
                                               QStringLiteral("talvex.Corvexa"),
                                               QStringLiteral("dornauer*")),
                       {{QStringLiteral("Institute"), QStringLiteral("Dornauer Kantonalbank")},
                        {QStringLiteral("Key"), QStringLiteral("DORN")},
                        {QStringLiteral("AccountTotalsAvailable"), 1}}));
    // Sends the dialogue to the double's host instead of a bank, with a delay far below the 500
    // that CTalvex starts with.
    hosttest::writePlugin(QStringLiteral("dorn"),
                          {{QStringLiteral("Fully Qualified Domain Name"), bank.hostName()},
                           {QStringLiteral("Delay"), 20}});
    {
        CBankEntries entries;
        // The text is the name and first address line of bank 20 above, so the two have to be
        // changed together.
        entries.Add(QStringLiteral("Dornauer Kantonalbank Marktgasse 1"))->setConnectionType(2);
        entries.Save();
    }
    COrvexa host;
    // The global pointer refers to a local object and is therefore cleared at the end, before host
    // goes away.
    modGlobal::SetOrvexa(&host);
    // Status 0 with two rows for ReadAccount: "1'234.56" loses its apostrophe and becomes 1234.56,
    // and "-12.00" keeps its sign.
    bank.script(TalvexBankDouble::Totals,
                TalvexBankDouble::page(0,
                                       "<TR><TD>12-345678-9</TD><TD ALIGN=\"RIGHT\">1'234.56</TD>"
                                       "<TD ALIGN=\"CENTER\">31.01.2024</TD></TR>"
                                       "<TR><TD>98-765432-1</TD><TD ALIGN=\"RIGHT\">-12.00</TD>"
                                       "<TD ALIGN=\"CENTER\">01.02.2024</TD></TR>"));
    int logins = 0;
    ShownWindows user([&](QWidget* modal) {
        // The handler may also be called for other modal windows, which have none of these boxes,
        // so they are passed over.
        if (modal->objectName() != QStringLiteral("FOrvexa"))
            return;
        // Counted to show that one login serves both accounts.
        ++logins;
        modal->findChild<QComboBox*>(QStringLiteral("cboUserId"))
            ->setEditText(QStringLiteral("muster1"));
        modal->findChild<QLineEdit*>(QStringLiteral("txtPassword"))
            ->setText(QStringLiteral("geheim12"));
        modal->findChild<QLineEdit*>(QStringLiteral("txtSupplementPassword"))
            ->setText(QStringLiteral("4711"));
        modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    ScopedMessageAnswers answers;
    {
        FAccountTotalsSelectBank w;
        ASSERT_TRUE(w.Load());
        EXPECT_EQ(w.Update(), 1);
    }
    EXPECT_EQ(logins, 1);
    // The order is part of the check: the totals are asked for only after the login, and the
    // session is closed with a logout after success too.
    EXPECT_EQ(bank.steps(), QStringList({"security", "login", "totals", "logout"}));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().style & 0xF0, 64);
    // Sorted by the id so that the rows can be compared in order. The bank's day is stored with
    // midnight as its time, and -12.00 reads back as -12.
    EXPECT_EQ(s.rows(QStringLiteral("SELECT DEB_Saldo, DEB_SaldoDateTime FROM Debitors WHERE "
                                    "DEB_Id IN (21,22) ORDER BY DEB_Id;")),
              (QStringList{QStringLiteral("1234.56|2024-01-31 00:00:00"),
                           QStringLiteral("-12|2024-02-01 00:00:00")}));
    modGlobal::SetOrvexa(nullptr);
    ComRuntime::setPluginFolder(QString());
}
