// The editing window's payment commands with the real entry dialog and the real slips on the
// demo database: add, modify with the user's right, delete with the order check, detail, and
// the debit-account deletion that never removes an account still in use.

#include "EditPaymentsCommands.h"
#include "BankSlips.h"
#include "DbResources.h"
#include "FPayFrame.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "PostalSlips.h"
#include "QStringPrint.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SlipControls.h"
#include "SqliteStatement.h"
#include "TempHome.h"
#include "clsDatabase.h"
#include "ctlIPI.h"
#include "frmDebitor.h"
#include "frmEditPayments.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Three open payments of the demo client (its first postal and bank account only), the
// creditor of the blue slip's coding line, and a payment order holding payment 3.
const char* kRows = R"(
DELETE FROM ESRInfo WHERE ESI_DebitorId > 2;
DELETE FROM Debitors WHERE DEB_Id > 2;
INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, USD_AccountNr,
  USD_Description1, USD_Name, USD_ZIP, USD_City, USD_Right) SELECT DEB_Id, DEB_ClientId,
  DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_ZIP, DEB_City, 3
  FROM Debitors WHERE DEB_ClientId = 1;
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr,
  CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
  (50, 1, NULL, '01-162-8', '', 'Stadtwerke', 'Werkhof', '', 8001, 'Zürich', 0);
INSERT INTO Users (USR_Id, USR_ShortName, USR_Name, USR_FirstName, USR_Administrator,
  USR_ArchiveAccess) VALUES (7, 'EM', 'Muster', 'Eva', 0, -1);
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_State, ORD_Type) VALUES
  (1, 1, 'Auftrag', 0, 1);
INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId) VALUES (1, 1, 1);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, PAY_CurrencyCode,
  PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF,
  PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID, PAY_SubOrderId) VALUES
  (1, 1, 1, 'CH', 'CHF', 2, 102, 3, '2026-12-20 00:00:00', 184.35, 0, -1, '', '', 'U1', NULL),
  (2, 1, 2, 'CH', 'CHF', 6, 106, 1, '2026-12-28 00:00:00', 79.90, 0, -1, '', '', 'U2', NULL),
  (3, 1, 3, 'CH', 'CHF', 2, 102, 3, '2027-01-05 00:00:00', 250, 0, -1, '', '', 'U3', 1);
INSERT INTO Archive (PAY_Id, CLI_Id, CLI_Name, CLI_Description, ORD_Description, ORD_TransmitDate,
  ORD_Type, ORD_FileName, CRE_Name, CRE_City, CRE_ZIP, BNK_Name, PAY_Type, PAY_State,
  PAY_DueDate, PAY_AmountCHF, PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2,
  CTY_CurrencyCode) VALUES
  (101, 1, 'Muster AG', 'Demo-Mandant', '26110201', '2026-11-02 10:00:00', 1, 'EZAG1102.txt',
   'Swisscom (Schweiz) AG', 'Worblaufen', 3048, NULL, 6, 6, '2026-11-05 00:00:00', 64.5, -1,
   '', '', 'CHF');
)";

// The add tests read their expected payment out of this line: amount 12.50, reference 21 00000
// 00003 13947 14300 09017 and the creditor with postal account 01-162-8, which is row 50 of kRows.
// Change the line and those expectations together.
const QString kCodeLine = QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>");

