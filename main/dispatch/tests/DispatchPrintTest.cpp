// What the dispatch window's order print asks of the print window: the rows picked, the
// statement that fills its table and the report's labels for each kind and state of order.

#include "DispatchPrint.h"
#include "DispatchQueries.h"
#include "modResourceString.h"

#include <gtest/gtest.h>

TEST(DispatchPrint, OrderFilterPicksTheOrderOrTheSubOrderOfItsList) {
    struct Case {
        bool whole, imported;
        const char* filter;
    };
    const Case cases[] = {{true, false, "ORD_ID=14  AND ORD_Type<8 "},
                          {false, false, "SOD_Id=15  AND ORD_Type<8 "},
                          {true, true, "ORD_ID=14  AND ORD_Type>=8 "},
                          {false, true, "SOD_Id=15  AND ORD_Type>=8 "}};
    for (const Case& c : cases)
        EXPECT_EQ(DispatchPrint::OrderFilter(14, 15, c.whole, c.imported).toStdString(), c.filter);
}

TEST(DispatchPrint, ThePrintDatabasesPathIsQuoted) {
    const QString sql = DispatchPrint::OrderPrintSQL("/tmp/O'Brien/Print.db",
                                                     DispatchPrint::OrderFilter(3, 0, true, false));
    EXPECT_TRUE(sql.startsWith("INSERT INTO OrdAll IN '/tmp/O''Brien/Print.db' SELECT ORD_Id, "))
        << sql.toStdString();
    EXPECT_TRUE(sql.endsWith("WHERE ORD_ID=3  AND ORD_Type<8 ")) << sql.toStdString();
}

TEST(DispatchPrint, ReportLabelsFollowTheOrdersKindAndState) {
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    struct Case {
        int16_t type, state;
        const char* kind;
        const char* stateName;
        int16_t account; // text of AccountType as the report reads it
        int16_t date;    // text of OrderDate
        bool reference;  // a postal order names its reference
    };
    const Case cases[] = {
        {0, 1, "DTA", "BUILD", 1392, 1252, false},
        {1, 3, "EZAG", "EXECUTED", 1393, 1270, true},
        {2, 4, "DTA", "ACCEPTED", 1392, 1270, false},
        // Imported orders print as their own kind.
        {9, 1, "EZAG", "BUILD", 1393, 1252, true},
        {10, 3, "DTA", "EXECUTED", 1392, 1270, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.state));
        ReportFormulas f;
        DispatchPrint::SetOrderReportVars(f, c.type, c.state);
        ASSERT_EQ(f.Count(), 17);
        EXPECT_EQ(f.Value("OrderType").toStdString(), c.kind);
        EXPECT_EQ(f.Value("OrderState").toStdString(), c.stateName);
        EXPECT_EQ(f.toHash().value("AccountType"), modResourceString::GetResText(c.account));
        EXPECT_EQ(f.Value("OrderDate"), modResourceString::GetResText(c.date));
        EXPECT_EQ(f.Value("ReferenceId").isEmpty(), !c.reference);
        EXPECT_FALSE(f.Value("DebitAccount").isEmpty());
    }
    // Sent orders (2) and unknown kinds get no labels but the kind.
    ReportFormulas sent;
    DispatchPrint::SetOrderReportVars(sent, 0, 2);
    EXPECT_EQ(sent.Count(), 1);
    ReportFormulas unknown;
    DispatchPrint::SetOrderReportVars(unknown, 5, 1);
    EXPECT_EQ(unknown.Count(), 0);
}

TEST(DispatchPrint, ReadyListNamesTheAccountsOfTheKind) {
    EXPECT_EQ(DispatchPrint::AccountKind(DispatchQueries::KindAll), PrintAccountKind::All);
    EXPECT_EQ(DispatchPrint::AccountKind(DispatchQueries::KindBank), PrintAccountKind::Bank);
    EXPECT_EQ(DispatchPrint::AccountKind(DispatchQueries::KindPost), PrintAccountKind::Post);
}
