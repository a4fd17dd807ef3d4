// The contracts and balances windows with the test plug-in installed: placeholders hidden,
// deleting a contract with its accounts moved in one transaction, balances downloaded, shown
// and stored exactly, and a plug-in failure that writes nothing.

#include "AccountsTestSupport.h"
#include "BalanceStore.h"
#include "CBankEntries.h"
#include "ContractStore.h"
#include "FAccountTotalsSelectBank.h"
#include "FContract.h"
#include "MHelp.h"
#include "ScopedMessageAnswers.h"
#include "frmDebitor.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

using accountstest::Plugin;
using accountstest::Session;

namespace {

// Postal placeholders in both spellings, a real postal contract with two accounts, another
// client's contract, and a bank contract with one account.
const QString kContracts = QStringLiteral(
    "INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, CON_Institute, CON_Type, "
    "CON_Description) VALUES "
    "(10, 1, 'LIGHT_CALVENSTROM', 'CALVENSTROM', 'LIGHT', ''), "
    "(11, 1, 'CALVENSTROM_PROFESSIONAL', 'CALVENSTROM', 'PROFESSIONAL', ''), "
    "(12, 1, '777001', 'CALVENSTROM', 'PROFESSIONAL', 'Geschäft'), "
    "(13, 2, '888', 'CALVENSTROM', 'LIGHT', ''), "
    "(14, 1, 'B-1', 'TESTBANK', 'X', '   ');"
    "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, "
    "DEB_Description1) VALUES "
    "(6, 1, 12, NULL, '80-5000-9', 'Post Geschäft'), (7, 1, 12, NULL, '80-6000-5', 'Löhne'), "
    "(8, 1, 14, 2, 'CH99', 'Bank mit Vertrag');");

// Reads each item directly, so the column must have an item in every row. A grid without rows
// gives an empty list.
QStringList gridColumn(QTableWidget* grid, int column) {
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << grid->item(r, column)->text();
    return cells;
}

} // namespace

// Of the four postal contracts one is left: 10 and 11 are placeholders and 13 belongs to client 2,
// so the grid shows 777001 alone. The session is French, yet the institutes read "Post" and
// "Testbank", the first names of their entries.
TEST(ContractsWindow, ListsTheInstitutesInGermanAndHidesThePlaceholders) {
    Session s(kContracts, modResourceString::LanguageFrench);
    Plugin p(s);
    FContract w;
    w.Load();
    ASSERT_EQ(w.InstituteList()->count(), 2);
    EXPECT_EQ(w.InstituteList()->itemText(0), QStringLiteral("Post"));
    EXPECT_EQ(w.InstituteList()->itemText(1), QStringLiteral("Testbank"));
    EXPECT_EQ(w.ChosenInstitute()->Key(), QStringLiteral("CALVENSTROM"));
    EXPECT_EQ(gridColumn(w.Grid(), 0), QStringList{QStringLiteral("777001")});
    EXPECT_EQ(gridColumn(w.Grid(), 2), QStringList{QStringLiteral("PROFESSIONAL")});
    accountstest::screenshot(&w, QStringLiteral("FContract_F.png"));
    w.SelectInstitute(1);
    EXPECT_EQ(w.InstituteList()->currentText(), QStringLiteral("Testbank"));
    EXPECT_EQ(gridColumn(w.Grid(), 0), QStringList{QStringLiteral("B-1")});
}

// The language is fixed when the session is built, so each one needs its own session, plug-in and
// window.
TEST(ContractsWindow, ScreenshotsInGermanItalianAndEnglish) {
    for (const auto& [language, letter] : {std::pair{modResourceString::LanguageGerman, "D"},
                                           std::pair{modResourceString::LanguageItalian, "I"},
                                           std::pair{modResourceString::LanguageEnglish, "E"}}) {
        Session s(kContracts, language);
        Plugin p(s);
        FContract w;
        w.Load();
        accountstest::screenshot(&w, QStringLiteral("FContract_%1.png").arg(letter));
    }
}

// Without a Plugin no institute reaches the window, so none is chosen. Insert and Delete must cope
// with that and simply return.
TEST(ContractsWindow, WithoutPluginsTheListsStayEmpty) {
    Session s(kContracts);
    FContract w;
    w.Load();
    EXPECT_EQ(w.InstituteList()->count(), 0);
    EXPECT_EQ(w.Grid()->rowCount(), 0);
    w.Insert(); // nothing to ask
    w.Delete();
}

