// Labels of the payment and order reports and the computed columns of their print rows.

#include "MLog.h"
#include "PrintTableRows.h"
#include "PrintTestSupport.h"
#include "clsPrintGlobal.h"
#include "modResourceString.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Exercises clsPrintGlobal from two sides: the label sets it appends to a ReportFormulas, and the
// computed columns it writes into the staging tables of the print schema. The column tests insert
// raw rows, run one CopyRecordExtended pass over a PrintTableRows, let that object go out of scope
// and only then read the columns back through the fixture. kCases drives the main test: fillRows
// turns each case into a payment row, and the test turns its signature string into time-stamped
// Signatures rows. The report language is shared static state, so a test that switches it also
// switches it back.
QStringList names(const ReportFormulas& f) {
    QStringList list;
    for (int i = 0; i < f.Count(); ++i)
        list.append(f.Name(i));
    return list;
}

TEST(PrintLabels, FormulaSetsInIndexOrderWithTheAccountKind) {
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    clsPrintGlobal pg;
    ReportFormulas detailed;
    pg.PAY_SetReportVars(detailed, PrintAccountKind::Post);
    // The whole list is compared, so a label that is added, dropped or moved to another index
    // fails here, not only a misspelt one.
    EXPECT_EQ(
        names(detailed),
        QStringList({"Title",          "AccountType",  "CREBank",  "Communication", "Instructions",
                     "Reference",      "And",          "Bank",     "Debitor",       "Total",
                     "Payments",       "Type",         "State",    "ErrorCode",     "Field1",
                     "BookingText",    "SortCriteria", "EditedBy", "Released1",     "Signature1",
                     "CREBeneficiary", "DueDate"}));
    EXPECT_EQ(detailed.Value("Title"), "Zahlungen");
    EXPECT_EQ(detailed.Value("AccountType"), "Postkonti");
    EXPECT_EQ(detailed.Value("Signature1"), "1. Unterschrift:");

    ReportFormulas shortForm;
    pg.PAY_SetReportVarsShort(shortForm, PrintAccountKind::All);
    EXPECT_EQ(names(shortForm), QStringList({"Title", "Field1", "Field2", "Field3", "AccountType",
                                             "Bank", "Debitor", "Total", "Payments"}));
    EXPECT_EQ(shortForm.Value("Title"), "Zahlungen (Kurzform)");
    EXPECT_EQ(shortForm.Value("AccountType"), "Bank- und Postkonti");

    ReportFormulas orders;
    // English is in force only during the call. The values read further down are still English
    // after the switch back to German, so the texts are fetched when the labels are set, not when
    // they are read.
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    pg.ORD_SetReportVars(orders, PrintAccountKind::Bank);
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    EXPECT_EQ(orders.Count(), 12);
    EXPECT_EQ(orders.Value("Title"), "Payment orders");
    EXPECT_EQ(orders.Value("AccountType"), "Bank orders");
    // With 12 labels, index 11 is the last one.
    EXPECT_EQ(orders.Name(11), "DebitAccount");
}

TEST(PrintLabels, SignerNames) {
    // The initial is upper-cased and joined with a dot: "hans" and "Müller" give "H.Müller". An
    // empty first name, or one that starts with a blank or a tab, leaves the surname alone, while
    // an accented letter such as É counts as an initial.
    EXPECT_EQ(clsPrintGlobal::SignerName("hans", "Müller"), "H.Müller");
    EXPECT_EQ(clsPrintGlobal::SignerName("", "Administrator"), "Administrator");
    EXPECT_EQ(clsPrintGlobal::SignerName(" Hans", "Müller"), "Müller");
    EXPECT_EQ(clsPrintGlobal::SignerName(QString(QChar(9)) + "X", "Berger"), "Berger");
    EXPECT_EQ(clsPrintGlobal::SignerName("Élise", "Roux"), "É.Roux");
}

// Users: 1 Administrator (no first name), 2 Hans Müller, 3 Ruth Berger.
struct SignatureCase {
    const char* what;
    // Serves as PAY_Id and PAY_State of the row and, except for payment 8, as its PAY_Type too.
    int payment;
    const char* signatures; // "user:right" in time order
    const char* entered;
    const char* released1;
    const char* released2;
    const char* signature1; // "1", "0" or "" (untouched)
};

