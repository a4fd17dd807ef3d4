// The total line and the overview of the current row under the payments and templates lists.

#include "EditPaymentsTotals.h"
#include "EditPaymentsQueries.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListTestSupport.h"
#include "QStringPrint.h"
#include "SqliteStatement.h"

#include <gtest/gtest.h>

using EditPaymentsQueries::AccountKind;
using listtest::ListFixture;

namespace {

// Each test gets its own fixture object, and SetUp puts the same names and templates into it. The
// tests then change rows by SQL and open the list afterwards, so that the list is read from the
// changed rows.
class EditPaymentsTotalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // There is no WHERE, so every debit account gets the same owner. That is why one
        // "Auftraggeber" line serves all the payments below.
        execSql(fixture.db.Database()->handle(),
                QStringLiteral("UPDATE UserDebitors SET USD_Name = 'Muster AG', USD_ZIP = 8001, "
                               "USD_City = 'Zürich';"));
        // The beneficiary fields are empty strings, so the overview has to take the address from
        // the creditor. The three types 3, 7 and 5 lead to the names ZA, BANK and Check.
        execSql(
            fixture.db.Database()->handle(),
            QStringLiteral(
                "INSERT INTO PmntTemplates (PTM_Id, PTM_ClientId, PTM_CreditorId, PTM_Type, "
                "PTM_SubType, PTM_AmountCHF, PTM_AmountInCHF, PTM_Beneficiary1, PTM_Beneficiary2) "
                "VALUES (1, 1, 1, 3, 103, 10, -1, '', ''), (2, 1, 2, 7, 207, 20, -1, '', ''), "
                "(3, 1, 3, 5, 105, 30, -1, '', '');"));
    }
    // Opens the payments of both account kinds in the order of their ids. Callers test the result
    // before using it, since opening can leave it empty.
    EditPaymentsQueries::Recordset payments() {
        EditPaymentsQueries::Recordset rs;
        EditPaymentsQueries::CreateDSPayments(rs, AccountKind::All, QStringLiteral("PAY_Id Asc"),
                                              QString());
        return rs;
    }
    // Returns the bookmark of the payment with this id, or an empty one when the list does not
    // hold it. The search moves the recordset's current row, so a test that cares about the
    // position must set it again afterwards.
    static QByteArray rowOf(EditPaymentsQueries::Recordset& rs, long id) {
        rs->FindFirst(QStringLiteral("PAY_Id = ") + QString::number(id));
        return rs->NoMatch() ? QByteArray() : rs->Bookmark();
    }
    ListFixture fixture{0};
};

TEST_F(EditPaymentsTotalsTest, PaymentOverviewByRow) {
    // State 5 is what turns the first line into the error word. It is set before the list is
    // opened, so the recordset reads it with the row.
    execSql(fixture.db.Database()->handle(),
            QStringLiteral("UPDATE Payments SET PAY_State = 5 WHERE PAY_Id = 4;"));
    // The overview is lines of tab, label, tab and value. The parts that several payments share
    // are built once here, and the cases put them together.
    const QString head = QStringLiteral("\tZahlungsart:\t");
    const QString orderer = QStringLiteral("\tAuftraggeber:\tMuster AG, 8001 Zürich\r\n");
    const QString bankAccount =
        QStringLiteral("\tBelastung:\tCH23 0070 0110 0123 4567 8\tBankkonto CHF\r\n");
    const struct {
        long id;
        QString text;
    } cases[] = {
        // A bank transfer to a creditor with a Swiss bank.
        {3, head + QStringLiteral("BANK\r\n") + bankAccount + orderer +
                QStringLiteral("\tBank des Begünst.:\tZürcher Kantonalbank Bahnhofstrasse 9, "
                               "8001 Zürich")},
        // Erroneous: the error word replaces the whole first line.
        {4, QStringLiteral("\tFEHLER\r\n") + bankAccount + orderer +
                QStringLiteral("\tBank des Begünst.:\tZürcher Kantonalbank Bahnhofstrasse 9, "
                               "8001 Zürich")},
        // No bank of the beneficiary: three lines.
        {5, head + QStringLiteral("ZA\r\n\tBelastung:\t80-12345-6\tPostkonto\r\n") + orderer},
        // A foreign bank: its ZIP is no Swiss one, the city stands alone; kind 12 has no name.
        {6, head +
                QStringLiteral("\r\n\tBelastung:\tCH47 0023 0000 1234 5678 9\tBankkonto EUR\r\n") +
                orderer +
                QStringLiteral("\tBank des Begünst.:\tDeutsche Bank AG Taunusanlage 12, Frankfurt "
                               "am Main")},
    };
    auto rs = payments();
    ASSERT_TRUE(rs);
    for (const auto& c : cases)
        EXPECT_EQ(EditPaymentsTotals::PayOverviewText(rs.get(), rowOf(rs, c.id)), c.text) << c.id;

    // A bank known by its SWIFT code alone.
    execSql(fixture.db.Database()->handle(),
            QStringLiteral("UPDATE Banks SET BNK_Name = '' WHERE BNK_Id = 3;"));
    // The list is opened again after the bank's name was emptied, so the overview is built from
    // the new value and not from rows read before.
    rs = payments();
    EXPECT_TRUE(EditPaymentsTotals::PayOverviewText(rs.get(), rowOf(rs, 6))
                    .endsWith(QStringLiteral("\tBank des Begünst.:\tSWIFT: DEUTDEFF")));
}

