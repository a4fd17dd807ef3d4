// The rows behind the editing window's tabs without the window: row counts, the totals below
// the lists with the list's filter and in the language set, what the modify and delete
// commands read from a row, and closing.

#include "EditPaymentsRows.h"
#include "EditPaymentsQueries.h"
#include "EditPaymentsTotals.h"
#include "JetRecordset.h"
#include "ListTestSupport.h"
#include "QStringPrint.h"
#include "SqliteStatement.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <gtest/gtest.h>

using EditPaymentsQueries::AccountKind;
using listtest::ListFixture;

// Payments 1001 to 1006: debit accounts 2, 1, 2, 1, 2, 1; CHF 10.05, 10.10, ... 10.30.
class EditPaymentsRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the generated payments, so the figures below are known; debit accounts as an
        // administrator sees them.
        execSql(fixture.db.Database()->handle(),
                QStringLiteral("DELETE FROM Payments WHERE PAY_Id < 1000;"));
        modGlobal::SetCurrentUserIsAdministrator(true);
    }
    void TearDown() override { modResourceString::SetLanguage(modResourceString::LanguageGerman); }
    void openPayments() {
        EditPaymentsQueries::CreateDSPayments(rows.Payments(), AccountKind::All,
                                              QStringLiteral("PAY_Id Asc"), QString());
    }
    static QByteArray rowOf(EditPaymentsRows::Recordset& rs, const QString& criteria) {
        rs->FindFirst(criteria);
        return rs->NoMatch() ? QByteArray() : rs->Bookmark();
    }
    ListFixture fixture{6};
    EditPaymentsRows rows;
};

TEST_F(EditPaymentsRowsTest, RowCountsOpenClosedAndForgotten) {
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(rows.RowCount(tab), 0) << tab;
    openPayments();
    EditPaymentsQueries::CreateDSDebitors(rows.Debitors(), AccountKind::All, QString(), QString());
    rows.OpenUserDebitors();
    EXPECT_EQ(rows.RowCount(0), 6);
    EXPECT_EQ(rows.recordset(0), rows.Payments());
    EXPECT_EQ(rows.RowCount(2), rows.Debitors()->FullRecordCount());
    EXPECT_GT(rows.RowCount(2), 0);
    rows.CountDebitors();
    EXPECT_GT(rows.DebitorCount(), 0);

    rows.CloseTab(2);
    EXPECT_FALSE(rows.Debitors());
    EXPECT_EQ(rows.RowCount(2), 0);
    EXPECT_EQ(rows.RowCount(0), 6);
    rows.ForgetTabs(); // the accounts the user may pay from stay
    EXPECT_FALSE(rows.Payments());
    EXPECT_TRUE(rows.UserDebitors());
    rows.CloseAll();
    EXPECT_FALSE(rows.UserDebitors());
}

TEST_F(EditPaymentsRowsTest, TotalsCountTheFilteredListAndKeepTheFiguresInANewLanguage) {
    EXPECT_FALSE(rows.TotalsOf(0, {}, {}, true, AccountKind::All, QString()));
    openPayments();
    const QByteArray current = rowOf(rows.Payments(), QStringLiteral("PAY_Id = 1002"));
    const QList<QByteArray> selected = {current,
                                        rowOf(rows.Payments(), QStringLiteral("PAY_Id = 1004"))};

    const auto all = rows.TotalsOf(0, current, selected, true, AccountKind::All, QString());
    ASSERT_TRUE(all);
    const QString allText = EditPaymentsTotals::TotalText(
        6, {{QStringLiteral("CHF"), *Currency::parse(QStringLiteral("61.05"), u'.')}});
    EXPECT_EQ(all->total, allText + EditPaymentsTotals::SelectionText(selected, rows.Payments()));
    EXPECT_EQ(all->overview, EditPaymentsTotals::PayOverviewText(rows.Payments().get(), current));

    // The count follows the list's filter, not the rows the recordset was opened with.
    const auto filtered =
        rows.TotalsOf(0, current, {}, true, AccountKind::All, QStringLiteral("PAY_DebitorId = 1"));
    ASSERT_TRUE(filtered);
    EXPECT_EQ(filtered->total,
              EditPaymentsTotals::TotalText(
                  3, {{QStringLiteral("CHF"), *Currency::parse(QStringLiteral("30.60"), u'.')}}) +
                  EditPaymentsTotals::SelectionText({}, rows.Payments()));

    // Without a recount the last figures are written again, in the words of the new language.
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    const auto english = rows.TotalsOf(0, current, {}, false, AccountKind::All, QString());
    ASSERT_TRUE(english);
    const QString englishText = EditPaymentsTotals::TotalText(
        3, {{QStringLiteral("CHF"), *Currency::parse(QStringLiteral("30.60"), u'.')}});
    EXPECT_FALSE(filtered->total.startsWith(englishText)); // it had German words
    EXPECT_TRUE(english->total.startsWith(englishText)) << english->total.toStdString();
    // The templates tab counts on its own.
    EXPECT_FALSE(rows.TotalsOf(1, {}, {}, false, AccountKind::All, QString()));
}

