// The payment editing window on the demo database, offscreen: loading fills the payments tab
// only, the other tabs open on first showing, the shell's calls by name, the smallest size,
// one placement shared with the main window, first-use grid layouts in the settings, the
// option rows, and screenshots of every tab in German and French.

#include "DbResources.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ProbeWindows.h"
#include "QStringPrint.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "SelectedFigures.h"
#include "SqliteStatement.h"
#include "TempHome.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "clsMousePointer.h"
#include "frmEditPayments.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using EditPaymentsQueries::AccountKind;

namespace {

// Payments, templates and archived payments of the demo client (creditors 1 to 7, debit
// accounts 1 postal and 2 bank; the demo's other accounts are left out).
const char* kDemoRows = R"(
DELETE FROM ESRInfo WHERE ESI_DebitorId > 2;
DELETE FROM Debitors WHERE DEB_Id > 2;
INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, USD_AccountNr,
  USD_Description1, USD_Name, USD_ZIP, USD_City, USD_Right) SELECT DEB_Id, DEB_ClientId,
  DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_ZIP, DEB_City, 3
  FROM Debitors WHERE DEB_ClientId = 1;
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, PAY_CurrencyCode,
  PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF,
  PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID) VALUES
  (1, 1, 1, 'CH', 'CHF', 2, 102, 3, '2026-12-20 00:00:00', 184.35, 0, -1, '', '', 'U1'),
  (2, 1, 2, 'CH', 'CHF', 6, 106, 1, '2026-12-28 00:00:00', 79.90, 0, -1, '', '', 'U2'),
  (3, 2, 4, 'CH', 'CHF', 7, 207, 3, '2027-01-05 00:00:00', 2450, 0, -1, '', '', 'U3'),
  (4, 2, 7, 'DE', 'EUR', 4, 204, 5, '2027-01-10 00:00:00', 0, 1200.5, 0, '', '', 'U4'),
  (5, 1, 6, 'CH', 'CHF', 3, 103, 2, '2027-01-15 00:00:00', 350, 0, -1, '', '', 'U5'),
  (6, 2, 5, 'CH', 'CHF', 7, 207, 6, '2026-11-30 00:00:00', 99, 0, -1, '', '', 'U6');
INSERT INTO PmntTemplates (PTM_Id, PTM_ClientId, PTM_CreditorId, PTM_CountryCode, PTM_CurrencyCode,
  PTM_Type, PTM_SubType, PTM_AmountCHF, PTM_AmountInCHF, PTM_Beneficiary1, PTM_Beneficiary2) VALUES
  (1, 1, 1, 'CH', 'CHF', 2, 102, 120, -1, '', ''),
  (2, 1, 5, 'CH', 'CHF', 7, 207, 1850, -1, '', ''),
  (3, 1, 3, 'CH', 'CHF', 6, 106, 0, -1, '', '');
INSERT INTO Archive (PAY_Id, CLI_Id, CLI_Name, CLI_Description, ORD_Description, ORD_TransmitDate,
  ORD_Type, ORD_FileName, CRE_Name, CRE_City, CRE_ZIP, BNK_Name, PAY_Type, PAY_State,
  PAY_DueDate, PAY_AmountCHF, PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2,
  CTY_CurrencyCode) VALUES
  (101, 1, 'Muster AG', 'Demo-Mandant', '26110201', '2026-11-02 10:00:00', 1, 'EZAG1102.txt',
   'Swisscom (Schweiz) AG', 'Worblaufen', 3048, NULL, 6, 6, '2026-11-05 00:00:00', 64.5, -1,
   '', '', 'CHF'),
  (102, 1, 'Muster AG', 'Demo-Mandant', '26111501', '2026-11-15 09:00:00', 0, 'DTA1115.dta',
   'Garage Zürichsee AG', 'Thalwil', 8800, 'Zürcher Kantonalbank', 7, 6,
   '2026-11-18 00:00:00', 1320, -1, '', '', 'CHF');
)";

// Every test runs on a new demo database file with an administrator signed in for client 1. The
// session, the language and the window table belong to the whole program, so SetUp sets them and
// TearDown clears the session and the table. Tests that need rows call addDemoRows before they
// load the window.
class EditPaymentsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        path = home.file(QStringLiteral("quillora.db"));
        QString error;
        // The assertions stop SetUp at the first step that fails, and the test body is then not
        // run. The file must exist before Initialize gets its path, and Initialize comes before
        // OpenDatabase.
        ASSERT_TRUE(createDatabaseFile(path, DatabaseKind::Demo, &error)) << error.toStdString();
        ASSERT_TRUE(
            db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        // The session is emptied before it is filled, so nothing an earlier test left there is
        // mixed with this database.
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetCurrentUserIsAdministrator(true);
        modGlobal::SetClientCount(1);
        // The stored setting and the language in use are two separate values. Both are set, so
        // that code reading either one finds German.
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        // The payment query is built once the session and the language are in place. A test that
        // opens a window in another language builds it again.
        modGlobal::BuildPaymentQuery();
        // Both separators are fixed, so amounts such as 1'200.50 come out the same whatever locale
        // data the machine has.
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
    }
    // The windows go before the session, because a registered editing window may still have lists
    // open on the session's database. The database object itself is a member and outlives both
    // calls.
    void TearDown() override {
        modGlobal::ResetWindowTable();
        modGlobal::ResetSession();
    }
    void addDemoRows() {
        // The script is cut at every semicolon, so no text value in it may contain one. The piece
        // after the last statement is only a line break and is skipped.
        for (const QString& statement :
             QString::fromUtf8(kDemoRows).split(u';', Qt::SkipEmptyParts)) {
            if (!statement.trimmed().isEmpty()) {
                execSql(db.Database()->handle(), statement);
            }
        }
    }
    // Reads the heading from the model, so it also works for hidden columns and for tabs that were
    // never shown.
    static QString heading(ListGrid* grid, int column) {
        return grid->listModel()->headerData(column, Qt::Horizontal).toString();
    }

    // Members are destroyed in reverse order. With home first, the database object is gone before
    // the home that its file lies in.
    TempHome home;
    QString path;
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