// Gives each test its own database file made from the demo data plus kRows, and puts client 1 and
// an administrator into the session. The helpers drive the real window. A handler for the entry
// dialog is registered first, then the command button is clicked, and the outcome is read back
// from the database and the grid. Session, language and slip registrations are shared by the
// process, so SetUp sets them and TearDown clears the session and the slips again.
class EditPaymentsCommandTest : public ::testing::Test {
protected:
    // The slip controls are registered before a window exists, because the entry dialog needs them
    // to show a slip. An ASSERT that fails here makes gtest skip the test body, while TearDown
    // still runs.
    void SetUp() override {
        PostalSlips::RegisterPostalSlips();
        BankSlips::RegisterBankSlips();
        registerCtlIPI();
        path = home.file(QStringLiteral("quillora.db"));
        QString error;
        ASSERT_TRUE(createDatabaseFile(path, DatabaseKind::Demo, &error)) << error.toStdString();
        ASSERT_TRUE(
            db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        // The reset comes first so that nothing left by an earlier test survives. The database,
        // client and rights set afterwards would be lost if the order were turned round.
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetCurrentUserIsAdministrator(true);
        modGlobal::SetClientCount(1);
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageEnglish);
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        modGlobal::BuildPaymentQuery();
        // The totals are compared as text such as 526.75, so the decimal sign and the thousands
        // sign are fixed here and do not depend on the machine the test runs on.
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        // The script is cut at each semicolon and run piece by piece, so no text literal in kRows
        // may contain a semicolon. The blank rest after the last statement is skipped.
        for (const QString& statement : QString::fromUtf8(kRows).split(u';', Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                execSql(db.Database()->handle(), statement);
    }
    void TearDown() override {
        // SetUp registers the slips anew for each test, so their program ids are given back here.
        for (const QString& id : {SlipControls::ProgIdPaybillRed, SlipControls::ProgIdPaybillBlue,
                                  SlipControls::ProgIdZA, SlipControls::ProgIdAUS,
                                  SlipControls::ProgIdBAC, SlipControls::ProgIdBANK})
            SlipControls::UnregisterSlipControl(id);
        modGlobal::ResetWindowTable();
        modGlobal::ResetSession();
    }
    QString value(const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        if (!db.OpenRecordset(rs, sql, 4) || rs->IsEOF())
            return QStringLiteral("<none>");
        return rs->Value(0).toString();
    }
    // Load comes before show, so the lists are filled when the window appears. The ASSERT ends
    // just this helper: a test goes on after a failure here, with the failure recorded.
    void open(frmEditPayments& w) {
        w.Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Makes the payment with that id the current and only selected row.
    static void select(frmEditPayments& w, const QList<long>& ids) {
        ListGrid* grid = w.grid(0);
        auto& rs = w.recordset(0);
        QList<QByteArray> marks;
        for (long id : ids)
            for (int row = 0; row < grid->Rows(); ++row) {
                // The recordset does not follow the grid by itself here, so it is placed on the
                // row's bookmark before a field is read.
                grid->SetCurrentRow(row);
                rs->SetBookmark(grid->Bookmark());
                if (rs->Value(QStringLiteral("PAY_Id")).toLong() == id)
                    marks << grid->Bookmark();
            }
        // An id that is not in the list would leave too few marks, and one shown twice too many.
        // Either way the helper stops before it touches the selection.
        ASSERT_EQ(marks.size(), ids.size());
        grid->SetCurrentBookmark(marks.first());
        grid->SelBookmarksRemoveAll();
        grid->SelBookmarksAddMany(marks);
    }
    // Reads the id through the grid's current bookmark. This moves the window's own recordset to
    // that row as a side effect.
    static long currentId(frmEditPayments& w, int tab = 0) {
        auto& rs = w.recordset(tab);
        rs->SetBookmark(w.grid(tab)->Bookmark());
        return long(rs->Value(QStringLiteral("PAY_Id")).toLong());
    }
    // Runs what the user does in the entry dialog once it is shown by the command.
    static void inDialog(frmEditPayments& w, std::function<void(FPayFrame&)> steps) {
        ShownWindows::next<FPayFrame>(
            [&w, steps](FPayFrame* f) {
                // The dialog that appears must be the one the window itself reports as open.
                EXPECT_EQ(f, w.PayFrame());
                steps(*f);
            },
            false, &w);
    }
    // Gives a null pointer when the slip has no edit field of that name, so callers check the
    // result before they type into it.
    static QLineEdit* box(QWidget* slip, const char* name) {
        return slip->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // The blue slip of the coding line, added through the window as the user does it; the
    // new payment's id (0 when none was saved).
    long addBluePayment(frmEditPayments& w) {
        const long before = value(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments")).toLong();
        inDialog(w, [&w](FPayFrame& f) {
            // Taken while the dialog is open, because the window is enabled again once the command
            // has returned.
            windowWasDisabled = !w.isEnabled() && f.isEnabled();
            // The slip is chosen first, since PayEntry() is asked for its fields below. The events
            // are processed so that the change has taken effect before the next step.
            ASSERT_TRUE(f.SetPayType(QStringLiteral("ESR")));
            QApplication::processEvents();
            // A click toggles the box, so it is clicked only when it is off. Otherwise a box that
            // is already ticked would be switched off.
            if (!f.chkOCR()->isChecked())
                f.chkOCR()->click();
            QApplication::processEvents();
            QLineEdit* line = box(f.PayEntry(), "txtCodeLine");
            ASSERT_NE(line, nullptr);
            QTest::keyClicks(line, kCodeLine);
            // The line is typed key by key and finished with Return, as a user or a reader would
            // enter it, so the slip's own key handling takes it in. OK follows once the events
            // have run.
            QTest::keyClick(line, Qt::Key_Return);
            QApplication::processEvents();
            f.cmdOk()->click();
        });
        w.cmdAdd()->click();
        const long after = value(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments")).toLong();
        return after > before ? after : 0;
    }
    // Modifies the current payment: the amount in francs becomes vstrFrancs.
    static void modifyAmount(frmEditPayments& w, const QString& vstrFrancs, bool* opened) {
        inDialog(w, [vstrFrancs, opened](FPayFrame& f) {
            *opened = true;
            // Mode 1 is the dialog opened to modify. The detail test expects 2 for viewing and 4
            // for an archived payment.
            EXPECT_EQ(f.PayMode(), 1);
            QLineEdit* francs = box(f.PayEntry(), "txtPAY_AmountCHF");
            ASSERT_NE(francs, nullptr);
            francs->setFocus();
            // Selecting the old text makes the typed digits replace it instead of being added to
            // it.
            francs->selectAll();
            QTest::keyClicks(francs, vstrFrancs);
            f.cmdOk()->click();
            if (f.isVisible())
                f.cmdCancel()->click(); // the save was refused: the test reports it below
        });
        w.cmdModify()->click();
    }
    // Turns each recorded message into a test failure that does not stop the test, so that title
    // and prompt of all of them are printed.
    static void showUnexpected(const ScopedMessageAnswers& answers) {
        for (const auto& r : answers.requests())
            ADD_FAILURE() << "unexpected message: " << r.title.toStdString() << ": "
                          << r.prompt.toStdString();
    }
    // A user with the given right on every debit account of the client.
    void userWithRight(long vlngUserId, int vintRight) {
        execSql(db.Database()->handle(),
                QStringLiteral("UPDATE UserDebitors SET USD_Right = %1").arg(vintRight));
        modGlobal::SetCurrentUserId(vlngUserId);
        modGlobal::SetCurrentUserIsAdministrator(false);
    }

    // Static, so the dialog handler can set it without holding on to the fixture. It therefore
    // keeps its value from one test to the next, and a test that reads it sets it to false first.
    static inline bool windowWasDisabled = false;

    // Members are destroyed in reverse order, so the database object goes before the home that
    // holds its file. Keep home ahead of db.
    TempHome home;
    QString path;
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

// Follows a blue slip from the coding line to the stored row and back to the list: the window is
// blocked during entry and freed afterwards, the fields hold what the line says, and the new row
// ends up both current and selected.
TEST_F(EditPaymentsCommandTest, AddedBlueSlipPaymentBecomesTheSelectedRow) {
    frmEditPayments w;
    open(w);
    ScopedMessageAnswers answers;
    ASSERT_TRUE(w.cmdAdd()->isEnabled());
    windowWasDisabled = false;
    const long added = addBluePayment(w);
    ASSERT_GT(added, 3);
    EXPECT_TRUE(windowWasDisabled) << "the window waits while the modeless dialog is open";
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(w.PayFrame(), nullptr);
    // The creditor is found by the slip, not typed: 50 is the row kRows adds with the postal
    // account of the coding line. The reference is stored in groups, with blanks between them.
    EXPECT_EQ(value(QStringLiteral("SELECT PAY_Type & '|' & PAY_AmountCHF & '|' & PAY_CreditorId "
                                   "& '|' & PAY_ReferenceNr & '|' & PAY_State FROM Payments "
                                   "WHERE PAY_Id = %1")
                        .arg(added)),
              QStringLiteral("2|12.5|50|21 00000 00003 13947 14300 09017|3"));
    EXPECT_EQ(w.RowCount(0), 4);
    EXPECT_EQ(currentId(w), added);
    EXPECT_EQ(w.grid(0)->SelBookmarks(), QList<QByteArray>{w.grid(0)->Bookmark()});
    // The total takes in the new payment: 184.35 + 79.90 + 250.00 + 12.50 = 526.75.
    EXPECT_TRUE(w.totalBox(0)->toPlainText().contains(QStringLiteral("526.75")))
        << w.totalBox(0)->toPlainText().toStdString();
    showUnexpected(answers);
}

// After Cancel the window must be usable again, and both the list and the table still hold the
// three payments of kRows.
TEST_F(EditPaymentsCommandTest, CancelledAddChangesNothingAndGivesTheWindowBack) {
    frmEditPayments w;
    open(w);
    ScopedMessageAnswers answers;
    inDialog(w, [](FPayFrame& f) { f.cmdCancel()->click(); });
    w.cmdAdd()->click();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(w.RowCount(0), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Payments")), QStringLiteral("3"));
}

// The modify command is used straight after the add without selecting anything, which works
// because the added row is left as the current one.
TEST_F(EditPaymentsCommandTest, AddedPaymentIsModified) {
    frmEditPayments w;
    open(w);
    ScopedMessageAnswers answers;
    const long added = addBluePayment(w);
    ASSERT_GT(added, 3);
    bool opened = false;
    modifyAmount(w, QStringLiteral("20"), &opened);
    EXPECT_TRUE(opened);
    // The window's result is 1 after a save. The detail test gets 2 when the dialog was cancelled.
    EXPECT_EQ(w.DialogResult(), 1);
    // The payment had 12.50, and only the francs were typed over.
    EXPECT_EQ(
        value(QStringLiteral("SELECT PAY_AmountCHF FROM Payments WHERE PAY_Id = %1").arg(added)),
        QStringLiteral("20.5"));
    EXPECT_EQ(currentId(w), added) << "the modified row stays current";
    EXPECT_EQ(w.RowCount(0), 4);
    // A stored payment's reference counts as entered: no question about it, nothing else.
    EXPECT_EQ(answers.count(), 0);
}

// With user administration on, a payment whose state is above the user's right is modified
// only after the question; saving puts it to the user's right, a right of 3 releases it.
TEST_F(EditPaymentsCommandTest, ModifyAsksBeforeTheStateIsPutBack) {
    struct Case {
        int right;
        int state;
        int answer; // to 1607/1608 when asked
        bool asked;
        bool saved;
        int stateAfter;
    };
    const Case cases[] = {
        {2, 3, MQLGlobal::vbNo, true, false, 3},  // No leaves the released payment as it is
        {2, 3, MQLGlobal::vbYes, true, true, 2},  // first signature of the user
        {3, 2, MQLGlobal::vbYes, false, true, 3}, // released by a user with right 3
        {2, 2, MQLGlobal::vbYes, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "right " << c.right << " state " << c.state);
        frmEditPayments w;
        open(w);
        long added = 0;
        {
            // Messages of the add are caught in a block of their own, so they are not counted with
            // those of the modification.
            ScopedMessageAnswers none;
            added = addBluePayment(w);
        }
        ASSERT_GT(added, 3);
        // An administrator's add stores state 3, so the state the case needs is written directly.
        // The list is refreshed below so that the window works with it.
        execSql(db.Database()->handle(),
                QStringLiteral("UPDATE Payments SET PAY_State = %1 WHERE PAY_Id = %2")
                    .arg(c.state)
                    .arg(added));
        // The change of user comes after the add, which is to run with the administrator's rights.
        userWithRight(7, c.right);
        w.RefreshPayments(true);
        select(w, {added});
        ScopedMessageAnswers answers({c.answer});
        bool opened = false;
        modifyAmount(w, QStringLiteral("30"), &opened);
        // The dialog must open exactly in the cases that save. A question answered with No stops
        // the command before the dialog.
        EXPECT_EQ(opened, c.saved);
        const bool asked =
            !answers.requests().isEmpty() &&
            answers.requests().first().title == QStringLiteral("Payment status will be reset");
        EXPECT_EQ(asked, c.asked);
        if (asked) {
            EXPECT_EQ(answers.requests().first().prompt, QStringLiteral("Modify?"));
        }
        // A question about the reference number is tolerated here, since this test is about the
        // state. Other messages are failures.
        for (const auto& r : answers.requests())
            if (r.title != QStringLiteral("Payment status will be reset") &&
                !r.prompt.contains(QStringLiteral("reference number")))
                ADD_FAILURE() << r.title.toStdString() << ": " << r.prompt.toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT PAY_State & '|' & PAY_AmountCHF FROM Payments "
                                       "WHERE PAY_Id = %1")
                            .arg(added)),
                  QStringLiteral("%1|%2").arg(c.stateAfter).arg(c.saved ? "30.5" : "12.5"));
        // A save leaves one signature of user 7, stored with the right the user had at that
        // moment. A refused modification leaves none.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Signatures WHERE SIG_PaymentId = %1 "
                                       "AND SIG_UserId = 7 AND SIG_AuthorisationRight = %2")
                            .arg(added)
                            .arg(c.right)),
                  QString::number(c.saved ? 1 : 0));
        // The rounds share one database, so the payment is removed and the administrator and the
        // right of 3 are restored. Without this the next add would run as user 7.
        execSql(db.Database()->handle(),
                QStringLiteral("DELETE FROM Payments WHERE PAY_Id = %1").arg(added));
        modGlobal::SetCurrentUserId(0);
        modGlobal::SetCurrentUserIsAdministrator(true);
        execSql(db.Database()->handle(), QStringLiteral("UPDATE UserDebitors SET USD_Right = 3"));
    }
}

// Payment 3 belongs to suborder 1 in kRows. It is tried as administrator and as user 7, whose
// right of 3 equals the payment's state, so the order is the one thing that stands against the
// change in both rounds.
TEST_F(EditPaymentsCommandTest, PaymentInAnOrderIsNeverModified) {
    for (const bool administration : {false, true}) {
        SCOPED_TRACE(administration);
        if (administration)
            userWithRight(7, 3);
        frmEditPayments w;
        open(w);
        select(w, {3});
        ScopedMessageAnswers answers;
        bool opened = false;
        // The handler is there to notice a dialog that should not open, and to close it so that
        // the click returns.
        inDialog(w, [&opened](FPayFrame& f) {
            opened = true;
            f.cmdCancel()->click();
        });
        w.cmdModify()->click();
        EXPECT_FALSE(opened);
        // Exactly one message: the refusal because of the order, with no question about the state
        // before or after it.
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, QStringLiteral("Modification not possible"));
    }
}

// The order check works row by row: after one question for the whole selection, payments 1 and 2
// are deleted, and payment 3 is reported and kept.
TEST_F(EditPaymentsCommandTest, DeletingThreeKeepsThePaymentInAnOrder) {
    frmEditPayments w;
    open(w);
    select(w, {1, 2, 3});
    ASSERT_TRUE(w.cmdDelete()->isEnabled());
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    w.cmdDelete()->click();
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.requests()[0].title, QStringLiteral("Delete?"));
    EXPECT_EQ(answers.requests()[0].prompt,
              QStringLiteral("3 payments will be deleted from the list. Do you want to proceed?"));
    EXPECT_EQ(answers.requests()[1].prompt,
              QStringLiteral("Payment for 'Services Industriels de Genève' is part of an payment "
                             "order. The payment will not be deleted."));
    // Count and lowest id together show which payment is left: one row, and it is number 3. The
    // total must then be its 250.00 alone.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) & '|' & MIN(PAY_Id) FROM Payments")),
              QStringLiteral("1|3"));
    EXPECT_EQ(w.RowCount(0), 1);
    EXPECT_TRUE(w.totalBox(0)->toPlainText().contains(QStringLiteral("250.00")))
        << w.totalBox(0)->toPlainText().toStdString();
}