TEST_F(EditPaymentsTotalsTest, EmptyListsShowTheLabelsAlone) {
    // Without a recordset the labels stand alone: no tab follows them and no line break ends the
    // last one. Both overviews must accept a null recordset together with an empty bookmark.
    EXPECT_EQ(EditPaymentsTotals::PayOverviewText(nullptr, {}),
              QStringLiteral("\tZahlungsart:\r\n\tBelastung:\r\n\tAuftraggeber:"));
    EXPECT_EQ(EditPaymentsTotals::PTMOverviewText(nullptr, {}),
              QStringLiteral("\tZahlungsart:\r\n\tAdresse Begünst.:\r\n\tBank des Begünst.:"));
    // An open list without rows is a different case from no list at all. It still gives a full
    // total line.
    execSql(fixture.db.Database()->handle(), QStringLiteral("DELETE FROM Payments;"));
    auto rs = payments();
    ASSERT_TRUE(rs);
    // With no amounts there is no currency to take from the rows, so the line names CHF with 0.00.
    // The plural is used for zero too.
    EXPECT_EQ(EditPaymentsTotals::TotalText(rs), QStringLiteral(" 0  Zahlungen  Total CHF  0.00"));
    EXPECT_EQ(EditPaymentsTotals::SelectionText({}, rs),
              QStringLiteral("\t    selektiert   0  Zahlungen  Total CHF  0.00"));
}

TEST_F(EditPaymentsTotalsTest, TotalsCountEveryRowAndAddEachCurrencyApart) {
    auto rs = payments();
    ASSERT_TRUE(rs);
    // Looking up payment 5 moves the current row, so the list is put back on its first row before
    // the bookmark to compare with is taken.
    const QByteArray row5 = rowOf(rs, 5);
    rs->MoveFirst();
    const QByteArray before = rs->Bookmark();
    // Payment 6 is in euros: counted, and added to its own total (1001 is the fixture's
    // generated payment).
    EXPECT_EQ(EditPaymentsTotals::TotalText(rs),
              QStringLiteral(" 5  Zahlungen  Total  CHF 1'370.10; EUR 999.99"));
    EXPECT_EQ(rs->Bookmark(), before) << "the list keeps its row";
    // Payment 3 has 1234.55 francs and payment 5 has 45.50, together 1'280.05. Payment 6 raises
    // the count to 3 and stands apart with its euros.
    EXPECT_EQ(EditPaymentsTotals::SelectionText({rowOf(rs, 3), row5, rowOf(rs, 6)}, rs),
              QStringLiteral("\t    selektiert   3  Zahlungen  Total  CHF 1'280.05; EUR 999.99"));
}

