// The DTA accompanying slip of an order on two debit accounts: the print tables of each
// account and the printed slips, read back with pdftotext.

#include "DTASlip.h"
#include "DispatchTestSupport.h"
#include "PrintDatabase.h"
#include "ScopedMessageAnswers.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;

namespace {

// Checks the slips of order 13, whose payments lie on debit accounts 2 and 3, at two stages. Fill
// writes one account's header and detail rows to the print tables, which are read back as joined
// text; PrintDTA goes on to one PDF per account, whose text is extracted and searched. Every test
// builds its own DispatchFixture, so changes to the data stay within it. The printing test also
// needs a SlipOutput alive throughout, which directs the PDFs to a temporary folder and answers
// the printer dialog.
QString staged(DispatchFixture& f, const QString& sql) {
    return f.column(sql);
}

// Waits up to 20 seconds; the final "-" sends the text to standard output. If the tool or the PDF
// is missing the result is empty, and the searches for expected texts fail.
QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Folder and dialog are static settings of DTASlip, shared by all slips, so the destructor clears
// the one and puts back the other. Its body runs before dir is destroyed, so the folder is unset
// before it is deleted.
struct SlipOutput {
    SlipOutput() {
        DTASlip::setPdfFolder(dir.path());
        previous = DTASlip::setPrinterDialog([](QPrinter&) { return true; });
    }
    ~SlipOutput() {
        DTASlip::setPdfFolder(QString());
        DTASlip::setPrinterDialog(previous);
    }
    QTemporaryDir dir;
    DTASlip::PrinterDialog previous;
};

} // namespace

TEST(DTASlip, EachDebitAccountGetsItsOwnStagingRows) {
    DispatchFixture f;
    DTASlip slip(f.db);
    EXPECT_EQ(slip.DebitAccounts(13), (QList<int32_t>{2, 3}));

    // The null date keeps the payments' own due date, 2024-04-22 in the header below.
    ASSERT_TRUE(slip.Fill(QDateTime(), 13, 2));
    // Domestic bank transfers count with the other domestic payments, as in the file.
    EXPECT_EQ(staged(f, "SELECT ORD_Id || '|' || USD_AccountNr || '|' || USD_Name || '|' || "
                        "BNK_Name || '|' || printf('%.2f', AmountTA826) || '|' || printf('%.2f', "
                        "AmountTA827) || '|' || "
                        "PAY_DueDate FROM print.DTAHdr"),
              "13|CH2300700110012345678|Muster AG|Zürcher Kantonalbank|100.00|200.00|2024-04-22 "
              "00:00:00");
    // Account 2 has a single detail row. Where there are more, column() joins them with commas, as
    // for account 3 below.
    EXPECT_EQ(
        staged(f, "SELECT SortOrder || ' ' || CurrencyCode || ' ' || printf('%.2f', Amount) FROM "
                  "print.DTADtl ORDER BY SortOrder, CurrencyCode"),
        "1 USD 50.00");

    // The next account empties the tables first; a given due date replaces the payments'.
    ASSERT_TRUE(slip.Fill(QDateTime(QDate(2024, 5, 2), QTime(0, 0)), 13, 3));
    // One header only: the row of account 2 is gone, and the date is the 2 May passed to Fill.
    EXPECT_EQ(
        staged(f, "SELECT USD_AccountNr || '|' || BNK_Name || '|' || printf('%.2f', AmountTA826) "
                  "|| '|' || printf('%.2f', AmountTA827) || '|' || PAY_DueDate FROM "
                  "print.DTAHdr"),
        "CH4700230000123456789|UBS Switzerland AG|0.00|15.00|2024-05-02 00:00:00");
    // Francs come under sort order 0 and the foreign currency under 1, so CHF stands before EUR.
    EXPECT_EQ(
        staged(f, "SELECT SortOrder || ' ' || CurrencyCode || ' ' || printf('%.2f', Amount) FROM "
                  "print.DTADtl ORDER BY SortOrder, CurrencyCode"),
        "0 CHF 25.00,1 EUR 70.00");

    // The client's own identifications, as its DTA files carry them.
    const ReportFormulas formulas = slip.Formulas();
    EXPECT_EQ(formulas.Value("fldSenderId"), "MUSTR");
    EXPECT_EQ(formulas.Value("fldOrderId"), "ORD01");
    EXPECT_EQ(formulas.Value("Title"), "Zahlungsauftrag");
}

TEST(DTASlip, AnAccountWithoutItsBankInsertsNoHeaderButStillPrints) {
    DispatchFixture f;
    // Takes account 3 out of the session's accounts while its payments stay in the order; Fill
    // must still report success.
    f.db.Execute("DELETE * FROM UserDebitors WHERE USD_DebitorId=3;");
    DTASlip slip(f.db);
    ASSERT_TRUE(slip.Fill(QDateTime(), 13, 3));
    EXPECT_EQ(staged(f, "SELECT count(*) FROM print.DTAHdr"), "0");
}

TEST(DTASlip, PrintsOneSlipPerDebitAccount) {
    DispatchFixture f;
    SlipOutput out;
    DTASlip slip(f.db);
    ScopedMessageAnswers answers;
    // The result is the number of slips printed, here one each for accounts 2 and 3. The file
    // names carry order and account, as in DTASlip-13-2.pdf.
    ASSERT_EQ(slip.PrintDTA(QDateTime(), 13), 2);
    EXPECT_EQ(answers.count(), 0);
    const QString first = pdfText(QDir(out.dir.path()).filePath("DTASlip-13-2.pdf"));
    const QString second = pdfText(QDir(out.dir.path()).filePath("DTASlip-13-3.pdf"));
    // The same figures as in the staging test, but the due date is printed as 22.04.2024.
    for (const char* text :
         {"Zahlungsauftrag", "Muster AG", "Zürcher Kantonalbank", "CH2300700110012345678", "100.00",
          "200.00", "USD", "50.00", "MUSTR", "ORD01", "22.04.2024"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(text))) << text << "\n" << first.toStdString();
    for (const char* text :
         {"UBS Switzerland AG", "CH4700230000123456789", "EUR", "70.00", "25.00", "15.00"})
        EXPECT_TRUE(second.contains(QString::fromUtf8(text))) << text << "\n"
                                                              << second.toStdString();
    // Tells that the first account's bank did not carry over. It counts because the loop above
    // found other texts in the same string; an empty text would pass here.
    EXPECT_FALSE(second.contains("Zürcher Kantonalbank"));
    // A picture of the first slip beside the window's screenshots.
    QDir().mkpath(QL_SCREENSHOT_DIR);
    // The result is not checked, so a missing pdftoppm does not fail the test.
    QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile",
                                   QDir(out.dir.path()).filePath("DTASlip-13-2.pdf"),
                                   QString(QL_SCREENSHOT_DIR) + "/DTASlip"});

    // A cancelled printer dialog prints nothing.
    DTASlip::setPrinterDialog([](QPrinter&) { return false; });
    // Replaces only the accepting dialog; out still holds the one from before the test and
    // restores it at the end.
    EXPECT_EQ(slip.PrintDTA(QDateTime(), 13), 0);
}