// Accounts 6 and 7 belong to contract 12, account 8 to contract 14. Answering No leaves
// "12|12|14". Deleting the postal contract moves 6 and 7 to a placeholder, written P here because
// its id is looked up later. Deleting the bank contract leaves account 8 with no contract at all,
// so its field becomes Null.
TEST(ContractsWindow, DeletingAskedWithTheAccountsAndMovesThemInOneStep) {
    const struct {
        // Index in the institute list: 0 is Post with contract 777001, 1 is Testbank with contract
        // B-1.
        int institute;
        int answer;
        const char* question;
        const char* accountsAfter; // DEB_ContractId of accounts 6, 7, 8
        bool deleted;
    } cases[] = {
        {0, MQLGlobal::vbNo, "1540", "12|12|14", false},
        {0, MQLGlobal::vbYes, "1540", "P|P|14", true},
        {1, MQLGlobal::vbYes, "1540", "12|12|<null>", true},
    };
    // A deletion changes the data, so each case starts from a fresh database.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.institute) + " " + std::to_string(c.answer));
        Session s(kContracts);
        Plugin p(s);
        FContract w;
        w.Load();
        w.SelectInstitute(c.institute);
        // One row each, because the placeholders are hidden; row 0 is therefore the contract that
        // the case means.
        ASSERT_EQ(w.Grid()->rowCount(), 1);
        w.Grid()->selectRow(0);
        ScopedMessageAnswers answers({c.answer});
        w.Delete();
        ASSERT_EQ(answers.count(), 1);
        const MQLGlobal::MessageRequest& q = answers.last();
        // The second button of a Yes/No question is No, so pressing Enter without reading does not
        // delete the contract.
        EXPECT_EQ(q.style,
                  MQLGlobal::vbInformation | MQLGlobal::vbYesNo | MQLGlobal::vbDefaultButton2);
        if (c.institute == 0) {
            // The accounts that will be moved are named one to a line, the description in brackets
            // and a CR LF after each.
            EXPECT_TRUE(q.prompt.contains(
                QStringLiteral("80-5000-9 (Post Geschäft)\r\n80-6000-5 (Löhne)\r\n")));
            EXPECT_TRUE(q.prompt.contains(QStringLiteral("777001 (Geschäft)")));
        } else {
            // A blank description: the number alone.
            EXPECT_TRUE(q.prompt.contains(QStringLiteral("Vertrag B-1 zugeordnet")));
        }
        // The placeholder's id is read from the table rather than written down: if it were 11,
        // "P|P|14" would become "11|11|14". The query still finds it after the deletion, since its
        // number is not the deleted 777001.
        QString expected = QString::fromLatin1(c.accountsAfter);
        // The postal accounts go to the client's business placeholder the fixture already holds.
        expected.replace(
            u'P', s.value(QStringLiteral("SELECT CON_Id FROM Contracts WHERE CON_ClientId=1 AND "
                                         "CON_ContractNr='CALVENSTROM_PROFESSIONAL';")));
        EXPECT_EQ(s.rows(QStringLiteral("SELECT DEB_ContractId FROM Debitors WHERE DEB_Id IN "
                                        "(6,7,8) ORDER BY DEB_Id;"))
                      .join(u'|'),
                  expected);
        // Both contracts are counted together, so a deletion must take exactly one of them: 2
        // becomes 1, and contract 14 or 12 stays behind.
        EXPECT_EQ(
            s.value(QStringLiteral("SELECT count(*) FROM Contracts WHERE CON_Id IN (12,14);")),
            c.deleted ? QStringLiteral("1") : QStringLiteral("2"));
        // The deleted contract was the single one listed for its institute, so an empty grid shows
        // that the window has reloaded.
        EXPECT_EQ(w.Grid()->rowCount(), c.deleted ? 0 : 1);
    }
}

// Account 8 is the one account of contract 14; detaching it beforehand leaves nothing to move. The
// question then changes from the one listing accounts to 1539, which takes the contract number as
// its one argument.
TEST(ContractsWindow, AContractWithoutAccountsIsConfirmedWith1539) {
    Session s(kContracts +
              QStringLiteral("UPDATE Debitors SET DEB_ContractId=NULL WHERE DEB_Id=8;"));
    Plugin p(s);
    FContract w;
    w.Load();
    w.SelectInstitute(1);
    w.Grid()->selectRow(0);
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    w.Delete();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt,
              modResourceString::GetResTextArgs(
                  1539, {{QStringLiteral("%1"), Variant(QStringLiteral("B-1"))}}));
    EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM Contracts WHERE CON_Id=14;")),
              QStringLiteral("0"));
}