// Two ways to delete nothing: the user says No, or says Yes while no row is selected. The current
// row does not stand in for an empty selection.
TEST_F(EditPaymentsCommandTest, DeleteAnsweredNoOrWithoutSelectionKeepsEverything) {
    frmEditPayments w;
    open(w);
    select(w, {1});
    {
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        w.cmdDelete()->click();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, QStringLiteral("Delete this payment ?"));
    }
    // Clears the selection but not the current row. The question still comes, worded for a single
    // payment, and Yes has nothing to work on.
    w.grid(0)->SelBookmarksRemoveAll();
    {
        ScopedMessageAnswers answers({MQLGlobal::vbYes});
        w.cmdDelete()->click();
        EXPECT_EQ(answers.last().prompt, QStringLiteral("Delete this payment ?"));
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Payments")), QStringLiteral("3"));
}

// The other payments are removed before the window opens, so that deleting one row empties the
// list. The commands that need a row must then go off, while adding stays possible.
TEST_F(EditPaymentsCommandTest, DeletingTheLastRowSwitchesTheRowCommandsOff) {
    execSql(db.Database()->handle(), QStringLiteral("DELETE FROM Payments WHERE PAY_Id <> 1"));
    frmEditPayments w;
    open(w);
    select(w, {1});
    ScopedMessageAnswers answers({MQLGlobal::vbYes});
    w.cmdDelete()->click();
    EXPECT_EQ(w.RowCount(0), 0);
    EXPECT_FALSE(w.cmdDelete()->isEnabled());
    EXPECT_FALSE(w.cmdModify()->isEnabled());
    EXPECT_FALSE(w.action(QStringLiteral("Detail"))->isEnabled());
    EXPECT_TRUE(w.cmdAdd()->isEnabled());
}

