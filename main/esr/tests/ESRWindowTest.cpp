// The ESR credits window offscreen over a real database: totals, file dates, booking texts,
// sub-field columns, deletion with the fee-row clean-up, reading a file, printing to PDF, and
// its pictures.

#include "FESRDefineRefNr.h"
#include "FESRManager.h"
#include "FESRReadInfo.h"
#include "FIoExportStep0.h"
#include "V11Fixtures.h"

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MLocale.h"
#include "PdfText.h"
#include "RecordsetComboBox.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "frmIoPrint.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modResourceString.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Drives the credits window offscreen and compares what it shows and stores with sums that can be
// worked out from the nine payment rows below; changing an amount, date or type there changes
// expectations in several tests. A test opens the window through open(), works it by its widgets
// or its own methods, and reads back the grid, the totals or the table through the fixture's
// helpers. The clock, the file chooser and the printer dialog are static hooks, so a test that
// sets one clears it again.
const char* kAccounts =
    "UPDATE ESRInfo SET ESI_ESRNr='01-162-8' WHERE ESI_DebitorId=1;\n"
    "UPDATE ESRInfo SET ESI_ESRNr='01-200-2', ESI_Field1Name=NULL, ESI_Field1StartPos=0, "
    "ESI_Field1Len=0 WHERE ESI_DebitorId=2;\n"
    "UPDATE ESRInfo SET ESI_Field1Name='', ESI_Field1StartPos=0, ESI_Field1Len=0 "
    "WHERE ESI_DebitorId=1;\n"
    // Account 1: two files; account 2: one file of the same date as one of account 1.
    "INSERT INTO ESRPayments (ESR_Id, ESR_DebitorId, ESR_FileDate, ESR_TransactionType, "
    "ESR_ReferenceNr, ESR_Amount, ESR_CostAmount, ESR_DueDate, ESR_Comment) VALUES "
    "(1, 1, '2024-03-04 00:00:00', '002', '120000000000000000001234560', 123.45, 0, "
    "'2024-03-04 00:00:00', 'first'),"
    "(2, 1, '2024-03-04 00:00:00', '005', '990000000000000000000000017', -10, -1.2, "
    "'2024-03-05 00:00:00', NULL),"
    "(3, 1, '2024-03-04 00:00:00', 'AC', NULL, NULL, 2.5, NULL, NULL),"
    "(4, 1, '2024-02-01 00:00:00', '102', '340000000000000000000000025', 0.1, 0.9, "
    "'2024-02-01 00:00:00', NULL),"
    "(5, 1, '2024-02-01 00:00:00', '102', '560000000000000000000000033', 0.2, 0.9, "
    "'2024-02-02 00:00:00', NULL),"
    "(6, 1, '2024-02-01 00:00:00', 'AC', NULL, NULL, 0.35, NULL, NULL),"
    "(7, 2, '2024-03-04 00:00:00', '002', '1', 999, 0, '2024-03-04 00:00:00', NULL),"
    "(8, 2, '2024-03-04 00:00:00', 'AC', NULL, NULL, 7, NULL, NULL),"
    // An orphaned fee row of account 2: no credit of that date left.
    "(9, 2, '2023-12-31 00:00:00', 'AC', NULL, NULL, 1, NULL, NULL);\n";

const char* kUserDebitors =
    "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
    "USD_AccountNr, USD_Description1, USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, "
    "DEB_BankId, DEB_AccountNr, DEB_Description1, 3 FROM Debitors WHERE DEB_Id IN (1, 2);";

class ESRWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  exclusive, false));
        ASSERT_TRUE(db.OpenDatabase(exclusive, false, true));
        execSql(db.Database()->handle(), QString::fromLatin1(kUserDebitors));
        modGlobal::ResetSession();
        modGlobal::forgetDebitAccounts();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        // Amounts and dates are compared as text, so separators and date order are pinned here
        // rather than left to the locale data of the machine.
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        locale.setInfo(MLocale::LOCALE_SSHORTDATE, QStringLiteral("dd.MM.yyyy"));
    }
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }
    // The accounts have to be opened before Load fills the window. The caller owns the window; it
    // is destroyed with the pointer at the end of the test or loop round.
    std::unique_ptr<FESRManager> open() {
        auto w = std::make_unique<FESRManager>();
        EXPECT_TRUE(w->OpenAccounts());
        w->Load();
        w->show();
        return w;
    }
    // Reads the file the chooser gives, starting the read window once it has scanned it.
    static void readChosenFile(FESRManager& w) {
        // The answer must be in place before the click, because the read window is scanned,
        // started and closed while the click is still running. Other windows pass through
        // untouched.
        ShownWindows reader([](QWidget* window) {
            auto* d = qobject_cast<FESRReadInfo*>(window);
            if (!d)
                return;
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->Scanned(); }));
            d->cmdStart()->click();
            d->cmdClose()->click();
        });
        w.cmdRead()->click();
    }
    // Gives the first column of the first row. No row or a failed step gives -1, so it cannot be
    // taken for a count of 0.
    long long scalar(const QString& sql) {
        SqliteStatement st(db.Database()->handle(), sql);
        return st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
    }
    // A NULL value and a missing row both come back as an empty string; a test that must tell them
    // apart has to count rows instead.
    QString text(const QString& sql) {
        SqliteStatement st(db.Database()->handle(), sql);
        return st.step() ? QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)))
                         : QString();
    }
    // Each row becomes one string such as " 4|Receipts|Total CHF|113.75", with the blank before
    // the count kept, so the whole table is compared at once and a failure prints it.
    QStringList totals(FESRManager& w) {
        QStringList rows;
        QTableWidget* t = w.grdsTotals();
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << t->item(r, c)->text();
            rows << cells.join(u'|');
        }
        return rows;
    }
    // The column is that of the model, not its place on screen, so a column moved to the front
    // keeps its number. Rows come in the order currently shown, which makes this the check for
    // sorting as well.
    QStringList column(FESRManager& w, int c) {
        QStringList out;
        auto* model = w.grdsESR()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, c).data().toString();
        return out;
    }

    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromLatin1(kAccounts)};
    bool exclusive = true;
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