TEST_F(EditPaymentsRowsTest, ModifyCheckOfThePaymentAtTheCurrentRow) {
    for (const char* sql : {"INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, "
                            "ORD_State, ORD_Type) VALUES (90, 1, 'Auftrag', 0, 1);",
                            "INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId) VALUES "
                            "(90, 90, 1);",
                            "UPDATE Payments SET PAY_SubOrderId = 90 WHERE PAY_Id = 1002;"})
        execSql(fixture.db.Database()->handle(), QString::fromUtf8(sql));
    openPayments();
    struct Case {
        long payment;
        long user;
        bool inOrder;
    };
    for (const Case& c :
         QList<Case>{{1002, 0, true}, {1002, 7, true}, {1001, 0, false}, {1001, 7, false}}) {
        SCOPED_TRACE(c.payment * 100 + c.user);
        rows.Payments()->SetBookmark(
            rowOf(rows.Payments(), QStringLiteral("PAY_Id = %1").arg(c.payment)));
        const auto modify = rows.CheckPaymentModify(c.user);
        EXPECT_EQ(modify.inOrder, c.inOrder);
        // Without user administration (user 0) nothing is asked; with it, as the right says.
        const auto expected = c.inOrder || c.user == 0
                                  ? EditPaymentsCommands::ModifyCheck{}
                                  : EditPaymentsCommands::CheckModify(c.user, 3, 3);
        EXPECT_EQ(modify.check.ask, expected.ask);
        EXPECT_EQ(modify.check.wrongRight, expected.wrongRight);
    }
}

TEST_F(EditPaymentsRowsTest, DebitAccountsOfTheSelectionAndTheirPayments) {
    openPayments();
    EditPaymentsQueries::CreateDSDebitors(rows.Debitors(), AccountKind::All,
                                          QStringLiteral("DEB_AccountNr Asc"), QString());
    auto& debitors = rows.Debitors();
    ASSERT_GE(rows.RowCount(2), 2);
    const QByteArray first = rowOf(debitors, QStringLiteral("DEB_Id = 1"));
    const QByteArray second = rowOf(debitors, QStringLiteral("DEB_Id = 2"));
    debitors->SetBookmark(second);
    EXPECT_EQ(rows.SelectedDebitorIds(second, {first, second}), (QList<long>{2, 1, 2}));
    EXPECT_EQ(debitors->Value(QStringLiteral("DEB_Id")).toLong(), 2); // back on the current row

    EXPECT_TRUE(EditPaymentsRows::HasPaymentOf(rows.Payments(), 1));
    EXPECT_TRUE(EditPaymentsRows::HasPaymentOf(rows.Payments(), 2));
    EXPECT_FALSE(EditPaymentsRows::HasPaymentOf(rows.Payments(), 99));
    EditPaymentsRows::Recordset closed;
    EXPECT_FALSE(EditPaymentsRows::HasPaymentOf(closed, 1));
}

// Adding and modifying a template goes through the payments' rows, viewing it through its
// own; a payment's modification may copy it into the templates; the archive is only viewed.
TEST_F(EditPaymentsRowsTest, RowsTheEntryDialogOpensOn) {
    openPayments();
    EditPaymentsQueries::CreateDSPayTmpl(rows.Templates(), QString(), QString(), std::nullopt);
    ASSERT_TRUE(rows.Templates());
    using Recordset = EditPaymentsRows::Recordset;
    struct Case {
        int tab;
        int16_t mode;
        Recordset* rows;
        bool templates;
        bool templateMode;
    };
    const Case cases[] = {
        {0, 0, &rows.Payments(), false, false}, {0, 1, &rows.Payments(), true, false},
        {0, 2, &rows.Payments(), false, false}, {1, 0, &rows.Payments(), true, true},
        {1, 1, &rows.Payments(), true, true},   {1, 2, &rows.Templates(), true, true},
        {3, 4, &rows.Archive(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << " mode " << c.mode);
        const EditPaymentsRows::EntryRows on = rows.EntryRowsFor(c.tab, c.mode);
        EXPECT_EQ(on.rows, c.rows);
        EXPECT_EQ(on.templates, c.templates ? rows.Templates() : Recordset());
        EXPECT_EQ(on.templateMode, c.templateMode);
    }
}

TEST_F(EditPaymentsRowsTest, TabsOpenNarrowedToTheirAccountKindAndEmptyAfterAFailedOpen) {
    // A closed payments tab wants opening; the accounts the user may pay from come first.
    EXPECT_TRUE(rows.PrepareToShow(0));
    EXPECT_TRUE(rows.UserDebitors());
    EXPECT_GT(rows.DebitorCount(), 0);
    struct Case {
        int tab;
        AccountKind kind;
        long rowCount; // -1: some
    };
    // Account 1 is the postal account, account 2 a bank account; three payments each.
    const Case cases[] = {{0, AccountKind::All, 6},   {0, AccountKind::Post, 3},
                          {0, AccountKind::Bank, 3},  {2, AccountKind::All, -1},
                          {2, AccountKind::Post, -1}, {3, AccountKind::All, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << " kind " << int(c.kind));
        // The debit accounts take no filter, whatever the list's view holds.
        EditPaymentsRows::Recordset& rs = rows.OpenTab(
            c.tab, c.kind, QString(), c.tab == 2 ? QStringLiteral("garbage") : QString());
        ASSERT_TRUE(rs);
        EXPECT_EQ(&rs, &rows.recordset(c.tab));
        if (c.rowCount >= 0)
            EXPECT_EQ(rows.RowCount(c.tab), c.rowCount);
        else
            EXPECT_GT(rows.RowCount(c.tab), 0);
        EXPECT_FALSE(rows.PrepareToShow(c.tab));
    }
    // A sort the database refuses leaves the tab empty, never on the rows it had.
    rows.OpenTab(0, AccountKind::All, QStringLiteral("NoSuchColumn Asc"), QString());
    EXPECT_EQ(rows.RowCount(0), 0);
    EXPECT_TRUE(rows.PrepareToShow(0));
}