// A debit account is deleted only when no payment (whatever its state) and no payment order
// uses it any more.
TEST_F(EditPaymentsCommandTest, DebitAccountStillInUseIsNeverDeleted) {
    struct Case {
        const char* name;
        const char* sql; // run before the window opens
        QString message; // shown instead of deleting; empty: deleted
    };
    const QString payments =
        QStringLiteral("Please delete all payments associated with this account first.");
    // The order of the cases matters: the last one really deletes account 2, so the others have to
    // run before it. SELECT 1 is a statement without effect for the case that needs no
    // preparation.
    const Case cases[] = {
        {"open payment in the list", "UPDATE Payments SET PAY_DebitorId = 2 WHERE PAY_Id = 2",
         payments},
        {"transmitted payment only",
         "UPDATE Payments SET PAY_DebitorId = 2, PAY_State = 6 WHERE PAY_Id = 2", payments},
        {"payment order only", "UPDATE SubOrders SET SOD_DebitorId = 2",
         QStringLiteral("This debit account is still used by a payment order. It can not be "
                        "deleted.")},
        {"free", "SELECT 1", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the window is made, so that its lists are loaded with the changed data.
        execSql(db.Database()->handle(), QString::fromLatin1(c.sql));
        frmEditPayments w;
        open(w);
        w.tabPayEdit()->setCurrentIndex(2);
        QApplication::processEvents();
        ListGrid* grid = w.grid(2);
        auto& rs = w.recordset(2);
        ASSERT_TRUE(rs);
        // The loop ends with both the grid and the recordset on account 2. The selection is then
        // set by hand, since moving the current row is not relied on to select it.
        for (int row = 0; row < grid->Rows(); ++row) {
            grid->SetCurrentRow(row);
            rs->SetBookmark(grid->Bookmark());
            if (rs->Value(QStringLiteral("DEB_Id")).toLong() == 2)
                break;
        }
        grid->SelBookmarksRemoveAll();
        grid->SelBookmarksAdd(grid->Bookmark());
        ASSERT_TRUE(w.cmdDelete()->isEnabled());
        EXPECT_TRUE(w.cmdAdd()->isEnabled());
        ScopedMessageAnswers answers({MQLGlobal::vbYes});
        w.cmdDelete()->click();
        ASSERT_GE(answers.count(), 1);
        // The question comes first even for an account in use. The reason for keeping it is told
        // after the user has said Yes.
        EXPECT_EQ(answers.requests()[0].prompt, QStringLiteral("Delete this debit account?"));
        const QString accounts =
            value(QStringLiteral("SELECT COUNT(*) FROM Debitors WHERE DEB_Id = 2"));
        if (c.message.isEmpty()) {
            EXPECT_EQ(answers.count(), 1);
            EXPECT_EQ(accounts, QStringLiteral("0"));
            // Accounts 1 and 2 are there at the start, as kRows removes the higher ones, so one is
            // left. The rights stored for the account must go with it.
            EXPECT_EQ(w.DebitorCount(), 1);
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM UserDebitors WHERE "
                                           "USD_DebitorId = 2")),
                      QStringLiteral("0"));
        } else {
            ASSERT_EQ(answers.count(), 2);
            EXPECT_EQ(answers.last().title, QStringLiteral("Deletion not possible"));
            EXPECT_EQ(answers.last().prompt, c.message);
            EXPECT_EQ(accounts, QStringLiteral("1"));
        }
        // Puts payment 2 and the suborder back on account 1, so that each case has a single reason
        // to keep account 2.
        execSql(db.Database()->handle(),
                QStringLiteral("UPDATE Payments SET PAY_DebitorId = 1, PAY_State = 1 WHERE "
                               "PAY_Id = 2"));
        execSql(db.Database()->handle(), QStringLiteral("UPDATE SubOrders SET SOD_DebitorId = 1"));
    }
}