// Follows the recordsets through the window's life: opened for the shown tab, kept while other
// tabs are visited, closed by UnloadRecordset and opened again when the window is shown.
TEST_F(EditPaymentsWindow, LoadingFillsOnlyThePaymentsTabAndTabsOpenOnFirstShowing) {
    addDemoRows();
    // The window is a local object, so it is destroyed at the end of the test body, before
    // TearDown clears the session.
    frmEditPayments w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.tabPayEdit()->currentIndex(), 0);
    // Six payments are stored. Number 6 has state 6 and is left out, so five remain.
    EXPECT_EQ(w.RowCount(0), 5) << "the transmitted payment is not listed";
    EXPECT_EQ(w.grid(0)->Rows(), 5);
    EXPECT_EQ(w.recordset(1), nullptr);
    EXPECT_EQ(w.recordset(2), nullptr);
    EXPECT_EQ(w.recordset(3), nullptr);
    EXPECT_NE(w.mdsUserDebitors(), nullptr);
    EXPECT_EQ(w.DebitorCount(), 2);
    // Four payments in francs and one in euros, each currency its total; the first row (Anna
    // Weber) is selected.
    EXPECT_EQ(w.totalBox(0)->toPlainText(),
              QStringLiteral(" 5  Zahlungen  Total  CHF 3'064.25; EUR 1'200.50\t    selektiert   "
                             "1  Zahlung  Total CHF  350.00"));
    // The first row is payment 5, which is debited to account 1, so the overview shows the postal
    // account number.
    EXPECT_TRUE(w.overviewBox(0)->toPlainText().contains(QStringLiteral("80-12345-6")));
    // Moving to another row shows that row without walking the list again.
    w.grid(0)->SetCurrentRow(1);
    // The debit account's IBAN in groups of four.
    EXPECT_TRUE(
        w.overviewBox(0)->toPlainText().contains(QStringLiteral("CH23 0070 0110 0123 4567 8")))
        << w.overviewBox(0)->toPlainText().toStdString();

    // Only the shown tab's controls are usable.
    const struct {
        // The order is mixed and ends on the payments tab, so going back to a list that is already
        // open is checked as well.
        int tab;
        long rows;
    } tabs[] = {{2, 2}, {1, 3}, {3, 2}, {0, 5}};
    for (const auto& t : tabs) {
        w.tabPayEdit()->setCurrentIndex(t.tab);
        // Changing the tab is all the test does to open a list. The recordset's count and the
        // grid's rows must agree straight afterwards.
        EXPECT_EQ(w.RowCount(t.tab), t.rows) << t.tab;
        EXPECT_EQ(w.grid(t.tab)->Rows(), int(t.rows)) << t.tab;
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(w.frame(other)->isEnabled(), other == t.tab);
            EXPECT_EQ(w.option(other, AccountKind::Bank)->isEnabled(), other == t.tab);
        }
        // Print and Delete depend on whether the list has rows, Add on which tab is shown. They
        // are set anew at each change of tab.
        EXPECT_EQ(w.action(QStringLiteral("Print"))->isEnabled(), t.rows > 0);
        // Payments, templates and accounts are added here; nothing is added to the archive.
        EXPECT_EQ(w.cmdAdd()->isEnabled(), t.tab < 3) << t.tab;
        EXPECT_EQ(w.cmdDelete()->isEnabled(), t.rows > 0) << t.tab;
    }

    // Leaving for another work window closes every list; coming back reopens the shown one.
    w.tabPayEdit()->setCurrentIndex(2);
    // Closes the lists while the window is still visible, then hides and shows it. The show has to
    // open the accounts list again, because tab 2 is the current one.
    w.UnloadRecordset();
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(w.recordset(tab), nullptr);
    EXPECT_EQ(w.mdsUserDebitors(), nullptr);
    w.hide();
    w.show();
    EXPECT_NE(w.recordset(2), nullptr);
    EXPECT_NE(w.mdsUserDebitors(), nullptr);
    EXPECT_EQ(w.recordset(0), nullptr) << "the payments wait until their tab is shown";
    // Payments were closed along with the rest, so choosing their tab has to open them a second
    // time.
    w.tabPayEdit()->setCurrentIndex(0);
    EXPECT_EQ(w.grid(0)->Rows(), 5);
}