// Two messages are expected: the question, answered with Yes, and then the error. The equal
// snapshots show that accounts already given another contract are given back when the contract
// itself cannot be deleted.
TEST(ContractsWindow, AFailedDeleteChangesNothing) {
    Session s(kContracts);
    Plugin p(s);
    FContract w;
    w.Load();
    w.Grid()->selectRow(0);
    // Taken before the trigger is set, which is harmless: a temporary trigger is not among the
    // tables compared.
    const QStringList before = s.state();
    s.failOn(QStringLiteral("DELETE"), QStringLiteral("Contracts"));
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    w.Delete();
    ASSERT_EQ(answers.count(), 2);
    // Just the first line of the text is compared, so details that follow it in the message do not
    // matter.
    EXPECT_TRUE(answers.last().prompt.startsWith(
        modResourceString::GetResText(20702).section(u'\n', 0, 0)));
    EXPECT_EQ(s.state(), before);
}

TEST(ContractsWindow, AddModifyAndAccountsGoThroughThePlugin) {
    Session s(kContracts);
    Plugin p(s);
    FContract w;
    w.Load();
    w.SelectInstitute(1);
    // The plug-in adds contract 42 and answers 1: the list reloads on it.
    s.rows(QStringLiteral("INSERT INTO Contracts (CON_Id, CON_ClientId, CON_ContractNr, "
                          "CON_Institute, CON_Type) VALUES (42, 1, 'B-2', 'TESTBANK', 'X');"));
    // Contract 42 was put into the table a moment before, so the reload after the plug-in's answer
    // finds it as if the plug-in had written it.
    w.Insert();
    // The control records other calls too, hence the filter. A new contract is asked for with id
    // 0, an existing one with its CON_Id.
    EXPECT_EQ(p.control->calls.filter(QStringLiteral("EditContract")).last(),
              QStringLiteral("EditContract(0)"));
    EXPECT_EQ(gridColumn(w.Grid(), 0), (QStringList{QStringLiteral("B-1"), QStringLiteral("B-2")}));
    // B-2 is in row 1, so the window has moved on to the new contract instead of staying on B-1.
    EXPECT_EQ(w.Grid()->currentRow(), 1);
    // Nothing or two rows selected: the row commands do nothing.
    w.Grid()->selectAll();
    // Counting the calls shows that with both rows selected neither command gets as far as the
    // plug-in.
    const qsizetype calls = p.control->calls.size();
    w.Modify();
    w.Accounts();
    EXPECT_EQ(p.control->calls.size(), calls);
    // Cleared first, so that row 0, contract B-1 with id 14, is the one row selected.
    w.Grid()->clearSelection();
    w.Grid()->selectRow(0);
    w.Modify();
    w.Accounts();
    EXPECT_TRUE(p.control->calls.contains(QStringLiteral("EditContract(14)")));
    EXPECT_TRUE(p.control->calls.contains(QStringLiteral("EditAccount(14)")));
}

namespace {

// A bank served by the test plug-in through a stored plug-in connection, another whose entry
// uses the browser, and one with an invalid balance date.
const QString kBalanceBanks = QStringLiteral(
    "INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_Name, BNK_Address1, BNK_ZIP, BNK_City, "
    "BNK_Foreign, BNK_Invalid) VALUES (20, '8888', 'Testbank', 'Marktgasse 1', 3011, 'Bern', 0, "
    "0), (21, '8889', 'Testbank Zwei', '', 8001, 'Zürich', 0, 0);"
    "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, "
    "DEB_Saldo, DEB_SaldoDateTime) VALUES "
    "(21, 1, NULL, 20, 'CH-A', NULL, NULL), (22, 1, NULL, 20, 'CH-B', '500.00', "
    "'1999-05-01 00:00:00'), (23, 1, NULL, 21, 'CH-C', NULL, NULL);");

// bankText is the bank's name and its first address line joined by a blank, as in "Testbank
// Marktgasse 1", or the name alone when the address is empty. In these tests type 2 makes a bank
// eligible for balances and type 1 does not.
void storeConnection(const QString& bankText, int type) {
    CBankEntries entries;
    entries.Add(bankText)->setConnectionType(type);
    entries.Save();
}

// The plug-in downloads account CH-A's balance; the others it leaves alone.
void downloadA(std::shared_ptr<JetRecordset>& rs) {
    // Walks the recordset that the window hands to the plug-in, which is how a real download would
    // return its values. Each change needs Edit before it and Update after it to reach the row.
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        if (rs->Value(QStringLiteral("USD_AccountNr")).toString() != QLatin1String("CH-A"))
            continue;
        rs->Edit();
        // Passed as a Currency and not as a double, because 12345.65 has no exact binary form and
        // the test expects the very same digits in the table.
        rs->SetValue(QStringLiteral("USD_Saldo"), Variant(*Currency::parse(u"12345.65")));
        rs->SetValue(QStringLiteral("USD_SaldoDateTime"), Variant::makeDate(2026, 12, 13, 8, 30));
        rs->Update();
    }
}

} // namespace