TEST_F(ESRWindow, TotalsAndFileDates) {
    ScopedMessageAnswers answers;
    auto w = open();
    EXPECT_EQ(w->CurrentDebitorId(), 1);
    EXPECT_EQ(w->cbosUserDebitors()->currentText(), QStringLiteral("80-12345-6"));
    // Postal account of a "LIGHT" contract.
    EXPECT_EQ(w->txtAccountDetail()->text(),
              QStringLiteral("Citronia private, Postkonto, 01-162-8"));
    // However narrow the box, it shows the beginning of the text.
    EXPECT_EQ(w->txtAccountDetail()->cursorPosition(), 0);
    QComboBox* dates = w->cbosFileDate();
    // One entry for all dates and then one per file date, newest first. Account 2's lone fee date
    // of 31 December 2023 does not appear.
    ASSERT_EQ(dates->count(), 3);
    EXPECT_EQ(dates->itemText(0), QStringLiteral("ALL"));
    EXPECT_EQ(dates->itemText(1), QStringLiteral("04.03.2024"));
    EXPECT_EQ(dates->itemText(2), QStringLiteral("01.02.2024"));
    // Six rows belong to account 1; the two of type AC are fees and are not listed as credits.
    EXPECT_EQ(w->grdsESR()->Rows(), 4);
    // Receipts: 123.45 - 10 + 0.10 + 0.20 = 113.75. Costs: -1.20 + 0.90 + 0.90 = 0.60, where the
    // negative cost enters the sum but the count is 2, matching the two positive ones. The AC rows
    // give 2.50 + 0.35 = 2.85 on a line of their own.
    EXPECT_EQ(totals(*w), (QStringList{QStringLiteral(" 4|Receipts|Total CHF|113.75"),
                                       QStringLiteral(" 2|With costs|Total costs CHF|0.60"),
                                       QStringLiteral("|Nachbearbeitung ESR+|Total CHF|2.85")}));
    w->ChooseFileDate(2);
    EXPECT_EQ(w->grdsESR()->Rows(), 2);
    EXPECT_EQ(totals(*w), (QStringList{QStringLiteral(" 2|Receipts|Total CHF|0.30"),
                                       QStringLiteral(" 2|With costs|Total costs CHF|1.80"),
                                       QStringLiteral("|Nachbearbeitung ESR+|Total CHF|0.35")}));
    // The other account: its own credits only, the file-date box back on ALL.
    w->ChooseAccount(QStringLiteral("CH2300700110012345678"));
    EXPECT_EQ(w->CurrentDebitorId(), 2);
    // The box shows the IBAN in groups of four; its line chosen again finds the same account.
    EXPECT_EQ(w->cbosUserDebitors()->currentText(), QStringLiteral("CH23 0070 0110 0123 4567 8"));
    w->ChooseAccount(QStringLiteral("80-12345-6"));
    ASSERT_EQ(w->CurrentDebitorId(), 1);
    // setCurrentIndex does not send activated, which Qt keeps for a choice by the user, so the
    // signal is emitted by hand.
    w->cbosUserDebitors()->setCurrentIndex(
        w->cbosUserDebitors()->findText(QStringLiteral("CH23 0070 0110 0123 4567 8")));
    emit w->cbosUserDebitors()->activated(w->cbosUserDebitors()->currentIndex());
    EXPECT_EQ(w->CurrentDebitorId(), 2);
    EXPECT_EQ(w->cbosFileDate()->currentIndex(), 0);
    EXPECT_EQ(w->txtAccountDetail()->text(),
              QStringLiteral("Zürcher Kantonalbank, Bankkonto CHF, 01-200-2"));
    // The fees are 7 + 1 = 8: the orphaned row 9 counts in the totals of all dates although no
    // credit of its date is left.
    EXPECT_EQ(totals(*w), (QStringList{QStringLiteral(" 1|Receipts|Total CHF|999.00"),
                                       QStringLiteral(" 0|With costs|Total costs CHF|0.00"),
                                       QStringLiteral("|Nachbearbeitung ESR+|Total CHF|8.00")}));
    EXPECT_TRUE(w->action(QStringLiteral("mnuFilePrint"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("mnuFileExport"))->isEnabled());
    EXPECT_EQ(answers.count(), 0);
}

// The totals of all dates and the file dates are read together and kept; a change through
// this connection or a commit of another one is seen at the next refresh.
class SharedESRWindow : public ESRWindow {
protected:
    // gtest constructs the fixture before it calls SetUp, so the flag set here decides how SetUp
    // opens the database. The second connection needs a database that is not held exclusively.
    SharedESRWindow() { exclusive = false; }
};

TEST_F(SharedESRWindow, TotalsAndFileDatesFollowChangesOfEitherConnection) {
    ScopedMessageAnswers answers;
    auto w = open();
    sqlite3* other = testDb.openConnection();
    ASSERT_EQ(sqlite3_exec(other,
                           "INSERT INTO ESRPayments (ESR_Id, ESR_DebitorId, ESR_FileDate, "
                           "ESR_TransactionType, ESR_ReferenceNr, ESR_Amount, ESR_CostAmount, "
                           "ESR_DueDate) VALUES (10, 1, '2024-04-01 00:00:00', '002', "
                           "'780000000000000000000000041', 50, 0.5, '2024-04-01 00:00:00'), "
                           "(11, 1, '2024-04-01 00:00:00', 'AC', NULL, NULL, 1.5, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    // The new row brings a new date, so the date box is filled again as well as the list. The
    // later change of an amount needs only the list.
    w->FillFileDates();
    w->RefreshCreditList();
    QComboBox* dates = w->cbosFileDate();
    ASSERT_EQ(dates->count(), 4);
    EXPECT_EQ(dates->itemText(1), QStringLiteral("01.04.2024"));
    EXPECT_EQ(dates->itemText(3), QStringLiteral("01.02.2024"));
    // The added credit takes receipts from 113.75 to 163.75 and costs from 0.60 to 1.10, its fee
    // row the last line from 2.85 to 4.35.
    EXPECT_EQ(totals(*w), (QStringList{QStringLiteral(" 5|Receipts|Total CHF|163.75"),
                                       QStringLiteral(" 3|With costs|Total costs CHF|1.10"),
                                       QStringLiteral("|Nachbearbeitung ESR+|Total CHF|4.35")}));
    ASSERT_TRUE(
        db.Execute(QStringLiteral("UPDATE ESRPayments SET ESR_Amount=200 WHERE ESR_Id=10;")));
    w->RefreshCreditList();
    EXPECT_EQ(totals(*w), (QStringList{QStringLiteral(" 5|Receipts|Total CHF|313.75"),
                                       QStringLiteral(" 3|With costs|Total costs CHF|1.10"),
                                       QStringLiteral("|Nachbearbeitung ESR+|Total CHF|4.35")}));
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(ESRWindow, ExportEntryRunsTheWizardOnTheChosenAccountsCredits) {
    ScopedMessageAnswers answers;
    auto w = open();
    w->ChooseAccount(QStringLiteral("CH2300700110012345678"));
    QString firstStep;
    // Cancel in the first step ends the wizard. Once firstStep is filled the callback does nothing
    // more, which keeps a later window from overwriting the text.
    ShownWindows shown([&](QWidget* top) {
        auto* s0 = qobject_cast<FIoExportStep0*>(top);
        if (!s0 || !firstStep.isEmpty())
            return;
        firstStep = s0->windowTitle() + u'|' + s0->lblStep0()->text();
        s0->cmdCancel()->click();
    });
    w->action(QStringLiteral("mnuFileExport"))->trigger();
    EXPECT_TRUE(firstStep.contains(QStringLiteral("5"))) << firstStep.toStdString();
    EXPECT_TRUE(firstStep.contains(QStringLiteral("CH23 0070 0110 0123 4567 8")))
        << firstStep.toStdString();
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(ESRWindow, BookingTextIsStoredOnRowChangeAndOnUnload) {
    ScopedMessageAnswers answers;
    auto w = open();
    ListGrid* grid = w->grdsESR();
    // Sorted by due date: ESR_Id 4, 5, 1, 2.
    grid->SetCurrentRow(2);
    EXPECT_EQ(w->txtBookingtext()->text(), QStringLiteral("first"));
    w->txtBookingtext()->setText(QStringLiteral("Rechnung 4711 bezahlt"));
    grid->SetCurrentRow(3);
    EXPECT_EQ(text(QStringLiteral("SELECT ESR_Comment FROM ESRPayments WHERE ESR_Id=1")),
              QStringLiteral("Rechnung 4711 bezahlt"));
    // The table was checked before this line, so the row change itself has to store the text. The
    // list is read only after pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(column(*w, 3).at(2), QStringLiteral("Rechnung 4711 bezahlt"));
    EXPECT_EQ(w->txtBookingtext()->text(), QString());
    // The text has 41 characters and the box keeps 40, cutting the X. The apostrophe has to reach
    // the table as typed, though it would end an SQL string if it were not escaped.
    w->txtBookingtext()->setText(QStringLiteral("It's 40 characters long, and no more!!!!X"));
    EXPECT_EQ(w->txtBookingtext()->text().size(), 40);
    w->close();
    EXPECT_EQ(text(QStringLiteral("SELECT ESR_Comment FROM ESRPayments WHERE ESR_Id=2")),
              QStringLiteral("It's 40 characters long, and no more!!!!"));
}

TEST_F(ESRWindow, SubFieldColumnsArePlacedAndSorted) {
    ScopedMessageAnswers answers;
    auto w = open();
    ListGrid* grid = w->grdsESR();
    // kAccounts gives account 1 a field with no name and no length, and such a field has no
    // column.
    EXPECT_FALSE(grid->ColumnVisible(ESRCreditColumns::ColField1));
    // The user defines two fields of account 1 through the dialog.
    ShownWindows shown([](QWidget* window) {
        auto* d = qobject_cast<FESRDefineRefNr*>(window);
        if (!d)
            return;
        // The fields are filled in order: the second name can be entered only after the first
        // field, here with start 1 and length 2.
        EXPECT_FALSE(d->txtDesignation(1)->isEnabled());
        d->txtDesignation(0)->setText(QStringLiteral("Kunde"));
        d->txtStart(0)->setText(QStringLiteral("1"));
        d->txtLength(0)->setText(QStringLiteral("2"));
        EXPECT_TRUE(d->txtDesignation(1)->isEnabled());
        d->txtDesignation(1)->setText(QStringLiteral("Rechnung"));
        d->txtStart(1)->setText(QStringLiteral("20"));
        d->txtLength(1)->setText(QStringLiteral("6"));
        d->cmdOk()->click();
    });
    w->DefineReferenceNumber();
    EXPECT_EQ(text(QStringLiteral("SELECT ESI_Field2Name FROM ESRInfo WHERE ESI_DebitorId=1")),
              QStringLiteral("Rechnung"));
    EXPECT_EQ(grid->ColumnDisplayPosition(ESRCreditColumns::ColField1), 0);
    EXPECT_EQ(grid->ColumnDisplayPosition(ESRCreditColumns::ColField2), 1);
    EXPECT_FALSE(grid->ColumnVisible(ESRCreditColumns::ColField3));
    EXPECT_EQ(grid->model()->headerData(ESRCreditColumns::ColField1, Qt::Horizontal).toString(),
              QStringLiteral("Kunde"));
    // Sorted by the first field's characters, descending on a second click.
    grid->horizontalHeader()->sectionClicked(ESRCreditColumns::ColField1);
    QApplication::processEvents();
    EXPECT_EQ(w->gridView()->GetSortString(), QStringLiteral("Mid(ESR_ReferenceNr,1,2) Asc"));
    EXPECT_EQ(column(*w, ESRCreditColumns::ColField1),
              (QStringList{QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("56"),
                           QStringLiteral("99")}));
    // Characters 20 to 25 of reference 1 are 012345 and are shown as 12345: leading zeros are
    // dropped. A field of zeros alone keeps one, so 000000 shows as 0.
    EXPECT_EQ(column(*w, ESRCreditColumns::ColField2).at(0), QStringLiteral("12345"));
    grid->horizontalHeader()->sectionClicked(ESRCreditColumns::ColField2);
    QApplication::processEvents();
    EXPECT_EQ(w->gridView()->GetSortString(), QStringLiteral("Mid(ESR_ReferenceNr,20,6) Asc"));
    EXPECT_EQ(column(*w, ESRCreditColumns::ColField2),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("12345")}));
}

TEST_F(ESRWindow, TypeAheadInASubFieldColumn) {
    execSql(db.Database()->handle(),
            QStringLiteral("UPDATE ESRInfo SET ESI_Field1Name='Kunde', ESI_Field1StartPos=1, "
                           "ESI_Field1Len=2 WHERE ESI_DebitorId=1"));
    // This adds a second value that begins with 5, which the step to the next match needs. A short
    // reference is enough, since the field takes only its first two characters.
    execSql(db.Database()->handle(),
            QStringLiteral("INSERT INTO ESRPayments (ESR_Id, ESR_DebitorId, ESR_FileDate, "
                           "ESR_TransactionType, ESR_ReferenceNr, ESR_Amount, ESR_DueDate) VALUES "
                           "(10, 1, '2024-03-04 00:00:00', '002', '5700000', 1, "
                           "'2024-03-06 00:00:00')"));
    ScopedMessageAnswers answers;
    auto w = open();
    w->ChooseAccount(w->cbosUserDebitors()->currentText());
    ListGrid* grid = w->grdsESR();
    grid->horizontalHeader()->sectionClicked(ESRCreditColumns::ColField1);
    QApplication::processEvents();
    // The row numbers expected below refer to this order: 56 is row 2, 57 row 3, 34 row 1 and 99
    // row 4.
    ASSERT_EQ(column(*w, ESRCreditColumns::ColField1),
              (QStringList{QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("56"),
                           QStringLiteral("57"), QStringLiteral("99")}));
    double now = 86399.5; // just before midnight
    // The hook reads the local variable by reference and so must be taken out before the test
    // ends.
    FESRManager::setClock([&now] { return now; });
    // The clock moves on after each key and wraps at 86400, as seconds since midnight do. The
    // pause therefore lies between a key and the one after it, also across two calls.
    auto type = [&](const char* keys, double pause) {
        for (const char* k = keys; *k; ++k) {
            QTest::keyClicks(grid, QString(QLatin1Char(*k)));
            now += pause;
            if (now >= 86400)
                now -= 86400;
        }
    };
    type("5", 0.3);
    EXPECT_EQ(grid->CurrentRow(), 2);
    // The same character after a pause: the next row that starts with it, without a search.
    now += 1;
    type("5", 0.3);
    EXPECT_EQ(grid->CurrentRow(), 3);
    // Two characters in quick succession, across midnight.
    now = 86399.8;
    type("3", 0.3);
    type("4", 0.3);
    // 3 is typed at 86399.8 and 4 at 0.1; with a day added the gap is 0.3 s, so both keys make one
    // text and the search lands on 34.
    EXPECT_EQ(w->SearchText(), QStringLiteral("34"));
    EXPECT_EQ(grid->CurrentRow(), 1);
    // A pause of more than 0.8 s starts again; punctuation is not searched.
    now += 1;
    type("9", 0.1);
    EXPECT_EQ(grid->CurrentRow(), 4);
    // A key that is not taken leaves the text as it was, still 9, instead of adding to it or
    // clearing it.
    type("-", 0.1);
    EXPECT_EQ(w->SearchText(), QStringLiteral("9"));
    FESRManager::setClock({});
}

TEST_F(ESRWindow, DeletingTheLastCreditOfADateRemovesItsFeeRow) {
    auto w = open();
    w->ChooseFileDate(1); // 04.03.2024: credits 1 and 2
    ListGrid* grid = w->grdsESR();
    ASSERT_EQ(grid->Rows(), 2);
    // One credit: the date stays, its fee row stays.
    {
        ScopedMessageAnswers answers({MQLGlobal::vbYes});
        // Marks are cleared before and after the row change, so that only credit 1 is marked when
        // it is deleted and the question is put for a single receipt.
        grid->SelBookmarksRemoveAll();
        grid->SetCurrentRow(0);
        grid->SelBookmarksRemoveAll();
        grid->SelBookmarksAdd(grid->Bookmark());
        w->DeleteCredits();
        EXPECT_EQ(answers.last().prompt, QStringLiteral("Delete this payment receipt?"));
    }
    // Credit 2 still has this date, so the date stays chosen and fee row 3 is kept.
    EXPECT_EQ(w->cbosFileDate()->currentText(), QStringLiteral("04.03.2024"));
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments WHERE ESR_Id=3")), 1);
    // "No" keeps everything.
    {
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        grid->SelBookmarksAdd(grid->Bookmark());
        w->DeleteCredits();
    }
    EXPECT_EQ(grid->Rows(), 1);
    // The last credit of the date: its fee row and the orphan of the other account go too.
    {
        ScopedMessageAnswers answers({MQLGlobal::vbYes});
        grid->SetCurrentRow(0);
        grid->SelBookmarksAdd(grid->Bookmark());
        w->DeleteCredits();
    }
    // With credit 2 the last credit of 4 March on account 1 is gone, so row 3 goes with it. Row 9
    // belongs to another account and date, but has no credit either and is removed in the same
    // clean-up.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments WHERE ESR_Id IN (1,2,3,9)")),
              0);
    // Nine rows less four. Fee row 8 has the same date as row 3 but stays, because credit 7 of its
    // own account still has that date: account and date count together.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments")), 5);
    // The chosen date no longer exists, so the box falls back to all dates; it keeps that entry
    // and 01.02.2024, with credits 4 and 5 in the list.
    EXPECT_EQ(w->cbosFileDate()->currentIndex(), 0);
    EXPECT_EQ(w->cbosFileDate()->count(), 2);
    EXPECT_EQ(grid->Rows(), 2);
    // Three at once are asked about by number.
    ScopedMessageAnswers answers({MQLGlobal::vbNo});
    w->action(QStringLiteral("mnuEditSelectAll"))->trigger();
    grid->SelBookmarksAdd(grid->Bookmark());
    w->DeleteCredits();
    EXPECT_TRUE(answers.last().prompt.startsWith(QString::number(grid->SelBookmarks().size()) +
                                                 QStringLiteral(" Payments receipts")));
}

TEST_F(ESRWindow, ReadingAFileSwitchesToItsDate) {
    const QString path = testDb.home().file(QStringLiteral("credits.v11"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Amounts are in centimes: 5000 + 2500 = 7500 over 2 credits, with fees of 40. The nine digits
    // are account 1's number 01-162-8 with the middle part filled: 01, 000162, 8.
    f.write(V11Fixtures::file({V11Fixtures::credit("002", "010001628", "77", 5000),
                               V11Fixtures::credit("002", "010001628", "78", 2500),
                               V11Fixtures::total("010001628", 7500, 2, "240310", 40)}));
    f.close();
    QString offeredFolder;
    FESRManager::setFileChooser([&](const QString& folder) {
        offeredFolder = folder;
        return path;
    });
    ScopedMessageAnswers answers;
    auto w = open();
    readChosenFile(*w);
    FESRManager::setFileChooser({});
    EXPECT_EQ(w->cbosFileDate()->currentText(), QStringLiteral("10.03.2024"));
    EXPECT_EQ(w->cbosFileDate()->itemText(1), QStringLiteral("10.03.2024"));
    EXPECT_EQ(w->grdsESR()->Rows(), 2);
    // Nine rows from kAccounts, two credits and one fee row for the 40 centimes.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments")), 12);
    EXPECT_EQ(w->grdsTotals()->item(2, 3)->text(), QStringLiteral("0.40"));
    EXPECT_EQ(answers.last().prompt, QStringLiteral("2 payments were read."));
    // The folder is offered again the next time.
    FESRManager::setFileChooser([&](const QString& folder) {
        // An empty path stands for a chooser that was cancelled: OpenESRFile returns false, but
        // the folder it offered has been noted.
        offeredFolder = folder;
        return QString();
    });
    EXPECT_TRUE(w->OpenESRFile(QString(), false) == false);
    FESRManager::setFileChooser({});
    EXPECT_EQ(QDir(offeredFolder).absolutePath(), QDir(testDb.home().path()).absolutePath());
}

// A file whose last record lacks its line end and is followed by an end-of-file mark, as old
// DOS programs end a file, is read from disk whole: every credit stored as its record says, and
// the file left as it was. The mark ends the file: a further group or filler after it is not
// read. Where records follow the mark (two downloads joined into one file), the user is told
// that the file holds more after its end mark, which was not read; filler says nothing.
TEST_F(ESRWindow, AFileEndingInAnEndOfFileMarkIsReadWhole) {
    // This is what must not be read. Its references 79 to 81 and its date of 20 March occur
    // nowhere else in this test, so a trace of it in the table can be found at the end of each
    // round.
    const QByteArray further =
        V11Fixtures::file({V11Fixtures::credit("002", "010001628", "79", 100),
                           V11Fixtures::credit("002", "010001628", "80", 200),
                           V11Fixtures::credit("002", "010001628", "81", 300),
                           V11Fixtures::total("010001628", 600, 3, "240320")});
    // Each shape has a date of its own, because the rows of earlier rounds stay in the table and
    // the checks select by date. Where told is not given it is false, and nothing beyond the
    // result may be shown.
    const struct {
        const char* what;
        const char* lineEnd;
        const char* date;
        const char* stored; // the file date as stored
        QByteArray after;   // what follows the mark
        bool told = false;  // the user is told that more follows the mark
    } shapes[] = {
        {"CR LF", "\r\n", "240311", "2024-03-11 00:00:00", {}},
        {"LF", "\n", "240312", "2024-03-12 00:00:00", {}},
        {"a further group after a line with the mark", "\r\n", "240313", "2024-03-13 00:00:00",
         "\r\n" + further, true},
        {"NUL filler", "\r\n", "240314", "2024-03-14 00:00:00", QByteArray(300, '\0')},
        {"zero filler", "\n", "240315", "2024-03-15 00:00:00", QByteArray(300, '0')},
        {"two downloads joined, each with its mark", "\r\n", "240316", "2024-03-16 00:00:00",
         further + '\x1a', true},
        {"blank filler and a second mark", "\r\n", "240317", "2024-03-17 00:00:00",
         "\r\n" + QByteArray(200, ' ') + "\r\n\x1a"},
        {"a record cut after the mark", "\n", "240318", "2024-03-18 00:00:00",
         further.left(40), true},
    };
    // What was not read, and what the user can do with it.
    const QString more = QStringLiteral(
        "The file holds more data after its end mark (Ctrl-Z), which was not read. If it is "
        "another credit file joined to this one, read it on its own: download it again, or save "
        "the part after the end mark as a file of its own.");
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const QByteArray lineEnd(shape.lineEnd);
        // The last line end is cut off before the mark is added, so the mark follows directly on
        // the total record, with CR LF or LF only between the records.
        const QByteArray bytes =
            V11Fixtures::file({V11Fixtures::credit("002", "010001628", "77", 5000),
                               V11Fixtures::credit("002", "010001628", "78", 2500),
                               V11Fixtures::total("010001628", 7500, 2, shape.date, 40)},
                              lineEnd)
                .chopped(lineEnd.size()) +
            '\x1a' + shape.after;
        const QString path = testDb.home().file(QStringLiteral("marked.v11"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        FESRManager::setFileChooser([&](const QString&) { return path; });
        ScopedMessageAnswers answers;
        auto w = open();
        readChosenFile(*w);
        FESRManager::setFileChooser({});
        ASSERT_GE(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, QStringLiteral("2 payments were read."));
        QStringList prompts;
        for (const auto& r : answers.requests())
            prompts << r.prompt;
        EXPECT_EQ(prompts.contains(more), shape.told) << prompts.join(u'\n').toStdString();
        // With the count checked too, no further message can slip in. The result is last in either
        // case, so the notice about more data comes before it.
        EXPECT_EQ(prompts.size(), shape.told ? 2 : 1) << prompts.join(u'\n').toStdString();
        const QString ofDate =
            QStringLiteral(" FROM ESRPayments WHERE ESR_DebitorId = 1 AND ESR_FileDate = '%1'")
                .arg(QLatin1String(shape.stored));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*)") + ofDate), 3);
        // The inner query sorts by ESR_Id so that the text comes out in the order of storing, and
        // printf brings the amounts to two places: 5000 centimes are stored as 50.00.
        EXPECT_EQ(text(QStringLiteral("SELECT GROUP_CONCAT(x, ' ') FROM (SELECT ESR_ReferenceNr "
                                      "|| '=' || printf('%.2f', ESR_Amount) AS x") +
                       ofDate +
                       QStringLiteral(" AND ESR_TransactionType = '002' ORDER BY ESR_Id)")),
                  QStringLiteral("77=50.00 78=25.00"));
        EXPECT_EQ(text(QStringLiteral("SELECT printf('%.2f', ESR_CostAmount)") + ofDate +
                       QStringLiteral(" AND ESR_TransactionType = 'AC'")),
                  QStringLiteral("0.40"));
        // Dates are stored as year, month, day, so comparing them as text is comparing them in
        // time. The dates of the shapes and of kAccounts lie before 20 March 2024.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments WHERE ESR_ReferenceNr "
                                        "IN ('79', '80', '81') OR ESR_FileDate >= '2024-03-20'")),
                  0);
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
    }
}

// An account without credits shows only the short "all" entry when the window opens; the
// date of a file read afterwards is still shown whole at the window's own size.
TEST_F(ESRWindow, TheDateOfTheFirstFileIsShownWhole) {
    execSql(db.Database()->handle(), QStringLiteral("DELETE FROM ESRPayments"));
    const QString path = testDb.home().file(QStringLiteral("first.v11"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(V11Fixtures::file({V11Fixtures::credit("002", "010001628", "77", 5000),
                               V11Fixtures::total("010001628", 5000, 1, "240310", 0)}));
    f.close();
    FESRManager::setFileChooser([&](const QString&) { return path; });
    ScopedMessageAnswers answers;
    auto w = open();
    ASSERT_EQ(w->cbosFileDate()->count(), 1);
    readChosenFile(*w);
    FESRManager::setFileChooser({});
    QApplication::processEvents();
    QComboBox* dates = w->cbosFileDate();
    ASSERT_EQ(dates->currentText(), QStringLiteral("10.03.2024"));
    QStyleOptionComboBox option;
    // The style tells how much of the box is left for text once frame and arrow are taken off; the
    // date has to fit in that, not in the whole box.
    option.initFrom(dates);
    option.frame = true;
    const QRect field = dates->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, dates);
    EXPECT_LE(dates->fontMetrics().horizontalAdvance(dates->currentText()), field.width());
    // So do the list's date columns.
    ListGrid* grid = w->grdsESR();
    ASSERT_GT(grid->Rows(), 0);
    for (const char* key : {"ESR_DueDate", "ESR_FileDate"}) {
        const int column = grid->ColumnIndex(QString::fromLatin1(key));
        ASSERT_GE(column, 0) << key;
        const QString text = grid->listModel()->index(0, column).data().toString();
        ASSERT_FALSE(text.isEmpty()) << key;
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + 8, grid->columnWidth(column))
            << key << " " << text.toStdString();
    }
}

TEST_F(ESRWindow, MenuEntriesHaveMnemonicsOfTheirOwnInEveryLanguage) {
    ScopedMessageAnswers answers;
    auto w = open();
    // Gives the letter after the first ampersand in lower case, since Alt shortcuts do not tell
    // case apart. Without an ampersand, or with one at the very end, the result is a null
    // character and the check below fails.
    auto mnemonic = [](const QString& text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    for (auto language : {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
                          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        modResourceString::SetLanguage(language);
        w->LoadCaptions();
        QList<QChar> titles;
        for (QAction* top : w->menuBar()->actions()) {
            const QChar m = mnemonic(top->text());
            EXPECT_FALSE(m.isNull()) << top->text().toStdString();
            EXPECT_FALSE(titles.contains(m)) << top->text().toStdString();
            titles << m;
            // Emptied for each menu: two entries clash only within the same menu, while the titles
            // are compared across the whole menu bar.
            QList<QChar> entries;
            for (QAction* entry : top->menu()->actions()) {
                if (entry->isSeparator())
                    continue;
                const QChar e = mnemonic(entry->text());
                EXPECT_FALSE(e.isNull()) << entry->text().toStdString();
                EXPECT_FALSE(entries.contains(e)) << entry->text().toStdString();
                entries << e;
            }
        }
    }
}

TEST_F(ESRWindow, HelpPagesInEveryLanguage) {
    auto w = open();
    for (const char* lang : {"de", "fr", "it", "en"}) {
        // The name of the page comes from HelpContext, while its content is compared with the
        // number 256. The two have to agree, and the page must be built into the program's
        // resources for each language.
        QFile page(QStringLiteral(":/help/%1/%2.html")
                       .arg(QLatin1String(lang))
                       .arg(FESRManager::HelpContext));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << lang;
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<!-- context 256 -->"))) << lang;
        EXPECT_TRUE(text.contains(QStringLiteral("V11"))) << lang;
    }
}

// Accounts without an ESR number are not offered, so emptying every number leaves none. Execute
// then has to tell this once and return without leaving a window behind.
TEST_F(ESRWindow, NoESRAccountNoWindow) {
    execSql(db.Database()->handle(), QStringLiteral("UPDATE ESRInfo SET ESI_ESRNr=''"));
    ScopedMessageAnswers answers;
    FESRManager::Execute(nullptr);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, modResourceString::GetResText(1546));
    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1545));
    EXPECT_EQ(FESRManager::Current(), nullptr);
}