// Payments 1, 2 and 5 are the postal ones, 3 and 4 the bank ones. Of the templates 2 is the bank
// one, and the archive has one of each kind.
TEST_F(EditPaymentsWindow, OptionRowsNarrowTheListsAndKeepTheCurrentRow) {
    addDemoRows();
    frmEditPayments w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const struct {
        int tab;
        AccountKind kind;
        long rows;
    } cases[] = {
        {0, AccountKind::Post, 3}, {0, AccountKind::Bank, 2}, {0, AccountKind::All, 5},
        {1, AccountKind::Bank, 1}, {1, AccountKind::Post, 2}, {2, AccountKind::Post, 1},
        {2, AccountKind::Bank, 1}, {3, AccountKind::Bank, 1}, {3, AccountKind::Post, 1},
    };
    for (const auto& c : cases) {
        w.tabPayEdit()->setCurrentIndex(c.tab);
        // A click is used instead of setChecked, so the option acts on the window as it does for a
        // user. The payments tab ends on All, which the second half of the test relies on.
        w.option(c.tab, c.kind)->click();
        EXPECT_EQ(w.RowCount(c.tab), c.rows) << c.tab;
        EXPECT_EQ(w.grid(c.tab)->Rows(), int(c.rows)) << c.tab;
    }
    // The row shown stays current when it passes the new condition.
    w.tabPayEdit()->setCurrentIndex(0);
    ListGrid* grid = w.grid(0);
    // This is a reference to the window's own holder. After an option click has opened the list
    // again, rs therefore still means the recordset now in use.
    auto& rs = w.recordset(0);
    int bankRow = -1;
    for (int row = 0; row < grid->Rows(); ++row) {
        // Setting a bookmark moves the recordset only; the grid's current row stays where it is.
        // The row is looked up by id because the list is sorted by beneficiary.
        rs->SetBookmark(grid->listModel()->bookmark(row));
        if (rs->Value(QStringLiteral("PAY_Id")).toLong() == 3)
            bankRow = row;
    }
    ASSERT_GE(bankRow, 0);
    grid->SetCurrentRow(bankRow);
    // Payment 3 passes the bank condition. Its row number may differ in the shorter list, so the
    // check goes by the id under the grid's bookmark and not by the row.
    w.option(0, AccountKind::Bank)->click();
    rs->SetBookmark(grid->Bookmark());
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), 3);
    // Being current is not enough: the kept row must also be selected, since the selection total
    // is worked out from the selected rows.
    EXPECT_TRUE(grid->SelBookmarks().contains(grid->Bookmark()));
}

// Compares cells as the lists show them, after formatting. All rows are changed by SQL before the
// window is loaded, so each list reads the final values.
TEST_F(EditPaymentsWindow, CellsOfEveryList) {
    addDemoRows();
    // Account 2 gets a balance with a recent date and account 1 one from the last minute of 1999.
    // They stand on the two sides of the year 2000, before which a balance is not shown.
    execSql(db.Database()->handle(),
            QStringLiteral("UPDATE Debitors SET DEB_Saldo = 1520.4, DEB_SaldoDateTime = "
                           "'2026-12-01 08:30:00' WHERE DEB_Id = 2;"));
    execSql(db.Database()->handle(),
            QStringLiteral("UPDATE Debitors SET DEB_Saldo = 99, DEB_SaldoDateTime = "
                           "'1999-12-31 23:59:00' WHERE DEB_Id = 1;"));
    // Archived payment 102 has a full path, of which only DTA1115.dta is shown, and its order date
    // is the transmit date 15.11.2026. Payment 101 has an empty file name, and its order date is
    // the confirm date 03.11.2026, not the transmit date of the day before.
    execSql(db.Database()->handle(),
            QStringLiteral("UPDATE Archive SET ORD_FileName = 'C:\\Daten\\DTA1115.dta', "
                           "ORD_ConfirmDate = '2026-11-20 00:00:00' WHERE PAY_Id = 102;"));
    execSql(db.Database()->handle(),
            QStringLiteral("UPDATE Archive SET ORD_FileName = '', ORD_ConfirmDate = "
                           "'2026-11-03 00:00:00' WHERE PAY_Id = 101;"));
    frmEditPayments w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const struct {
        int tab;
        // The templates list is searched by PAY_Id like the payments and the archive. Only the
        // accounts have a key field of their own.
        const char* key; // key field
        long id;
        const char* column; // position or key
        const char* text;
    } cases[] = {
        {0, "PAY_Id", 1, "1", "3011 Bern"},
        {0, "PAY_Id", 4, "2", "EUR"},
        {0, "PAY_Id", 4, "3", "1'200.50"},
        {0, "PAY_Id", 1, "5", "Post"},
        {0, "PAY_Id", 3, "5", "Zürcher Kantonalbank Postfach"},
        {0, "PAY_Id", 5, "8", "1. Unterschrift"},
        {0, "PAY_Id", 1, "8", "Freigegeben"},
        {0, "PAY_Id", 3, "9", "Banküberweisung Inland"},
        {0, "PAY_Id", 1, "10", "01-2345-1"},
        {1, "PAY_Id", 1, "4", "Post"},
        {1, "PAY_Id", 2, "4", "Bank"},
        {1, "PAY_Id", 3, "7", "ES rot"},
        {2, "DEB_Id", 1, "BANKPOST", "Citronia Privatkunden"},
        {2, "DEB_Id", 1, "BNKLOCATION", ""},
        {2, "DEB_Id", 1, "SALDO", ""}, // read before 2000: not shown
        {2, "DEB_Id", 2, "SALDO", "1'520.40"},
        {2, "DEB_Id", 2, "SALDODATETIME", "01.12.2026 08:30"},
        {3, "PAY_Id", 101, "ORDDATE", "03.11.2026"},
        {3, "PAY_Id", 101, "ORDFILENAME", ""},
        {3, "PAY_Id", 102, "ORDDATE", "15.11.2026"},
        {3, "PAY_Id", 102, "ORDFILENAME", "DTA1115.dta"},
        {3, "PAY_Id", 101, "BANKPOST", "Post"},
        {3, "PAY_Id", 102, "CURRENCY", ""},
        {3, "PAY_Id", 101, "CURRENCY", "CHF"},
    };
    for (const auto& c : cases) {
        w.tabPayEdit()->setCurrentIndex(c.tab);
        ListGrid* grid = w.grid(c.tab);
        auto& rs = w.recordset(c.tab);
        ASSERT_TRUE(rs);
        // Stays at -1 when no row has the id. The assertion below then ends the test before a
        // wrong cell is read.
        int row = -1;
        for (int r = 0; r < grid->Rows(); ++r) {
            rs->SetBookmark(grid->listModel()->bookmark(r));
            if (rs->Value(QString::fromLatin1(c.key)).toLong() == c.id)
                row = r;
        }
        ASSERT_GE(row, 0) << c.tab << ' ' << c.id;
        bool numeric = false;
        // A column given as digits is a position: "10" becomes column 10. For a key such as
        // "SALDO" the conversion fails, numeric stays false, and the grid looks the column up by
        // name.
        int column = QString::fromLatin1(c.column).toInt(&numeric);
        if (!numeric)
            column = grid->ColumnIndex(QString::fromLatin1(c.column));
        ASSERT_GE(column, 0) << c.column;
        EXPECT_EQ(grid->listModel()->index(row, column).data().toString(),
                  QString::fromUtf8(c.text))
            << c.tab << ' ' << c.id << ' ' << c.column;
    }
}

