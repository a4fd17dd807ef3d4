// Printing the lists of the editing window: the print table and label formulas of each tab,
// and whole prints through the print window to PDF, read back with pdftotext.

#include "QStringPrint.h"

#include "DbResources.h"
#include "EditPaymentsPrint.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "PdfText.h"
#include "ScopedLocaleOverride.h"
#include "ShownWindows.h"
#include "SqliteStatement.h"
#include "TempHome.h"
#include "clsDatabase.h"
#include "frmEditPayments.h"
#include "frmIoPrint.h"
#include "frmIoPrintListType.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using EditPaymentsQueries::AccountKind;

namespace {

// Checks what the editing window prints, first as tables and label formulas for each tab, then as
// whole prints written to a PDF and read back as text. The fixture opens a demo database, fills it
// with a few payments and templates, and replaces the printer dialog by a function that sends the
// output to one PDF file and counts its calls. A print runs from the menu or toolbar action
// through the list-type dialog, where the tab has one, to that function. The counter thus tells
// whether a print got as far as the printer, and the PDF text tells what was on it.
TEST(EditPaymentsPrintLabels, TablesAndLabelsOfEveryList) {
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    // A null title leaves the title unchecked for that row. The count is the exact number of
    // formulas the list sets.
    const struct {
        int tab;
        bool shortForm;
        PrintAccountKind kind;
        const char* table;
        int count;
        const char* title;
        const char* accountType;
    } cases[] = {
        {0, true, PrintAccountKind::Bank, "PyEdPAYs", 9, "Zahlungen (Kurzform)", "Bankkonti"},
        {0, false, PrintAccountKind::All, "PyEdPAYd", 22, nullptr, "Bank- und Postkonti"},
        {1, true, PrintAccountKind::Post, "PyEdPTMs", 9, "Zahlungsvorlagen (gekürzt)", "Postkonti"},
        {1, false, PrintAccountKind::Post, "PyEdPTMd", 14, "Zahlungsvorlagen", "Postkonti"},
        // The debit accounts have one list only, whatever is asked.
        {2, true, PrintAccountKind::All, "PyEdDEB", 5, "Belastungskonten", "Bank- und Postkonti"},
        {3, true, PrintAccountKind::Bank, "PyEdARCs", 14, "Archivierte Zahlungen (gekürzt)",
         "Bankkonti"},
        {3, false, PrintAccountKind::Post, "PyEdARCd", 31, "Archivierte Zahlungen", "Postkonti"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The formulas depend on whether the tab has a short form at all, while PrintTable gets
        // the request as it stands. For the debit accounts, tab 2, short is asked for and both
        // must still end at the one list, PyEdDEB with 5 formulas.
        const bool shortForm = c.shortForm && EditPaymentsPrint::HasShortForm(c.tab);
        EXPECT_EQ(EditPaymentsPrint::PrintTable(c.tab, c.shortForm), QString::fromLatin1(c.table));
        ReportFormulas formulas;
        if (shortForm)
            EditPaymentsPrint::SetReportVarsShort(formulas, c.tab, c.kind);
        else
            EditPaymentsPrint::SetReportVars(formulas, c.tab, c.kind);
        EXPECT_EQ(formulas.Count(), c.count);
        if (c.title) {
            EXPECT_EQ(formulas.Value(QStringLiteral("Title")), QString::fromUtf8(c.title));
        }
        EXPECT_EQ(formulas.Value(QStringLiteral("AccountType")), QString::fromUtf8(c.accountType));
        // Walks the formulas by position and looks each up by its name, so that no label goes to
        // the report empty.
        for (int i = 0; i < formulas.Count(); ++i)
            EXPECT_FALSE(formulas.Value(formulas.Name(i)).isEmpty())
                << formulas.Name(i).toStdString();
    }
    // The archive's detailed list names the kinds at its end, in the report's order.
    ReportFormulas archive;
    // The detailed archive has 31 formulas, as in the table above, so the last one has index 30
    // and the eight kinds take 23 to 30.
    EditPaymentsPrint::SetReportVars(archive, 3, PrintAccountKind::All);
    EXPECT_EQ(archive.Name(23), QStringLiteral("PayTypeES"));
    EXPECT_EQ(archive.Name(30), QStringLiteral("PayTypeIPI"));
    EXPECT_EQ(archive.Value(QStringLiteral("PayTypeIPI")),
              QStringLiteral("International Payment Instruction"));
}

// The demo database with payments, templates and archived payments, and the editing window.
class EditPaymentsPrinting : public ::testing::Test {
protected:
    // Each step builds on the one before: the file is created, opened, made the session's
    // database, and only then filled. The fatal checks end the set-up at the first step that
    // fails.
    void SetUp() override {
        const QString path = home.file(QStringLiteral("quillora.db"));
        QString error;
        ASSERT_TRUE(createDatabaseFile(path, DatabaseKind::Demo, &error)) << error.toStdString();
        ASSERT_TRUE(
            db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        // Clears the session before the database, client and user rights are set, as a reset after
        // them would undo them.
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetCurrentUserIsAdministrator(true);
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        modGlobal::BuildPaymentQuery();
        // Every debit account is given to the user with right 3, and both payments have state 3,
        // below the limit of 6 for the payments list. Of the templates, 1 and 3 have subtypes
        // below 200 and belong to Post, while 2 with subtype 207 belongs to Bank.
        for (const char* sql :
             {"INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_BankId, USD_AccountNr, "
              "USD_Description1, USD_Name, USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_BankId, "
              "DEB_AccountNr, DEB_Description1, DEB_Name, 3 FROM Debitors",
              "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, "
              "PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, "
              "PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID) VALUES "
              "(1, 1, 1, 'CHF', 2, 102, 3, '2026-12-20 00:00:00', 184.35, 0, -1, '', '', 'U1'), "
              "(2, 2, 5, 'CHF', 7, 207, 3, '2027-01-05 00:00:00', 2450, 0, -1, '', '', 'U2')",
              "INSERT INTO PmntTemplates (PTM_Id, PTM_ClientId, PTM_CreditorId, PTM_Type, "
              "PTM_SubType, PTM_AmountCHF, PTM_AmountInCHF, PTM_Beneficiary1, PTM_Beneficiary2) "
              "VALUES (1, 1, 1, 2, 102, 120, -1, '', ''), (2, 1, 5, 7, 207, 1850, -1, '', ''), "
              "(3, 1, 3, 6, 106, 0, -1, '', '')"})
            execSql(db.Database()->handle(), QString::fromLatin1(sql));
        // Fixes the separators so that the amount 2450 prints as 2'450.00 whatever the machine is
        // set to.
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        pdf = home.file(QStringLiteral("list.pdf"));
        // Stands in for the printer dialog, so no print waits for a user. Each print writes to the
        // same file.
        frmIoPrint::setPrinterDialog([this](QPrinter& printer, int, bool& selection) {
            ++printerDialogs;
            selection = false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    // The printer function holds a pointer to this fixture and the session one to its database, so
    // both must be let go before the fixture is destroyed.
    void TearDown() override {
        frmIoPrint::setPrinterDialog({});
        modGlobal::ResetSession();
    }
    // Answers the list-type dialog as it shows: 1 short, 2 detailed, 0 Cancel.
    void answerListType(int answer) {
        // Replaces the watcher of the previous answer, so the latest answer counts. It must be set
        // before the print is triggered, because the dialog opens while the trigger is still
        // running.
        listType = std::make_unique<ShownWindows>([answer](QWidget* window) {
            auto* dialog = qobject_cast<frmIoPrintListType*>(window);
            if (!dialog)
                return;
            if (answer == 0) {
                dialog->cmdCancel()->click();
                return;
            }
            (answer == 1 ? dialog->optShortForm() : dialog->optDetails())->setChecked(true);
            dialog->cmdOk()->click();
        });
    }

    // Declared first and therefore destroyed last, so the folder with the database file is still
    // there when db goes.
    TempHome home;
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    QString pdf;
    int printerDialogs = 0;
    std::unique_ptr<ShownWindows> listType;
};

TEST_F(EditPaymentsPrinting, EveryTabPrintsItsListWithTheTextsTheRowsNeed) {
    frmEditPayments w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // Debit accounts: no list-type question; a postal account prints "Post" as its bank.
    w.tabPayEdit()->setCurrentIndex(2);
    // No list-type answer has been set up yet, which fits a tab that does not ask.
    w.action(QStringLiteral("mnuFilePrint"))->trigger();
    ASSERT_EQ(printerDialogs, 1);
    QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Belastungskonten"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("80-12345-6")));
    EXPECT_TRUE(text.contains(QStringLiteral("Post")));

    // Templates on Post, detailed: the kinds as text and the account-type label.
    w.tabPayEdit()->setCurrentIndex(1);
    w.option(1, AccountKind::Post)->click();
    // Without this a print that wrote nothing would be judged by the PDF of the print before it.
    QFile::remove(pdf);
    answerListType(2);
    // This print starts from the toolbar button, the others from the menu, so both ways are
    // covered.
    w.action(QStringLiteral("Print"))->trigger();
    ASSERT_EQ(printerDialogs, 2);
    text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Postkonti"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ESR blau")));
    EXPECT_TRUE(text.contains(QStringLiteral("ES rot")));
    // Template 2 is a bank template and must be kept out by the Post option chosen above.
    EXPECT_FALSE(text.contains(QStringLiteral("Garage"))) << "a bank template is not listed";

    // Payments, short list.
    w.tabPayEdit()->setCurrentIndex(0);
    QFile::remove(pdf);
    answerListType(1);
    w.action(QStringLiteral("mnuFilePrint"))->trigger();
    ASSERT_EQ(printerDialogs, 3);
    text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Zahlungen (Kurzform)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2'450.00")));

    // Cancelling the list type prints nothing; an empty archive prints nothing either.
    answerListType(0);
    // The count stays at 3, since the Cancel has to end the print before the printer dialog.
    w.action(QStringLiteral("mnuFilePrint"))->trigger();
    EXPECT_EQ(printerDialogs, 3);
    w.tabPayEdit()->setCurrentIndex(3);
    EXPECT_FALSE(w.action(QStringLiteral("mnuFilePrint"))->isEnabled());
    // Called directly because triggering a disabled action does nothing. The method has to stop by
    // itself when the list is empty.
    w.PrintCurrentList();
    EXPECT_EQ(printerDialogs, 3);
}

} // namespace