// Every total names the currency of the amounts it adds: a list in US dollars or euros only is
// never "Total CHF 0.00", and amounts of two currencies are never added. The walk through the
// rows, the one aggregate over the list and the selection tell alike.
TEST_F(EditPaymentsTotalsTest, EveryTotalIsOfTheCurrencyItNames) {
    // The list: payments 3, 4, 5 and 1001 in francs (1'370.10), 6 in euros (999.99).
    const struct {
        const char* what;
        const char* change;
        int count;
        // One currency is written "Total CHF  1'370.10", with two blanks before the amount.
        // Several are written "Total  CHF ...; EUR ...", with the two blanks before the list. In
        // the single-currency rows five payments of 20.5 give 102.50; in the last row the francs
        // fall by payment 3's 1234.55, from 1370.10 to 135.55.
        const char* total; // after the count and "Zahlungen"
    } rows[] = {
        {"francs only", "DELETE FROM Payments WHERE PAY_Id = 6", 4, "Total CHF  1'370.10"},
        {"francs and euros", "", 5, "Total  CHF 1'370.10; EUR 999.99"},
        {"US dollars only",
         "UPDATE Payments SET PAY_AmountInCHF = 0, PAY_CurrencyCode = 'USD', PAY_AmountFC = 20.5",
         5, "Total USD  102.50"},
        {"euros only",
         "UPDATE Payments SET PAY_AmountInCHF = 0, PAY_CurrencyCode = 'EUR', PAY_AmountFC = 20.5",
         5, "Total EUR  102.50"},
        {"three currencies, francs first",
         "UPDATE Payments SET PAY_AmountInCHF = 0, PAY_CurrencyCode = 'USD', PAY_AmountFC = 1 "
         "WHERE PAY_Id = 3",
         5, "Total  CHF 135.55; EUR 999.99; USD 1.00"},
    };
    sqlite3* handle = fixture.db.Database()->handle();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row changes the fixture's payments and gives them back afterwards.
        execSql(handle, QStringLiteral("SAVEPOINT row"));
        // An empty change stands for the fixture's payments as they are, so no statement is run
        // for it.
        if (*row.change)
            execSql(handle, QString::fromUtf8(row.change));
        // One expected text is held against all three ways of adding, so a difference between them
        // shows even where each looks plausible by itself.
        const QString expected =
            QStringLiteral(" %1  Zahlungen  ").arg(row.count) + QString::fromUtf8(row.total);
        {
            // The list is opened inside the savepoint and closed at the end of this block. No
            // recordset is then still reading the payments when the change is rolled back.
            auto rs = payments();
            ASSERT_TRUE(rs);
            EXPECT_EQ(EditPaymentsTotals::TotalText(rs), expected);
            // The aggregate takes the list's own SELECT as text, here with no filter and no sort
            // order, and needs no open recordset. An empty result means that the statement could
            // not be run.
            const auto counted = EditPaymentsTotals::ReadCountAndTotal(
                EditPaymentsQueries::PaymentsStatement(AccountKind::All, QString(), QString()));
            ASSERT_TRUE(counted);
            EXPECT_EQ(EditPaymentsTotals::TotalText(counted->count, counted->totals), expected);
            QList<QByteArray> all;
            // Collects the bookmark of every row, which makes the selection equal to the whole
            // list. The walk leaves the recordset past its end, so SelectionText has to find the
            // rows by their bookmarks.
            for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
                all << rs->Bookmark();
            // The expected text already begins with one blank. Together with the two at the end of
            // this prefix it makes the three blanks between "selektiert" and the count.
            EXPECT_EQ(EditPaymentsTotals::SelectionText(all, rs),
                      QStringLiteral("\t    selektiert  ") + expected);
            rs->Close();
        }
        // ROLLBACK TO undoes the change but leaves the savepoint open. RELEASE then removes it, so
        // the next row can open one of the same name without nesting.
        execSql(handle, QStringLiteral("ROLLBACK TO row"));
        execSql(handle, QStringLiteral("RELEASE row"));
    }
}