// The window is loaded in German and changed to French without being loaded again. It is never
// shown here, so LoadCaptions has to work on a hidden window too.
TEST_F(EditPaymentsWindow, ALanguageChangeReachesMenusTabsHeadingsAndTotals) {
    addDemoRows();
    // The number of clients is set before the window is created, because the archive's columns are
    // laid out during Load.
    modGlobal::SetClientCount(2);
    frmEditPayments w;
    w.Load();
    // The archive tab has not been shown, so it has no open list, but its columns and headings are
    // already there.
    EXPECT_EQ(w.grid(3)->Cols(), 19) << "two client columns with more than one client";
    EXPECT_EQ(heading(w.grid(3), w.grid(3)->ColumnIndex(QStringLiteral("CLINAME"))),
              QStringLiteral("Mandant"));
    modResourceString::SetLanguage(modResourceString::LanguageFrench);
    // Setting the language alone does not change texts that are already on the screen.
    // LoadCaptions fetches them again for menus, tabs, buttons, headings and the total line.
    w.LoadCaptions();
    EXPECT_EQ(w.action(QStringLiteral("mnuFile"))->text(), QStringLiteral("&Fichier"));
    EXPECT_EQ(w.action(QStringLiteral("mnuEditSelectAll"))->text(),
              QStringLiteral("Sélectionner &tout"));
    EXPECT_EQ(w.tabPayEdit()->tabText(3), QStringLiteral("Archives"));
    EXPECT_EQ(w.cmdClose()->text(), QStringLiteral("Fe&rmer"));
    EXPECT_EQ(w.action(QStringLiteral("Filter"))->toolTip(), QStringLiteral("Filtre oui/non"));
    EXPECT_EQ(heading(w.grid(0), 0), QStringLiteral("Bénéficiaire"));
    // The column is found by its key, which stays the same in every language; only its heading
    // changes.
    EXPECT_EQ(heading(w.grid(2), w.grid(2)->ColumnIndex(QStringLiteral("SALDO"))),
              QStringLiteral("Solde"));
    // Francs and euros, each total in its currency.
    EXPECT_TRUE(w.totalBox(0)->toPlainText().startsWith(
        QStringLiteral(" 5  paiements  Total  CHF 3'064.25; EUR 1'200.50")))
        << w.totalBox(0)->toPlainText().toStdString();
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST_F(EditPaymentsWindow, FilterSwitchAndCloseFollowTheStoredStateAndTheHourglass) {
    addDemoRows();
    // Index 0 is a simple ProbeWindow in place of the main window. Close needs a registered main
    // window to go back to.
    modGlobal::RegisterWorkWindow(modGlobal::MainWindowIndex,
                                  [] { return new ProbeWindow(QStringLiteral("frmMain"), 0); });
    // The table calls this function to make the window. Load runs inside it, so the window is
    // filled before the shell shows it.
    modGlobal::RegisterWorkWindow(modGlobal::EditPaymentsIndex, [] {
        auto* window = new frmEditPayments;
        window->Load();
        return window;
    });
    modGlobal::GetMainWindow()->show();
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    // The table hands out the general window type. The cast gives null if something else is
    // registered at index 1.
    auto* w = qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(1));
    ASSERT_NE(w, nullptr);
    // The toolbar button and the menu entry are two actions for one switch. The test works on the
    // entry and expects the button to follow.
    QAction* filter = w->action(QStringLiteral("Filter"));
    QAction* entry = w->action(QStringLiteral("mnuViewFilter"));
    // No filter value stored: both are off and the list stays as it is.
    EXPECT_FALSE(filter->isEnabled());
    EXPECT_FALSE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(w->grid(0)->Rows(), 5);
    // A stored amount filter switched on and off through the menu entry.
    w->gridView(0)->SetFilterString(QStringLiteral("FilterPAY_Amount_From"), QStringLiteral("300"));
    // Storing a filter value does not tell the window. Leaving the tab and coming back makes it
    // read the stored state again.
    w->tabPayEdit()->setCurrentIndex(1);
    w->tabPayEdit()->setCurrentIndex(0);
    // A stored value switches the filter on; the open list shows it after its next reload.
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(entry->isChecked());
    // The entry was on, so the first trigger switches the filter off and the second one on again.
    // Each of them reloads the list: all five rows, then those from 300 upwards, without 184.35
    // and 79.90.
    entry->trigger();
    EXPECT_FALSE(filter->isChecked());
    EXPECT_EQ(w->grid(0)->Rows(), 5);
    entry->trigger();
    EXPECT_TRUE(filter->isChecked());
    EXPECT_TRUE(entry->isChecked());
    EXPECT_EQ(w->grid(0)->Rows(), 3) << "2450.00, 1200.50 (foreign) and 350.00";
    // The debit accounts are never filtered.
    w->tabPayEdit()->setCurrentIndex(2);
    filter->setChecked(true);
    filter->trigger();
    EXPECT_EQ(w->grid(2)->Rows(), 2);

    // Close waits for a running operation: it only beeps.
    w->tabPayEdit()->setCurrentIndex(0);
    // The mouse pointer object is shared by the whole program. While it shows the hourglass, Close
    // leaves window 1 current; after Reset the same click goes back to window 0.
    clsMousePointer::Instance().Hourglass();
    w->cmdClose()->click();
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 1);
    clsMousePointer::Instance().Reset();
    w->cmdClose()->click();
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 0);
}