TEST_F(ESRWindow, PrintsTheCreditsOfTheDateWithTheirFees) {
    ScopedMessageAnswers answers;
    auto w = open();
    // Entry 1 is 04.03.2024, which limits the print to credits 1 and 2 and fee row 3.
    w->ChooseFileDate(1);
    const QString pdf = testDb.home().file(QStringLiteral("esr.pdf"));
    int dialogs = 0;
    // Stands in for the printer dialog: it turns the output into a PDF file and returns true as if
    // the user had agreed. The flag has to be set, as this print offers no selection.
    frmIoPrint::setPrinterDialog([&](QPrinter& printer, int flags, bool& selection) {
        ++dialogs;
        EXPECT_EQ(flags & frmIoPrint::kFlagNoSelection, frmIoPrint::kFlagNoSelection);
        selection = false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    w->PrintCredits(pdf);
    frmIoPrint::setPrinterDialog({});
    EXPECT_EQ(dialogs, 1);
    // Kept beside the screenshots, to be looked at.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
    QFile::remove(QStringLiteral(QL_SCREENSHOT_DIR "/ESRAvis.pdf"));
    QFile::copy(pdf, QStringLiteral(QL_SCREENSHOT_DIR "/ESRAvis.pdf"));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Payment Receipts"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("123.45"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-10.00"))) << text.toStdString();
    // The sum of the amounts, 123.45 - 10.00, without credits of other dates.
    EXPECT_TRUE(text.contains(QStringLiteral("113.45"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Credit"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Reversed"))) << text.toStdString();
    // 0.10 is the amount of credit 4, from the other file date.
    EXPECT_FALSE(text.contains(QStringLiteral("0.10"))) << text.toStdString();
    // The fee row of the file, with its costs and no amount.
    const QString feeLine = text.section(QStringLiteral("Nachbearbeitung"), 1).section(u'\n', 0, 0);
    EXPECT_TRUE(feeLine.contains(QStringLiteral("2.50"))) << text.toStdString();
    // The line is cut from the text after the fee label up to its end, so the total of 113.45
    // elsewhere on the page does not count.
    EXPECT_FALSE(feeLine.contains(QStringLiteral("113.45"))) << text.toStdString();
}