// The accounts tab works through the account editor: modify saves and the lists follow,
// detail and a cancelled add change nothing, a user who is no administrator modifies nothing.
TEST_F(EditPaymentsCommandTest, AccountsTabRunsTheAccountEditor) {
    frmEditPayments w;
    open(w);
    w.tabPayEdit()->setCurrentIndex(2);
    QApplication::processEvents();
    ListGrid* grid = w.grid(2);
    // A reference to the window's own recordset pointer, not a copy, so the reads below still use
    // the right one if the window opens its list anew after a save.
    auto& rs = w.recordset(2);
    ASSERT_TRUE(rs);
    // Puts the grid and the recordset on the account and returns false when it is not in the list.
    // The selection is left as it is, because modify and detail are used here on the current row.
    auto selectAccount = [&](long id) {
        for (int row = 0; row < grid->Rows(); ++row) {
            grid->SetCurrentRow(row);
            rs->SetBookmark(grid->Bookmark());
            if (rs->Value(QStringLiteral("DEB_Id")).toLong() == id)
                return true;
        }
        return false;
    };
    const QString description =
        QStringLiteral("SELECT DEB_Description1 FROM Debitors WHERE DEB_Id = 2");
    const QString before = value(description);
    ScopedMessageAnswers answers({MQLGlobal::vbNo, MQLGlobal::vbNo, MQLGlobal::vbNo});

    // Modify: the editor opens on the current account and its save shows in the list.
    ASSERT_TRUE(selectAccount(2));
    int mode = -1;
    ShownWindows::next<frmDebitor>(
        [&](frmDebitor* editor) {
            EXPECT_EQ(editor, w.DebitorEditor());
            EXPECT_TRUE(w.isEnabled()) << "a modal editor leaves the window enabled";
            QLineEdit* box = editor->Box("txtDEB_Description1");
            box->setText(QStringLiteral("Lohnkonto"));
            // If the editor refuses the save it is cancelled, so that the click on modify returns
            // and the expectations below report the failure.
            if (!editor->Confirm())
                editor->Button("cmdCancel")->click();
        },
        false, &w);
    w.cmdModify()->click();
    EXPECT_EQ(w.DialogResult(), 1);
    EXPECT_EQ(value(description), QStringLiteral("Lohnkonto"));
    // The account is looked up again, because after the save the recordset need not stand on it
    // any more.
    ASSERT_TRUE(selectAccount(2)) << "the saved account is still in the list";
    EXPECT_EQ(rs->Value(QStringLiteral("DEB_Description1")).toString(),
              QStringLiteral("Lohnkonto"));

    // Detail and a cancelled add: the editor opens in view and new mode and nothing changes.
    const struct {
        const char* name;
        QAction* command;
        int mode;
    } views[] = {{"detail", w.action(QStringLiteral("Detail")), 2},
                 {"add", w.action(QStringLiteral("mnuEditAdd")), 0}};
    const QString accounts = value(QStringLiteral("SELECT COUNT(*) FROM Debitors"));
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        mode = -1;
        ShownWindows::next<frmDebitor>(
            [&](frmDebitor* editor) {
                EXPECT_EQ(editor, w.DebitorEditor());
                // The editor's mode is read from its behaviour: a read-only account number means
                // view, given as 2, and an editable one means new, given as 0. The start value of
                // -1 remains if no editor appears, which fails the comparison.
                mode = editor->Box("txtDEB_AccountNr")->isReadOnly() ? 2 : 0;
                editor->Button("cmdCancel")->click();
            },
            false, &w);
        v.command->trigger();
        EXPECT_EQ(mode, v.mode);
        EXPECT_EQ(w.DialogResult(), 2);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Debitors")), accounts);
        EXPECT_EQ(value(description), QStringLiteral("Lohnkonto"));
    }

    // A user who is not an administrator: modify opens nothing and says nothing.
    modGlobal::SetCurrentUserIsAdministrator(false);
    const long shown = answers.count();
    bool opened = false;
    ShownWindows::next<frmDebitor>(
        [&](frmDebitor* editor) {
            opened = true;
            editor->Button("cmdCancel")->click();
        },
        false, &w);
    ASSERT_TRUE(selectAccount(2));
    w.cmdModify()->click();
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(answers.count(), shown);
    // Guards the comparisons above: if the demo data already held this description, they would
    // prove nothing.
    EXPECT_NE(before, QStringLiteral("Lohnkonto"));
}