// Five payments fit on one page of the grid, and the key steps below count on that.
TEST_F(EditPaymentsWindow, HeaderClicksKeysAndRowStylesOfTheLists) {
    addDemoRows();
    frmEditPayments w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ListGrid* grid = w.grid(0);
    auto& rs = w.recordset(0);
    // Moves the recordset to the row in order to read its id, but leaves the grid's current row
    // and its selection alone.
    const auto payIdAt = [&](int row) {
        rs->SetBookmark(grid->listModel()->bookmark(row));
        return long(rs->Value(QStringLiteral("PAY_Id")).toLong());
    };
    // The ids from top to bottom as the grid shows them, which proves the sort order without
    // reading any cell text.
    const auto order = [&] {
        QList<long> ids;
        for (int row = 0; row < grid->Rows(); ++row)
            ids << payIdAt(row);
        return ids;
    };
    ASSERT_EQ(order(), (QList<long>{5, 3, 1, 4, 2})) << "by beneficiary";
    // Payment 1 stands in row 2 now and in row 1 after sorting by amount. The current row
    // therefore has to follow the payment, not the row number.
    grid->SetCurrentRow(2); // payment 1
    // A click on the amount's header sorts by amount; payment 1 stays current and selected.
    const QHeaderView* header = grid->horizontalHeader();
    // The click lands five pixels inside the section. Right on its border a press would start to
    // change the column width and not sort.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    // The sort goes by the bare number whatever the currency, so 1200.50 euros stand between
    // 350.00 and 2450.00 francs.
    EXPECT_EQ(order(), (QList<long>{2, 1, 5, 4, 3}))
        << "79.90, 184.35, 350.00, 1200.50 EUR, 2450.00";
    EXPECT_EQ(payIdAt(grid->CurrentRow()), 1);
    EXPECT_EQ(grid->SelBookmarks(), QList<QByteArray>{grid->Bookmark()});

    // Shift+Down extends the selection, Page Down starts it again.
    grid->setFocus();
    // The selection grows from row 1 to rows 1 and 2.
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelBookmarks().size(), 2);
    // Without Shift the old selection is dropped. One page reaches the end of the list, so the
    // last row becomes current and is the only one selected.
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(grid->SelBookmarks().size(), 1);
    EXPECT_EQ(grid->CurrentRow(), grid->Rows() - 1);
    // The erroneous payment shows red, the others in the normal colour.
    const int erroneous = int(order().indexOf(4));
    EXPECT_EQ(grid->listModel()->index(erroneous, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
    // Takes another row for comparison, whichever position the red one has. An invalid value means
    // that the model sets no colour and the grid uses its normal one.
    EXPECT_FALSE(
        grid->listModel()->index(erroneous == 0 ? 1 : 0, 0).data(Qt::ForegroundRole).isValid());
    // Tab goes to the first usable button, Shift+Tab back to the option that is set.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdAdd());
    grid->setFocus();
    // The option is set explicitly so that the expected target is certain: of a row of options,
    // Shift+Tab must reach the one that is set.
    w.option(0, AccountKind::All)->setChecked(true);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.option(0, AccountKind::All));
}

