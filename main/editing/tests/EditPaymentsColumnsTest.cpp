// What each tab's list is made of: its filter mode, the field the debit account is read from,
// which rows show red, and the headings by position or by key.

#include "EditPaymentsColumns.h"
#include "JetRecordset.h"
#include "ListTestSupport.h"
#include "SqliteStatement.h"

#include <QMap>

#include <gtest/gtest.h>

using listtest::ListFixture;

TEST(EditPaymentsColumns, EachTabsFilterModeDebitAccountFieldAndRedRows) {
    ListFixture fixture{0};
    // Payments 2001 to 2005 in the states none, 3, 5, 6 and 10.
    execSql(fixture.db.Database()->handle(),
            QStringLiteral(
                "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
                "PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_AmountCHF, "
                "PAY_AmountFC, PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2) VALUES "
                "(2001, 1, 1, 'CH', 'CHF', 3, 103, NULL, 1, 0, -1, '', ''), "
                "(2002, 1, 1, 'CH', 'CHF', 3, 103, 3, 1, 0, -1, '', ''), "
                "(2003, 1, 1, 'CH', 'CHF', 3, 103, 5, 1, 0, -1, '', ''), "
                "(2004, 1, 1, 'CH', 'CHF', 3, 103, 6, 1, 0, -1, '', ''), "
                "(2005, 1, 1, 'CH', 'CHF', 3, 103, 10, 1, 0, -1, '', '');"));
    std::shared_ptr<JetRecordset> rows;
    ASSERT_TRUE(fixture.db.OpenRecordset(
        rows, QStringLiteral("SELECT PAY_State FROM Payments WHERE PAY_Id > 2000 ORDER BY PAY_Id"),
        4));
    using Style = ListGridModel::RowStyle;
    const auto styles = [&rows](const ListGridModel::RowStyleFunction& style) {
        QList<Style> result;
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
            result << style(*rows);
        return result;
    };

    struct Case {
        int tab;
        int filterMode;
        const char* debitorField;
        QList<Style> styles; // of the states none, 3, 5, 6, 10; empty: no row style
    };
    const QList<Case> cases = {
        // Erroneous payments show red.
        {0,
         2,
         "PAY_DebitorId",
         {Style::Normal, Style::Normal, Style::Deleted, Style::Normal, Style::Normal}},
        {1, 1, "", {}},
        {2, 0, "DEB_Id", {}},
        // Archived payments show red unless they were transmitted.
        {3, 2, "", {Style::Deleted, Style::Deleted, Style::Deleted, Style::Normal, Style::Normal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        const auto list = EditPaymentsColumns::ListOfTab(c.tab, false);
        EXPECT_FALSE(list.columns.isEmpty());
        EXPECT_EQ(list.filterMode, c.filterMode);
        EXPECT_EQ(list.debitorField, QString::fromLatin1(c.debitorField));
        EXPECT_EQ(bool(list.rowStyle), !c.styles.isEmpty());
        if (list.rowStyle) {
            EXPECT_EQ(styles(list.rowStyle), c.styles);
        }
    }
    // The archive has the two client columns only when the user may choose among clients.
    EXPECT_EQ(EditPaymentsColumns::ListOfTab(3, true).columns.size(),
              EditPaymentsColumns::ListOfTab(3, false).columns.size() + 2);
}

TEST(EditPaymentsColumns, HeadingsByPositionOrByKey) {
    // Payments and templates: by position, never beyond the grid's columns.
    const auto byPosition = EditPaymentsColumns::TabCaptions(0, 3, [](const QString&) {
        ADD_FAILURE() << "payments are not looked up by key";
        return -1;
    });
    ASSERT_EQ(byPosition.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(byPosition[i].first, i);
        EXPECT_EQ(byPosition[i].second, EditPaymentsColumns::PaymentsCaptions()[i]);
    }
    const int templates = EditPaymentsColumns::TemplatesCaptions().size();
    EXPECT_EQ(EditPaymentsColumns::TabCaptions(1, 99, {}).size(), templates);

    // Debit accounts: each key where the grid has it; keys it lacks get no heading.
    const auto keyed = EditPaymentsColumns::DebitorsCaptions();
    ASSERT_GE(keyed.size(), 2);
    QMap<QString, int> grid{{keyed[0].first, 4}, {keyed[1].first, 0}};
    const auto byKey = EditPaymentsColumns::TabCaptions(
        2, 5, [&grid](const QString& key) { return grid.value(key, -1); });
    EXPECT_EQ(byKey, (QList<QPair<int, int16_t>>{{4, keyed[0].second}, {0, keyed[1].second}}));
}