// Opens the dialog from two lists and cancels it both times. A payment in the first tab comes up
// in mode 2 and an archived one in mode 4, and the table still has its three payments.
TEST_F(EditPaymentsCommandTest, DetailShowsTheRowWithoutSaving) {
    frmEditPayments w;
    open(w);
    ScopedMessageAnswers answers;
    // Payments tab: view mode, the window waits meanwhile.
    select(w, {2});
    int mode = -1;
    bool disabled = false;
    inDialog(w, [&](FPayFrame& f) {
        mode = f.PayMode();
        disabled = !w.isEnabled();
        f.cmdCancel()->click();
    });
    w.action(QStringLiteral("Detail"))->trigger();
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(w.DialogResult(), 2);
    // Archive: a double click shows the archived payment.
    w.tabPayEdit()->setCurrentIndex(3);
    QApplication::processEvents();
    ListGrid* archive = w.grid(3);
    ASSERT_EQ(archive->Rows(), 1);
    archive->SetCurrentRow(0);
    mode = -1;
    inDialog(w, [&](FPayFrame& f) {
        mode = f.PayMode();
        f.cmdCancel()->click();
    });
    // The signal is sent directly, so the result does not depend on where the row lies on the
    // screen.
    emit archive->doubleClicked(archive->model()->index(0, 0));
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Payments")), QStringLiteral("3"));
}