// Both banks match the test plug-in's pattern; the connection type decides. Bank 20 has type 2 and
// is offered with CH-A and CH-B, bank 21 has type 1 and is left out together with its account
// CH-C.
TEST(BalancesWindow, OffersOnlyBanksWhosePluginConnectionDownloadsBalances) {
    Session s(kBalanceBanks);
    Plugin p(s);
    storeConnection(QStringLiteral("Testbank Marktgasse 1"), 2);
    storeConnection(QStringLiteral("Testbank Zwei"), 1);
    FAccountTotalsSelectBank w;
    ASSERT_TRUE(w.Load());
    ASSERT_EQ(w.Banks().size(), 1);
    EXPECT_EQ(w.Banks().front().BankText, QStringLiteral("Testbank Marktgasse 1"));
    EXPECT_EQ(w.Banks().front().Location, QStringLiteral("3011 Bern"));
    EXPECT_EQ(gridColumn(w.Grid(), 0),
              (QStringList{QStringLiteral("CH-A"), QStringLiteral("CH-B")}));
    // A balance dated before 2000 is not shown.
    EXPECT_EQ(gridColumn(w.Grid(), 1), (QStringList{QString(), QString()}));
}

// The one stored connection has type 1, so no bank is left to offer. Execute must then return by
// itself after the message; a window shown modally would keep the test waiting.
TEST(BalancesWindow, WithoutAQualifyingBankTheUserIsToldAndNothingShows) {
    Session s(kBalanceBanks);
    Plugin p(s);
    storeConnection(QStringLiteral("Testbank Marktgasse 1"), 1);
    ScopedMessageAnswers answers;
    FAccountTotalsSelectBank w;
    w.Execute(nullptr);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1538));
    EXPECT_EQ(answers.last().title, modResourceString::GetResText(1070));
    EXPECT_TRUE(w.Closed());
}

// The plug-in fills the recordset during the call, and Update then writes it to Debitors and
// redraws the grid. The hook therefore has to be set before Update.
TEST(BalancesWindow, DownloadedBalancesAreShownAndStoredExactly) {
    Session s(kBalanceBanks);
    Plugin p(s);
    storeConnection(QStringLiteral("Testbank Marktgasse 1"), 2);
    p.control->duringAccountTotals = downloadA;
    FAccountTotalsSelectBank w;
    ASSERT_TRUE(w.Load());
    bool refreshed = false;
    w.SetAfterUpdate([&] { refreshed = true; });
    ScopedMessageAnswers answers;
    EXPECT_EQ(w.Update(), 1);
    EXPECT_EQ(answers.count(), 0);
    EXPECT_TRUE(refreshed);
    // The plug-in receives the institute's Key, not the bank's name or number.
    EXPECT_EQ(p.control->calls.last(), QStringLiteral("AccountTotals(recordset,TESTBANK)"));
    // The expected cell is formatted by the program's own function, so the test does not depend on
    // the grouping used. CH-B stays blank because its date is still the one from 1999.
    EXPECT_EQ(
        gridColumn(w.Grid(), 1),
        (QStringList{modCheck::FormatAmount(Variant(*Currency::parse(u"12345.65"))), QString()}));
    EXPECT_FALSE(w.Grid()->item(0, 2)->text().isEmpty());
    accountstest::screenshot(&w, QStringLiteral("FAccountTotalsSelectBank_D.png"));
    // CH-A carries the downloaded amount and time, CH-B keeps its old balance although it went
    // through the same save, and CH-C at the other bank is untouched.
    EXPECT_EQ(s.rows(QStringLiteral("SELECT DEB_Saldo, DEB_SaldoDateTime FROM Debitors WHERE "
                                    "DEB_Id IN (21,22,23) ORDER BY DEB_Id;")),
              (QStringList{QStringLiteral("12345.65|2026-12-13 08:30:00"),
                           QStringLiteral("500.00|1999-05-01 00:00:00"),
                           QStringLiteral("<null>|<null>")}));
}