// After each way of changing the selection, the figures in the total box must equal those of the
// rows the grid highlights. The whole series runs on the payments and then on the templates.
TEST_F(EditPaymentsWindow, TheSelectionTotalFollowsWhatTheGridSelects) {
    addDemoRows();
    frmEditPayments w;
    w.Load();
    w.resize(w.minimumSize() + QSize(200, 120));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // CHF amounts by id, in cents; the payment in euros adds nothing to the francs.
    const QHash<long, long long> amounts[2] = {
        {{1, 18435}, {2, 7990}, {3, 245000}, {4, 0}, {5, 35000}},
        {{1, 12000}, {2, 185000}, {3, 0}}};
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        w.tabPayEdit()->setCurrentIndex(tab);
        // Lets the grid finish its layout. The click positions below are worked out from where the
        // rows stand at that moment.
        QApplication::processEvents();
        ListGrid* grid = w.grid(tab);
        // Uses the first column as displayed, because columns can be hidden and a hidden one has
        // no area to click on.
        const auto rowPoint = [grid](int row) {
            return grid->visualRect(grid->model()->index(row, grid->ColumnAtDisplayPosition(0)))
                .center();
        };
        const auto click = [grid, rowPoint](int row, Qt::KeyboardModifiers mods = {}) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, rowPoint(row));
        };
        const auto key = [grid](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
            // Clicks on buttons and headers can take the focus away, so the grid gets it back
            // before each key.
            grid->setFocus();
            QTest::keyClick(grid, k, mods);
        };
        // What the grid highlights, summed apart from the program's totals.
        const auto highlighted = [&] {
            SelectedFigures f{0, 0};
            auto& rs = w.recordset(tab);
            // Goes by the grid's selection model and not by SelBookmarks, so a difference between
            // the highlighted rows and the stored bookmarks would show.
            for (const QModelIndex& row : grid->selectionModel()->selectedRows()) {
                rs->SetBookmark(grid->listModel()->bookmark(row.row()));
                // An id missing from the table counts as 0 cents. Payment 4 is entered with 0
                // itself, since its euros are no francs.
                f.cents += amounts[tab].value(long(rs->Value(QStringLiteral("PAY_Id")).toLong()));
                ++f.count;
            }
            return f;
        };
        ScopedMessageAnswers answers;
        // The steps build on each other and must keep their order. With the third row selected,
        // for example, Ctrl+click on the first makes two, and the same click again takes it away
        // and leaves one. The row count for Ctrl+A is read when this array is built, before the
        // last step deletes rows.
        const struct {
            const char* action;
            std::function<void()> run;
            long selected;
        } steps[] = {
            {"click on the second row", [&] { click(1); }, 1},
            {"click on the third row", [&] { click(2); }, 1},
            {"Ctrl+click on the first row", [&] { click(0, Qt::ControlModifier); }, 2},
            {"Ctrl+click on the first row again", [&] { click(0, Qt::ControlModifier); }, 1},
            {"click on the first row", [&] { click(0); }, 1},
            {"Shift+click on the third row", [&] { click(2, Qt::ShiftModifier); }, 3},
            {"Home", [&] { key(Qt::Key_Home); }, 1},
            {"Down", [&] { key(Qt::Key_Down); }, 1},
            {"Shift+Down", [&] { key(Qt::Key_Down, Qt::ShiftModifier); }, 2},
            {"click on the amount's header",
             [&] {
                 // Sorting opens the list again. Of the two rows selected before, only the current
                 // one stays selected.
                 QHeaderView* header = grid->horizontalHeader();
                 QTest::mouseClick(
                     header->viewport(), Qt::LeftButton, {},
                     QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
             },
             1},
            {"Ctrl+A", [&] { key(Qt::Key_A, Qt::ControlModifier); }, grid->Rows()},
            {"click and Ctrl+click, then Delete",
             [&] {
                 click(0);
                 click(1, Qt::ControlModifier);
                 // The answer is queued before the click, because Delete asks its question while
                 // the click is still being handled.
                 answers.queue(MQLGlobal::vbYes);
                 w.cmdDelete()->click();
             },
             1},
        };
        for (const auto& step : steps) {
            step.run();
            QApplication::processEvents();
            // Within this loop the name grid means the highlighted figures and hides the grid
            // control of the same name outside.
            const SelectedFigures grid = highlighted();
            EXPECT_EQ(grid.count, step.selected) << step.action;
            // Compares the count and the amount read from the text with the rows' own figures. In
            // the payments, rows 2 and 5 would have to show 2 and 429.90.
            EXPECT_EQ(shownSelection(w.totalBox(tab)->toPlainText()), grid)
                << step.action << ": " << w.totalBox(tab)->toPlainText().toStdString();
        }
        // The series deletes two of five payments and two of three templates.
        EXPECT_EQ(grid->Rows(), tab == 0 ? 3 : 1) << "two rows deleted";
    }
}