// Results are compared by index, so the cases must stay in the order of their payment numbers. The
// first signer is the one who entered the payment. With right 2 or 3 that signer is also the first
// release, with right 1 the next signer is. "3:1 2:2 1:3 2:3" gives Berger, Müller and
// Administrator, and the fourth entry is dropped. The flag is "1" only while a single signature of
// right 2 is the sole release, as in "2:2" and "1:1 2:2".
const SignatureCase kCases[] = {
    {"entered with right 3", 1, "2:3", "H.Müller", "H.Müller", "", "0"},
    {"entered with right 2", 2, "2:2", "H.Müller", "H.Müller", "", "1"},
    {"right 2, then a second signer", 3, "2:2 3:3", "H.Müller", "H.Müller", "R.Berger", "0"},
    {"right 1, then right 2 by B", 4, "1:1 2:2", "Administrator", "H.Müller", "", "1"},
    {"right 1, right 2 by B, right 3 by C", 5, "1:1 2:2 3:3", "Administrator", "H.Müller",
     "R.Berger", "0"},
    {"right 1, released with right 3 by B", 6, "3:1 2:3", "R.Berger", "H.Müller", "", "0"},
    {"a fourth signature is not shown", 7, "3:1 2:2 1:3 2:3", "R.Berger", "H.Müller",
     "Administrator", "0"},
    {"no signatures", 8, "", "", "", "", ""},
};

// Each row starts with the bank name ZKB. Odd payments have a NULL USD_BankId, so a "Post" found
// there later can only come from the pass under test.
void fillRows(PrintFixture& f, const QString& table) {
    for (const SignatureCase& c : kCases)
        f.exec(QStringLiteral("INSERT INTO print.%1 (PAY_Id, PAY_State, PAY_Type, USD_BankId, "
                              "BNK_Name) VALUES (%2, %3, %4, %5, 'ZKB')")
                   .arg(table)
                   .arg(c.payment)
                   .arg(c.payment)                       // states 1..8
                   .arg(c.payment == 8 ? 99 : c.payment) // kind 99 is unknown
                   .arg(c.payment % 2 ? QStringLiteral("NULL") : QStringLiteral("1")));
}

TEST(PrintColumns, SignersStateKindAndPostPerPrintedPayment) {
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    PrintFixture f;
    // Leaves the cases as the only source of signers for the printed payments.
    f.exec(QStringLiteral("DELETE FROM Signatures"));
    // Inserted newest first, so that only the time stamps give the order.
    for (const SignatureCase& c : kCases) {
        // Skipping empty parts matters for payment 8: its empty string gives no entries, where a
        // plain split would give one without a right to read.
        const QStringList list = QString::fromLatin1(c.signatures).split(' ', Qt::SkipEmptyParts);
        // Runs from the last entry to the first while the minute follows the position: "1:1 2:2
        // 3:3" is inserted as 09:12, 09:11, 09:10.
        for (qsizetype k = list.size() - 1; k >= 0; --k) {
            const QStringList parts = list[k].split(':');
            f.exec(QStringLiteral("INSERT INTO Signatures VALUES (%1, %2, %3, "
                                  "'2024-04-01 09:%4:00')")
                       .arg(c.payment)
                       .arg(parts[0], parts[1])
                       .arg(10 + k));
        }
    }
    // Signatures of payments that are not printed must not matter.
    f.exec(QStringLiteral("INSERT INTO Signatures VALUES (99, 3, 3, '2000-01-01 00:00:00')"));
    fillRows(f, QStringLiteral("PyEdPAYd"));
    {
        // The name is in another case than the table that was filled, so the lookup has to ignore
        // case.
        PrintTableRows rows(f.handle(), QStringLiteral("PYEDPAYD"));
        clsPrintGlobal().PAY_CopyRecordExtended(rows, f.handle());
    }
    const QStringList entered = f.column("PyEdPAYd", "SIG_Entered");
    const QStringList released1 = f.column("PyEdPAYd", "SIG_Released1");
    const QStringList released2 = f.column("PyEdPAYd", "SIG_Released2");
    const QStringList signature1 = f.column("PyEdPAYd", "SIG_Signature1");
    const QStringList state = f.column("PyEdPAYd", "PAY_StateText");
    const QStringList kind = f.column("PyEdPAYd", "PAY_TypeText");
    const QStringList bank = f.column("PyEdPAYd", "BNK_Name");
    // Stops the test on a wrong row count, because the loop uses the same index for kCases.
    ASSERT_EQ(entered.size(), int(std::size(kCases)));
    for (int i = 0; i < entered.size(); ++i) {
        const SignatureCase& c = kCases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entered[i], c.entered);
        EXPECT_EQ(released1[i], c.released1);
        EXPECT_EQ(released2[i], c.released2);
        // A set flag is stored as -1 in the table, so "1" in a case stands for "-1" here. An
        // untouched column reads back as an empty string.
        EXPECT_EQ(signature1[i], QString::fromLatin1(c.signature1) == "1"   ? "-1"
                                 : QString::fromLatin1(c.signature1) == "0" ? "0"
                                                                            : "");
        EXPECT_EQ(bank[i], c.payment % 2 ? "Post" : "ZKB");
    }
    // States 1 to 8 in row order, one text each.
    EXPECT_EQ(state, QStringList({"Erfasst", "1. Unterschrift", "Freigegeben", "In Auftrag",
                                  "Fehlerhaft", "Übermittelt", "Gelöscht", "Nicht gelöscht"}));
    // Kinds 1 to 7 have a text; the unknown kind 99 of payment 8 gives an empty one.
    EXPECT_EQ(kind, QStringList({"ES grün", "ESR blau", "ZA", "Ausland", "Check", "ES rot",
                                 "Banküberweisung Inland", ""}));
}