// In the first case the plug-in has already changed the recordset when it answers 2, so this shows
// that its changes are dropped. In the second the download succeeds and the write to Debitors
// fails. Both end with result 2.
TEST(BalancesWindow, APluginFailureOrAFailedSaveWritesNothing) {
    for (const bool pluginFails : {true, false}) {
        SCOPED_TRACE(pluginFails);
        Session s(kBalanceBanks);
        Plugin p(s);
        storeConnection(QStringLiteral("Testbank Marktgasse 1"), 2);
        p.control->duringAccountTotals = downloadA;
        if (pluginFails)
            p.control->results[QStringLiteral("AccountTotals")] = 2;
        FAccountTotalsSelectBank w;
        ASSERT_TRUE(w.Load());
        const QString before =
            s.rows(QStringLiteral("SELECT * FROM Debitors ORDER BY 1;")).join(u'\n');
        // Set after Load, so that the failure strikes in Update, when the balances are stored.
        if (!pluginFails)
            s.failOn(QStringLiteral("UPDATE"), QStringLiteral("Debitors"));
        ScopedMessageAnswers answers;
        EXPECT_EQ(w.Update(), 2);
        EXPECT_EQ(s.rows(QStringLiteral("SELECT * FROM Debitors ORDER BY 1;")).join(u'\n'), before);
        // After a plug-in failure the window adds no message; a failed save is the program's own
        // and is reported once.
        EXPECT_EQ(answers.count(), pluginFails ? 0 : 1);
    }
}

// The text -1'234.50 has to arrive as the amount -1234.5, without the grouping mark and the
// closing zero. "kein Betrag" on account 22 makes the save fail for account 21 as well, though
// that one is valid.
TEST(BalanceStore, TextBalancesInAUsersFormAreStoredAsAmounts) {
    Session s(kBalanceBanks +
              QStringLiteral("UPDATE Debitors SET DEB_Saldo=NULL WHERE DEB_Id=22;"));
    BalanceStore store(s.db);
    ASSERT_TRUE(store.OpenAccounts(20));
    // As a plug-in may leave them: a grouped text, and a date kept as text.
    s.rows(QStringLiteral("UPDATE UserDebitors SET USD_Saldo='-1''234.50', "
                          "USD_SaldoDateTime='2026-01-02 00:00:00' WHERE USD_DebitorId=21;"));
    s.rows(
        QStringLiteral("UPDATE UserDebitors SET USD_Saldo='kein Betrag' WHERE USD_DebitorId=22;"));
    // Opened again after the direct changes, so that the store works on the texts just written and
    // not on rows read earlier.
    ASSERT_TRUE(store.OpenAccounts(20));
    EXPECT_FALSE(store.SaveBalances()) << "a balance that is no amount fails the whole save";
    EXPECT_EQ(s.value(QStringLiteral("SELECT DEB_Saldo FROM Debitors WHERE DEB_Id=21;")),
              QStringLiteral("<null>"));
    // An empty text counts as no balance, unlike a text that is no amount: the save succeeds and
    // stores Null, while the old date of account 22 stays.
    s.rows(QStringLiteral("UPDATE UserDebitors SET USD_Saldo='' WHERE USD_DebitorId=22;"));
    ASSERT_TRUE(store.OpenAccounts(20));
    EXPECT_TRUE(store.SaveBalances());
    EXPECT_EQ(s.rows(QStringLiteral("SELECT DEB_Saldo, DEB_SaldoDateTime FROM Debitors WHERE "
                                    "DEB_Id IN (21,22) ORDER BY DEB_Id;")),
              (QStringList{QStringLiteral("-1234.5|2026-01-02 00:00:00"),
                           QStringLiteral("<null>|1999-05-01 00:00:00")}));
}

// The path is made from the help file's name and the window's context number, so a context of
// 20700 must lead to a page ending in "/20700.html" for each of the four language files.
TEST(AccountsHelp, EveryWindowOpensItsOwnPageInEveryLanguage) {
    Session s;
    frmDebitor editor;
    FContract contracts;
    FAccountTotalsSelectBank balances;
    for (QWidget* w : std::initializer_list<QWidget*>{&editor, &contracts, &balances}) {
        const long context = MHelp::HelpContextOf(w);
        EXPECT_GE(context, 20700);
        for (const char* file : {"Q9D.HLP", "Q9F.HLP", "Q9I.HLP", "Q9E.HLP"}) {
            const QString page =
                MHelp::HelpPagePath(s.testDb.home().file(QLatin1String(file)), context);
            EXPECT_TRUE(page.endsWith(QStringLiteral("/%1.html").arg(context))) << file;
        }
    }
}