// CheckModify gives two independent answers: whether the right itself is invalid, and whether the
// state is above it. Right 0 with state 2 sets both flags, right 9 with state 1 sets only the
// first, and right 2 with state 3 sets only the second. User 0 sets neither.
TEST(EditPaymentsCommandRules, ModifyQuestionAndDeleteTexts) {
    using EditPaymentsCommands::CheckModify;
    struct Case {
        long user, right, state;
        bool wrong, ask;
    };
    const Case cases[] = {
        {0, 1, 3, false, false}, // without user administration nothing is asked
        {7, 2, 3, false, true},  {7, 3, 1, false, false}, {7, 2, 2, false, false},
        {7, 0, 2, true, true},   {7, 9, 1, true, false},
    };
    for (const Case& c : cases) {
        const auto r = CheckModify(c.user, c.right, c.state);
        EXPECT_EQ(r.wrongRight, c.wrong) << c.user << "/" << c.right << "/" << c.state;
        EXPECT_EQ(r.ask, c.ask) << c.user << "/" << c.right << "/" << c.state;
    }
    // Text numbers by tab, first for one row and then for several. A count of 0 uses the text for
    // one row, and the first and last tab share their texts.
    const int questions[4][2] = {{1606, 1605}, {1610, 1609}, {1604, 1603}, {1606, 1605}};
    for (int tab = 0; tab < 4; ++tab) {
        EXPECT_EQ(EditPaymentsCommands::DeleteQuestion(tab, 0), questions[tab][0]);
        EXPECT_EQ(EditPaymentsCommands::DeleteQuestion(tab, 1), questions[tab][0]);
        EXPECT_EQ(EditPaymentsCommands::DeleteQuestion(tab, 2), questions[tab][1]);
    }
}