TEST_F(ESRWindow, EveryColumnHeadingShowsWholeInEveryLanguage) {
    // One home through the four languages, as a user who changes the language: each window
    // starts from the layout the one before stored.
    for (auto language : {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
                          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        SCOPED_TRACE(language);
        modResourceString::SetLanguage(language);
        ScopedMessageAnswers answers;
        auto w = open();
        w->resize(1000, 520);
        QApplication::processEvents();
        ListGrid* grid = w->grdsESR();
        QHeaderView* header = grid->horizontalHeader();
        // A heading needs more than its text: a margin on either side and the space of the sort
        // mark, which appears on a sorted column.
        const int room =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
            header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        int shown = 0;
        for (int c = 0; c < grid->Cols(); ++c) {
            if (!grid->ColumnVisible(c))
                continue;
            ++shown;
            const QString heading = grid->ColumnCaption(c);
            EXPECT_LE(header->fontMetrics().horizontalAdvance(heading) + room,
                      header->sectionSize(c))
                << heading.toStdString();
        }
        // Makes sure that the loop measured something; hidden columns were skipped.
        EXPECT_GE(shown, 8);
        // Closing stores the layout from which the window of the next language starts.
        w->close();
    }
}

TEST_F(ESRWindow, Screenshots) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    execSql(db.Database()->handle(),
            QStringLiteral("UPDATE ESRInfo SET ESI_Field1Name='Kunde', ESI_Field1StartPos=1, "
                           "ESI_Field1Len=2 WHERE ESI_DebitorId=1"));
    for (auto [language, tag] : {std::pair{modResourceString::LanguageGerman, "de"},
                                 std::pair{modResourceString::LanguageFrench, "fr"}}) {
        modResourceString::SetLanguage(language);
        ScopedMessageAnswers answers;
        auto w = open();
        w->ChooseAccount(w->cbosUserDebitors()->currentText());
        w->resize(1000, 520);
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(
            QStringLiteral(QL_SCREENSHOT_DIR "/FESRManager_%1.png").arg(QString::fromLatin1(tag))));
        EXPECT_TRUE(w->grdsESR()->grab().save(
            QStringLiteral(QL_SCREENSHOT_DIR "/grdsESR_%1.png").arg(QString::fromLatin1(tag))));
        // The dialog opens inside DefineReferenceNumber, so its picture is taken from this
        // callback. Cancel leaves the definition as it was for the second language.
        ShownWindows shown([tag](QWidget* window) {
            auto* d = qobject_cast<FESRDefineRefNr*>(window);
            if (!d)
                return;
            EXPECT_TRUE(d->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/FESRDefineRefNr_%1.png")
                                           .arg(QString::fromLatin1(tag))));
            d->cmdCancel()->click();
        });
        w->DefineReferenceNumber();
        w->close();
    }
}

} // namespace