// No demo rows are added, so the layouts must be written by Load even when every list is empty.
// Two clients give the archive its 19 columns.
TEST_F(EditPaymentsWindow, FirstUseLayoutsAreWrittenToTheSettings) {
    modGlobal::SetClientCount(2);
    frmEditPayments w;
    w.Load();
    const struct {
        const char* grid;
        int columns;
        int visible;
        const char* sort0;
    } grids[] = {
        {"grdsPayments", 14, 6,
         "IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) @@ORDER_BY@@"},
        {"grdsPTM", 10, 5,
         "IIF(TRIM(PTM_Beneficiary1) = '', CRE_Name, PTM_Beneficiary1) @@ORDER_BY@@"},
        {"grdsDebitors", 8, 5, "DEB_AccountNr"},
        {"grdsArchive", 19, 9, "ORD_Description"},
    };
    for (const auto& g : grids) {
        // Each grid has its own settings key made of the window's and the grid's name, for example
        // GridView\frmEditPayments.grdsPTM.
        const QString key = QStringLiteral("GridView\\frmEditPayments.") + QLatin1String(g.grid);
        int shown = 0;
        for (int c = 0; c < g.columns; ++c) {
            qint32 position = -2;
            ASSERT_TRUE(
                modRegistryApp::GetRegLong(key, QStringLiteral("ColPosition%1").arg(c), position))
                << g.grid << c;
            // A visible column stores its place on the screen, a hidden one a negative number. The
            // visible ones count up from 0 in column order, so the five of grdsPTM have the places
            // 0 to 4 among ten columns.
            if (position >= 0) {
                EXPECT_EQ(position, shown) << g.grid << c;
                ++shown;
            }
        }
        EXPECT_EQ(shown, g.visible) << g.grid;
        QString sort;
        // The stored sort text holds no direction. It has a mark where the direction belongs or,
        // for a plain field, nothing at all; the direction is kept apart under SortOrder.
        ASSERT_TRUE(modRegistryApp::GetRegString(key, QStringLiteral("ColSortString0"), sort));
        EXPECT_EQ(sort, QString::fromLatin1(g.sort0));
        QString order;
        ASSERT_TRUE(modRegistryApp::GetRegString(key, QStringLiteral("SortOrder"), order));
        EXPECT_EQ(order, QStringLiteral("Asc"));
    }
    qint32 width = 0;
    ASSERT_TRUE(modRegistryApp::GetRegLong(QStringLiteral("GridView\\frmEditPayments.grdsPayments"),
                                           QStringLiteral("ColSize3"), width));
    EXPECT_EQ(width, 2000);
    // On first use every list is sorted ascending by its first column.
    EXPECT_EQ(w.gridView(2)->GetSortString(), QStringLiteral("DEB_AccountNr Asc"));
    // In the text that is used, the mark is replaced by the direction. A field without the mark,
    // such as DEB_AccountNr above, gets it added at the end.
    EXPECT_EQ(w.gridView(0)->GetSortString(),
              QStringLiteral("IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) Asc"));
}

TEST_F(EditPaymentsWindow, ResizingSnapsToTheSmallestSizeAtWhichControlsHaveTheirDesignPlaces) {
    frmEditPayments w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QSize smallest = w.minimumSize();
    // Asks for less than the minimum in both directions. The window must end up at exactly the
    // smallest size, which the positions below are measured from.
    w.resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(w.size(), smallest);
    // Design places at the smallest size (twips / 15).
    EXPECT_EQ(w.cmdClose()->geometry(), QRect(496, 328, 89, 25));
    EXPECT_EQ(w.cmdView()->geometry(), QRect(296, 328, 89, 25));
    EXPECT_EQ(w.tabPayEdit()->geometry(), QRect(8, 8, 577, 313));
    // 300 pixels wider and 150 higher: Close follows the width, the middle buttons half of it.
    w.resize(smallest + QSize(300, 150));
    QApplication::processEvents();
    // Close moves by the full 300 from 496 to 796, and View by half of it from 296 to 446. Add
    // keeps its left edge at 8, all three go down by 150 to 478, and the tabs grow to 877 by 463.
    EXPECT_EQ(w.cmdClose()->geometry(), QRect(796, 478, 89, 25));
    EXPECT_EQ(w.cmdView()->geometry(), QRect(446, 478, 89, 25));
    EXPECT_EQ(w.cmdAdd()->geometry(), QRect(8, 478, 89, 25));
    EXPECT_EQ(w.tabPayEdit()->geometry(), QRect(8, 8, 877, 463));
}

// Goes from the main window to the editing window, back, and there again. The editing window must
// return with the same geometry and its list open.
TEST_F(EditPaymentsWindow, TheShellSwitchesToItAndBackKeepingOnePlacement) {
    addDemoRows();
    modGlobal::RegisterWorkWindow(modGlobal::MainWindowIndex,
                                  [] { return new ProbeWindow(QStringLiteral("frmMain"), 0); });
    modGlobal::RegisterWorkWindow(modGlobal::EditPaymentsIndex, [] {
        auto* window = new frmEditPayments;
        window->Load();
        return window;
    });
    modGlobal::GetMainWindow()->show();
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    auto* edit = qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(1));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    // The size is a little above the smallest and the position is a fixed one, so a window that
    // fell back to its default place would be noticed.
    edit->resize(edit->minimumSize() + QSize(40, 30));
    edit->move(60, 40);
    QApplication::processEvents();
    // Read only after the events are processed, when the move and the new size have taken effect.
    const QRect placed = edit->geometry();
    ASSERT_TRUE(modGlobal::ShowWorkWindow(0));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(edit->recordset(0), nullptr) << "a hidden window holds no open list";
    // The table keeps the window it made, so the pointer from the first showing is still good here
    // and later.
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    QApplication::processEvents();
    EXPECT_EQ(edit->geometry(), placed);
    EXPECT_EQ(edit->grid(0)->Rows(), 5);
    // Close brings the main window back.
    edit->cmdClose()->click();
    EXPECT_EQ(modGlobal::CurrentWindowIndex(), 0);
}