// What the user is told or asked before the entry dialog opens on a payment, and whether it
// opens.
TEST(EditPaymentsCommandRules, ModifyOpensOnlyWhenNothingStandsAgainstIt) {
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    using modResourceString::GetResText;
    const QString wrongRight = QStringLiteral("Internal Error: Wrong User-Right");
    struct Case {
        bool inOrder, wrongRight, ask;
        QList<int> answers;
        bool opens;
        QStringList titles; // of the messages shown, in their order
    };
    const Case cases[] = {
        {false, false, false, {}, true, {}},
        {true, false, true, {}, false, {GetResText(1715)}},
        {false, false, true, {MQLGlobal::vbYes}, true, {GetResText(1607)}},
        {false, false, true, {MQLGlobal::vbNo}, false, {GetResText(1607)}},
        {false, true, false, {MQLGlobal::vbOK}, true, {wrongRight}},
        {false,
         true,
         true,
         {MQLGlobal::vbOK, MQLGlobal::vbNo},
         false,
         {wrongRight, GetResText(1607)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.inOrder << c.wrongRight << c.ask << " answers " << c.answers.size());
        ScopedMessageAnswers answers(c.answers);
        // The flags are filled in by hand, so combinations can be tried without finding a user and
        // payment that lead to them.
        EditPaymentsCommands::ModifyCheck check;
        check.wrongRight = c.wrongRight;
        check.ask = c.ask;
        EXPECT_EQ(EditPaymentsCommands::ConfirmModify(c.inOrder, check), c.opens);
        // The whole list is compared, so a message too many, too few or in the wrong place fails.
        QStringList titles;
        for (const auto& request : answers.requests())
            titles << request.title;
        EXPECT_EQ(titles, c.titles);
    }
    // The language is a setting of the process and outlives the test, so it is not left on English
    // for the tests that follow.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

} // namespace