TEST(PrintColumns, ShortListGetsTextsButNoSigners) {
    PrintFixture f;
    // The same signature as the first case, which would fill the signer columns of the detailed
    // table. Their staying empty is therefore due to the short table.
    f.exec(QStringLiteral("INSERT INTO Signatures VALUES (1, 2, 3, '2024-04-01 09:00:00')"));
    fillRows(f, QStringLiteral("PyEdPAYs"));
    {
        PrintTableRows rows(f.handle(), QStringLiteral("PyEdPAYs"));
        clsPrintGlobal().PAY_CopyRecordExtended(rows, f.handle());
    }
    // Joining all rows checks the whole column at once: a single signer anywhere would make the
    // string non-empty.
    EXPECT_EQ(f.column("PyEdPAYs", "SIG_Entered").join(""), "");
    EXPECT_EQ(f.column("PyEdPAYs", "PAY_StateText").first(), "Erfasst");
    EXPECT_EQ(f.column("PyEdPAYs", "BNK_Name").first(), "Post");
}

TEST(PrintColumns, UnreadableSignaturesLeaveOnlyTheSignerColumnsEmpty) {
    PrintFixture f;
    // Logging has to be on before the pass runs, because the test ends by looking for the error in
    // the log file.
    MLog::SetLogging(true);
    fillRows(f, QStringLiteral("PyEdPAYd"));
    // Makes the signature query fail while the payment rows stay intact, so the state text and the
    // bank name must still be filled in.
    f.exec(QStringLiteral("ALTER TABLE Signatures RENAME TO SignaturesGone"));
    {
        PrintTableRows rows(f.handle(), QStringLiteral("PyEdPAYd"));
        clsPrintGlobal().PAY_CopyRecordExtended(rows, f.handle());
    }
    MLog::SetLogging(false);
    EXPECT_EQ(f.column("PyEdPAYd", "SIG_Entered").join(""), "");
    EXPECT_EQ(f.column("PyEdPAYd", "PAY_StateText").first(), "Erfasst");
    EXPECT_EQ(f.column("PyEdPAYd", "BNK_Name").first(), "Post");
    QFile log(MLog::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromLatin1(log.readAll()).contains("Error in OpenRecordset(dsUsers). Error #"));
}

TEST(PrintColumns, OrderRowsGetTheirKindText) {
    PrintFixture f;
    // One known kind, one without a text and a NULL: the last two must both end as an empty text.
    f.exec(QStringLiteral(
        "INSERT INTO print.OrdAll (PAY_Id, PAY_Type) VALUES (1, 2), (2, 0), (3, NULL)"));
    {
        PrintTableRows rows(f.handle(), QStringLiteral("OrdAll"));
        clsPrintGlobal().ORD_CopyRecordExtended(rows);
    }
    EXPECT_EQ(f.column("OrdAll", "PAY_TypeText"), QStringList({"ESR blau", "", ""}));
}

} // namespace