// Opens every tab in both languages, checks that no heading is empty and saves a picture of each.
// A missing folder is created first, since saving into one would fail.
TEST_F(EditPaymentsWindow, ScreenshotsOfEveryTabInGermanAndFrench) {
    addDemoRows();
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    const struct {
        int16_t language;
        const char* letter;
        const char* tab0;
    } languages[] = {{modResourceString::LanguageGerman, "D", "Zahlungen"},
                     {modResourceString::LanguageFrench, "F", "Paiements"}};
    for (const auto& l : languages) {
        // The language, the stored setting and the payment query all have to change before the
        // window is created, because the query built in SetUp is the German one.
        modResourceString::SetLanguage(l.language);
        modRegistryApp::SetLanguageSetting(l.language);
        modGlobal::BuildPaymentQuery();
        // Each language gets a new window, which is destroyed at the end of its round. This covers
        // loading in French, not only changing to it.
        frmEditPayments w;
        w.Load();
        w.resize(w.minimumSize() + QSize(120, 40));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.tabPayEdit()->tabText(0), QString::fromUtf8(l.tab0));
        for (int tab = 0; tab < 4; ++tab) {
            w.tabPayEdit()->setCurrentIndex(tab);
            QApplication::processEvents();
            // Runs over all columns, the hidden ones too, because a user can show them later and
            // would then see an empty heading.
            for (int c = 0; c < w.grid(tab)->Cols(); ++c)
                EXPECT_FALSE(heading(w.grid(tab), c).isEmpty()) << tab << ' ' << c;
            // The name is made from the language letter and the tab number, such as
            // frmEditPaymentsF_0.png for the French payments. The check also fails when the file
            // cannot be written.
            EXPECT_TRUE(w.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/frmEditPayments%1_%2.png")
                                          .arg(l.letter)
                                          .arg(tab)));
        }
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
}

} // namespace

// The account column of each list shows a postal account as it is, an IBAN in groups of four.
TEST_F(EditPaymentsWindow, TheAccountColumnOfEveryListShowsIBANsInGroups) {
    // The demo rows come first, since the updates below change archived payments that exist only
    // after this call.
    addDemoRows();
    // The IBAN is stored without blanks. Its 21 characters are shown as five groups of four and a
    // last one of a single character.
    execSql(db.Database()->handle(),
            QStringLiteral("UPDATE Archive SET CRE_BankAccountNr = 'CH6900700110001234567' "
                           "WHERE PAY_Id = 102;"));
    // Payment 101 gets a postal account in a different field. One column of the archive shows
    // whichever kind of account the payment has.
    execSql(
        db.Database()->handle(),
        QStringLiteral("UPDATE Archive SET CRE_PostAccountNr = '80-3456-1' WHERE PAY_Id = 101;"));
    frmEditPayments w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const struct {
        int tab;
        long id;
        const char* column;
        const char* text;
    } cases[] = {
        {0, 3, "10", "CH75 0076 7000 1234 5678 9"},
        {0, 4, "10", "DE89 3704 0044 0532 0130 00"},
        {0, 1, "10", "01-2345-1"},
        {1, 2, "8", "CH69 0070 0110 0012 3456 7"},
        {1, 1, "8", "01-2345-1"},
        {3, 102, "CREACCOUNTNR", "CH69 0070 0110 0012 3456 7"},
        {3, 101, "CREACCOUNTNR", "80-3456-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab << ' ' << c.id);
        w.tabPayEdit()->setCurrentIndex(c.tab);
        ListGrid* grid = w.grid(c.tab);
        auto& rs = w.recordset(c.tab);
        ASSERT_TRUE(rs);
        // The payments, templates and archive lists are all searched by the same field name; the
        // accounts list takes no part in this test.
        const QString key = QStringLiteral("PAY_Id");
        int row = -1;
        for (int r = 0; r < grid->Rows(); ++r) {
            rs->SetBookmark(grid->listModel()->bookmark(r));
            if (rs->Value(key).toLong() == c.id)
                row = r;
        }
        ASSERT_GE(row, 0);
        bool numeric = false;
        // The payments and templates give their account column by position, the archive by key. A
        // text that is not a number leaves numeric false and is looked up as a key.
        int column = QString::fromLatin1(c.column).toInt(&numeric);
        if (!numeric)
            column = grid->ColumnIndex(QString::fromLatin1(c.column));
        ASSERT_GE(column, 0);
        // Compares the displayed text, so the blanks in the IBAN come from the list and not from
        // the stored value.
        EXPECT_EQ(grid->listModel()->index(row, column).data().toString(),
                  QString::fromUtf8(c.text));
    }
}