// Template 2 goes through a bank and gets a labelled bank line. Templates 1 and 3 show only "Post"
// there, with an empty label before the second tab.
TEST_F(EditPaymentsTotalsTest, TemplateOverviewShowsTheBeneficiarysAddressAndBank) {
    EditPaymentsQueries::Recordset rs;
    EditPaymentsQueries::CreateDSPayTmpl(rs, QStringLiteral("PTM_Id Asc"), QString());
    ASSERT_TRUE(rs);
    const struct {
        long id;
        const char* text;
    } cases[] = {
        {1, "\tZahlungsart:\tZA\r\n\tAdresse Begünst.:\tPostfach, 3000 Bern\r\n\t\tPost"},
        {2, "\tZahlungsart:\tBANK\r\n\tAdresse Begünst.:\tSeestrasse 5, 8800 Thalwil\r\n"
            "\tBank des Begünst.:\tZürcher Kantonalbank Bahnhofstrasse 9, 8001 Zürich"},
        {3, "\tZahlungsart:\tCheck\r\n\tAdresse Begünst.:\tDorfstrasse 3, 8143 Stallikon\r\n"
            "\t\tPost"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditPaymentsTotals::PTMOverviewText(rs.get(), rowOf(rs, c.id)),
                  QString::fromUtf8(c.text))
            << c.id;
}

} // namespace

namespace {

// The count and the sums can be had from SQL or from a walk through the recordset, and the two
// must agree for each account kind, for payments and for templates.
TEST_F(EditPaymentsTotalsTest, OneAggregateCountsAndAddsAsTheWalkThroughTheRowsDoes) {
    // Amounts with four decimals, a foreign one and a Null flag among them.
    execSql(fixture.db.Database()->handle(),
            QStringLiteral("UPDATE Payments SET PAY_AmountCHF = 0.1235 WHERE PAY_Id = 5;"));
    execSql(fixture.db.Database()->handle(),
            QStringLiteral("UPDATE Payments SET PAY_AmountInCHF = NULL WHERE PAY_Id = 4;"));
    for (auto kind : {AccountKind::All, AccountKind::Bank, AccountKind::Post}) {
        EditPaymentsQueries::Recordset rs;
        EditPaymentsQueries::CreateDSPayments(rs, kind, QString(), QString());
        ASSERT_TRUE(rs);
        const auto counted = EditPaymentsTotals::ReadCountAndTotal(
            EditPaymentsQueries::PaymentsStatement(kind, QString(), QString()));
        ASSERT_TRUE(counted);
        // The shown text has two decimals only, so equal texts do not prove equal sums. The raw
        // values are compared further down for that reason.
        EXPECT_EQ(EditPaymentsTotals::TotalText(counted->count, counted->totals),
                  EditPaymentsTotals::TotalText(rs));
    }
    for (auto kind : {AccountKind::All, AccountKind::Bank, AccountKind::Post}) {
        EditPaymentsQueries::Recordset rs;
        // The templates go through the same two functions as the payments, so both statements must
        // supply the columns that the aggregate reads.
        EditPaymentsQueries::CreateDSPayTmpl(rs, QString(), QString(), kind);
        ASSERT_TRUE(rs);
        const auto counted = EditPaymentsTotals::ReadCountAndTotal(
            EditPaymentsQueries::TemplatesStatement(QString(), QString(), kind, 7, 1));
        ASSERT_TRUE(counted);
        EXPECT_EQ(EditPaymentsTotals::TotalText(counted->count, counted->totals),
                  EditPaymentsTotals::TotalText(rs));
    }
    const auto all = EditPaymentsTotals::ReadCountAndTotal(
        EditPaymentsQueries::PaymentsStatement(AccountKind::All, QString(), QString()));
    ASSERT_TRUE(all);
    // Payment 4 is still counted, although its amount goes into neither sum: a row without a
    // usable amount lowers the totals but not the count.
    EXPECT_EQ(all->count, 5);
    // Payment 4's francs under a Null flag are no franc amount, and payment 6 is in euros.
    ASSERT_EQ(all->totals.size(), 2);
    // Raw values hold four decimals, so 0.1235 is 1235 and 10.05 is 100500. The franc sum is
    // 12447235, or 1244.7235; rounding each row to centimes before adding would miss it.
    for (const auto& sum : all->totals)
        EXPECT_EQ(sum.total, sum.code == QLatin1String("CHF")
                                 ? Currency::fromRaw(12345500 + 1235 + 100500)
                                 : Currency::fromRaw(9999900))
            << sum.code.toStdString() << ": 1234.55 + 0.1235 + 10.05, or 999.99 euros";
    // A statement that cannot be run gives an empty result. It must not look like an empty list
    // with a count of 0.
    EXPECT_FALSE(
        EditPaymentsTotals::ReadCountAndTotal(QStringLiteral("SELECT NoSuch FROM Nowhere;")));
}

} // namespace
