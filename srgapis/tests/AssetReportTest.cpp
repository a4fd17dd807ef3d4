// The asset report handler against the fake gateway, and its list and table classes read from
// the server's structures.

#include "HandlerTestSupport.h"

#include "AccountHandler.h"
#include "AssetReportHandler.h"
#include "ServerApi.h"
#include "SrgCliSupport.h"
#include "TestPki.h"

#include <memory>

namespace {

using namespace handlertest;

// The full operation strings serve as keys, both for setting an answer and for finding the
// requests sent. The last test cuts them at the '!' before it compares names.
const char ASSETS[] = "getAssetList!4f5f1198127b795d2a0";
const char CATEGORIES[] = "getInvestmentCategoriesReport!8fb357781265199ae20";
const char CURRENCIES[] = "getCurrencyOverviewReport!d13d594212245050690";
const char LIABILITIES[] = "getAssetAndLiabilitiesReport!f874e41312ec1ad7840";
const char INCOME[] = "getIncomeAndCapitalMaturitiesReport!c6f69fab1254609d780";

// A row of an investment-or-currency table with one amount and percentage per value.
AssetReportService_InvestmentOrCurrencyItem investRow(const std::string& name,
                                                      std::vector<double> values) {
    AssetReportService_InvestmentOrCurrencyItem row;
    // In the CORBA C++ mapping a string member takes over a char* assigned to it, so it is given
    // its own duplicate.
    row.header = CORBA_string_dup(name.c_str());
    row.amounts.length(static_cast<std::uint32_t>(values.size()));
    for (std::uint32_t i = 0; i < values.size(); ++i) {
        row.amounts[i].amount = monetary(values[i], "USD", "not a cell");
        // The percentage is a tenth of the amount, which makes the two cells of a value easy to
        // tell apart: 20 is followed by 2.
        row.amounts[i].percent = amount(values[i] / 10, 1);
    }
    return row;
}

// Each group supplies the two headings of one value, one for the amount and one for the
// percentage. The rows are independent of the groups, so a test can pass rows with fewer values
// than there are groups, or none. The total is fixed at 1000 and therefore 100 percent.
AssetReportService_InvestmentOrCurrencyTotalAndList
investTable(std::vector<std::pair<const char*, const char*>> groups,
            std::vector<std::vector<double>> rows) {
    AssetReportService_InvestmentOrCurrencyTotalAndList t;
    t.columnTitles.length(static_cast<std::uint32_t>(groups.size()));
    for (std::uint32_t i = 0; i < groups.size(); ++i) {
        t.columnTitles[i].title1 = CORBA_string_dup(groups[i].first);
        t.columnTitles[i].title2 = CORBA_string_dup(groups[i].second);
    }
    t.total = investRow("Total", {1000});
    t.lines.length(static_cast<std::uint32_t>(rows.size()));
    for (std::uint32_t i = 0; i < rows.size(); ++i)
        t.lines[i] = investRow("Zeile " + std::to_string(i), rows[i]);
    return t;
}

// The six amounts run from base + 1 to base + 6, so a cell in the wrong place shows by its value.
// Only the fifth has three decimal places and a text, which lets a test check that these survive
// too.
AssetReportService_AssetBalanceItem balanceRow(const std::string& name, double base) {
    AssetReportService_AssetBalanceItem row;
    row.amount1 = monetary(base + 1);
    row.header = CORBA_string_dup(name.c_str());
    row.amount2 = monetary(base + 2);
    row.amount3 = monetary(base + 3);
    row.amount4 = monetary(base + 4);
    row.amount5 = amount(base + 5, 3, "fuenf");
    row.amount6 = amount(base + 6);
    return row;
}

// The total uses the base itself and row i uses base + 10 * (i + 1). With base 0 the total holds 1
// to 6, row 0 holds 11 to 16 and row 1 holds 21 to 26, so no two rows share a value.
AssetReportService_AssetTotalAndList balanceTable(int rows, double base) {
    AssetReportService_AssetTotalAndList t;
    t.total = balanceRow("Total", base);
    t.lines.length(static_cast<std::uint32_t>(rows));
    for (int i = 0; i < rows; ++i)
        t.lines[i] = balanceRow("Position " + std::to_string(i), base + 10 * (i + 1));
    return t;
}

// Two fixed amounts, 100 and 200, stand before the further ones: {7} is read back as 100, 200, 7.
AssetReportService_IncomeItem incomeRow(const std::string& name, std::vector<double> further) {
    AssetReportService_IncomeItem row;
    row.header = CORBA_string_dup(name.c_str());
    row.amount1 = monetary(100);
    row.amount2 = amount(200);
    row.amounts.length(static_cast<std::uint32_t>(further.size()));
    for (std::uint32_t i = 0; i < further.size(); ++i)
        row.amounts[i] = amount(further[i]);
    return row;
}

// The titles belong to the further amounts only. The total is built without further amounts and so
// has just the two fixed cells.
AssetReportService_IncomeTotalAndList incomeTable(std::vector<const char*> titles,
                                                  std::vector<std::vector<double>> rows) {
    AssetReportService_IncomeTotalAndList t;
    t.currencyTitles.length(static_cast<std::uint32_t>(titles.size()));
    for (std::uint32_t i = 0; i < titles.size(); ++i)
        t.currencyTitles[i] = titles[i];
    t.total = incomeRow("Total", {});
    t.lines.length(static_cast<std::uint32_t>(rows.size()));
    for (std::uint32_t i = 0; i < rows.size(); ++i)
        t.lines[i] = incomeRow("Ertrag " + std::to_string(i), rows[i]);
    return t;
}

// Only the number and the description vary. The currency, its three decimal places and the
// reference are the same for each asset, and the first test reads them back.
AssetReportService_Asset asset(std::uint16_t number, const char* description) {
    AssetReportService_Asset a;
    a.assetNumber = number;
    a.assetDescription = CORBA_string_dup(description);
    fill(a.currency.code, "USD");
    a.currency.decimalPlaces = 3;
    a.trusteeReference = CORBA_string_dup("TR-42");
    return a;
}

// Flattens the title into strings in order, so both titles of an investment group appear as
// separate entries.
std::vector<std::string> headings(const AssetTable& table) {
    AssetTitle title;
    table.getAssetTitle(title);
    std::vector<std::string> result;
    for (unsigned i = 0; i < title.size(); ++i)
        result.push_back(title.titleEntryAt(static_cast<int>(i)).getEntry());
    return result;
}

// Keeps the numeric values only; decimal places and texts have to be checked on the entries
// themselves.
std::vector<double> cells(const AssetLine& line) {
    AmountList list;
    line.getEntries(list);
    std::vector<double> result;
    for (unsigned i = 0; i < list.size(); ++i)
        result.push_back(list.amountEntryAt(static_cast<int>(i)).getEntry().getValue());
    return result;
}

// Each row as its header followed by its cells; the total line first.
std::vector<std::pair<std::string, std::vector<double>>> rowsOf(const AssetTable& table) {
    // The total takes index 0, so line i of the table is at i + 1 and a table without lines gives
    // a size of 1.
    std::vector<std::pair<std::string, std::vector<double>>> result;
    AssetLine total;
    table.getTotalLine(total);
    result.emplace_back(total.getHeader(), cells(total));
    AssetLineList lines;
    table.getAssetLineList(lines);
    for (unsigned i = 0; i < lines.size(); ++i) {
        AssetLine line = lines.assetLineAt(static_cast<int>(i));
        result.emplace_back(line.getHeader(), cells(line));
    }
    return result;
}

using Rows = std::vector<std::pair<std::string, std::vector<double>>>;

// ---- Values read from the server ----

using AssetValuesTest = LogTest;

// The asset numbers 0 and 65535 are the two ends of the server's 16-bit range.
TEST_F(AssetValuesTest, AssetListItemsAndOptions) {
    AssetReportService_AssetList assets;
    assets.length(2);
    assets[0] = asset(0, "Depot Zuerich");
    assets[1] = asset(65535, "Depot Basel");
    AssetList list;
    // An item that is there beforehand: the size of 2 below shows that setData replaces the
    // content instead of appending to it.
    list.addAssetListItem(AssetListItem());
    list.setData(assets);
    ASSERT_EQ(list.size(), 2u);
    AssetListItem first = list.assetListItemAt(0);
    EXPECT_EQ(first.getAssetNumber(), 0);
    EXPECT_EQ(first.getAssetDescription(), "Depot Zuerich");
    EXPECT_EQ(first.getTrusteeReference(), "TR-42");
    EXPECT_EQ(first.getCurrency().getCode(), "USD");
    EXPECT_EQ(first.getCurrency().getDecimalPlaces(), 3u);
    EXPECT_EQ(list.assetListItemAt(1).getAssetNumber(), 65535);
    // An empty sequence from the server empties the list as well.
    list.setData(AssetReportService_AssetList());
    EXPECT_EQ(list.size(), 0u);

    // The item does not narrow its number to 16 bits: neither value fits the server's type, yet
    // both come back unchanged.
    for (int number : {-5, 100000})
        EXPECT_EQ(AssetListItem(number, "d", Currency(), "t").getAssetNumber(), number);
    AssetReportOptions options(CustomerID("762", "4711", "762.4711"), 65535);
    EXPECT_EQ(options.getAssetNr(), 65535);
    // Both are output parameters. The number starts at 0, so the 65535 checked below can only come
    // from the options.
    Global_CustomerID id;
    unsigned short number = 0;
    options.toCorbaStructure(id, number);
    EXPECT_EQ(number, 65535);
    EXPECT_STREQ(id.clearingNr, "762");
    EXPECT_STREQ(id.masterCustomerNr, "4711");
    EXPECT_STREQ(id.formatted.in(), "762.4711");
}

// Three differently shaped server structures end up in the same table class, which is read the
// same way whatever it was filled from.
TEST_F(AssetValuesTest, EachKindOfTableHasItsHeadingsAndCells) {
    AssetTable invest;
    // The rows have two, no and one value. Each value becomes an amount cell and a percentage
    // cell, giving 4, 0 and 2 cells, and short rows are not padded to the four headings.
    invest.setData(investTable({{"Aktien", "%"}, {"Obligationen", "%"}}, {{10, 20}, {}, {30}}));
    EXPECT_EQ(headings(invest), (std::vector<std::string>{"Aktien", "%", "Obligationen", "%"}));
    EXPECT_EQ(rowsOf(invest), (Rows{{"Total", {1000, 100}},
                                    {"Zeile 0", {10, 1, 20, 2}},
                                    {"Zeile 1", {}},
                                    {"Zeile 2", {30, 3}}}));

    AssetTable balance;
    // Filled first with a titled table, because the balance structure has no titles of its own:
    // the old headings must be gone after the second setData.
    balance.setData(investTable({{"alt", "alt"}}, {{1}}));
    balance.setData(balanceTable(2, 0));
    EXPECT_EQ(headings(balance), std::vector<std::string>{});
    EXPECT_EQ(rowsOf(balance), (Rows{{"Total", {1, 2, 3, 4, 5, 6}},
                                     {"Position 0", {11, 12, 13, 14, 15, 16}},
                                     {"Position 1", {21, 22, 23, 24, 25, 26}}}));

    AssetTable income;
    // Three headings against five cells: the leading 100 and 200 have no heading, so headings and
    // cells cannot be paired by index here.
    income.setData(incomeTable({"CHF", "EUR", "USD"}, {{1, 2, 3}, {}}));
    EXPECT_EQ(headings(income), (std::vector<std::string>{"CHF", "EUR", "USD"}));
    EXPECT_EQ(
        rowsOf(income),
        (Rows{{"Total", {100, 200}}, {"Ertrag 0", {100, 200, 1, 2, 3}}, {"Ertrag 1", {100, 200}}}));

    // A cell carries the whole amount; the monetary's currency and text are not carried.
    AssetLine total;
    balance.getTotalLine(total);
    AmountList entries;
    total.getEntries(entries);
    // Index 4 is the fifth amount, the one balanceRow gives three decimal places and a text.
    Amount fifth = entries.amountEntryAt(4).getEntry();
    EXPECT_EQ(fifth.getDecimalPlaces(), 3);
    EXPECT_EQ(fifth.toString(), "fuenf");
    // Line and entry list are reused from the balance table; both getters replace what was in
    // them.
    invest.getTotalLine(total);
    total.getEntries(entries);
    EXPECT_EQ(entries.firstAmountEntry().getEntry().toString(), "not a cell");

    // Empty sequences: no headings, no lines, the total line still there.
    invest.setData(investTable({}, {}));
    EXPECT_EQ(headings(invest), std::vector<std::string>{});
    EXPECT_EQ(rowsOf(invest), (Rows{{"Total", {1000, 100}}}));
}

TEST_F(AssetValuesTest, ReportsCarryDateCurrencyAndTablesInTheServersOrder) {
    AssetReportService_AssetAndLiabilitiesReport liabilities;
    liabilities.reportDate = {31, 12, 2026};
    fill(liabilities.currencyCode, "CHF");
    // Base and number of lines differ from table to table, so two swapped tables would fail both
    // the size and the value check in the loop below.
    liabilities.table1 = balanceTable(1, 100);
    liabilities.table2 = balanceTable(2, 200);
    liabilities.table3 = balanceTable(3, 300);
    TripleReport triple;
    triple.setData(liabilities);
    EXPECT_EQ(triple.getReportDate().getDay(), 31u);
    EXPECT_EQ(triple.getReportDate().getYear(), 2026u);
    // The server structure is filled with day, month and year only, and the hour comes out as 0.
    EXPECT_EQ(triple.getReportDate().getHour(), 0u);
    EXPECT_EQ(triple.getCurrencyCode(), "CHF");
    AssetTable second, third;
    triple.getSecondTable(second);
    triple.getThirdTable(third);
    // Moves in step with the tables. For base 200 the table has 200 / 100 = 2 lines plus the
    // total, so 3 rows, and its first cell is 201.
    int base = 100;
    // A report is itself an asset table and holds its first table that way, so it can stand in one
    // list with the two tables copied out of it.
    for (const AssetTable* table : std::vector<const AssetTable*>{&triple, &second, &third}) {
        EXPECT_EQ(headings(*table), std::vector<std::string>{});
        Rows rows = rowsOf(*table);
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(base / 100 + 1));
        for (const auto& row : rows)
            EXPECT_EQ(row.second.size(), 6u);
        EXPECT_EQ(rows[0].second[0], base + 1);
        base += 100;
    }

    // Four characters without an end give all four; a long name arrives cut.
    const std::string longName(256, 'N');
    AssetReportService_IncomeAndCapitalMaturitiesReport incomeReport;
    incomeReport.reportDate = {1, 6, 2026};
    std::memcpy(incomeReport.currencyCode, "CHFX", 4);
    incomeReport.table1 = incomeTable({"CHF"}, {{7}});
    incomeReport.table1.lines[0].header = CORBA_string_dup(longName.c_str());
    incomeReport.table2 = incomeTable({"EUR", "USD"}, {});
    DoubleReport income;
    income.setData(incomeReport);
    EXPECT_EQ(income.getCurrencyCode(), "CHFX");
    // Row 1 is the first line, since row 0 is the total. Of the 256 characters of its header 255
    // are left.
    EXPECT_EQ(rowsOf(income)[1].first, longName.substr(0, 255));
    // The variable still holds a table of the liabilities report, whose headings were empty; now
    // it must show those of the income report.
    income.getSecondTable(second);
    EXPECT_EQ(headings(second), (std::vector<std::string>{"EUR", "USD"}));

    // A second report replaces everything the first left.
    AssetReportService_CurrencyOverviewReport overview;
    overview.reportDate = {2, 7, 2025};
    fill(overview.currencyCode, "EUR");
    overview.table1 = investTable({{"a", "b"}}, {{1}});
    overview.table2 = investTable({}, {{2}, {3}});
    // The same object now takes another kind of server report, so date, currency and both tables
    // all have to change.
    income.setData(overview);
    EXPECT_EQ(income.getCurrencyCode(), "EUR");
    EXPECT_EQ(income.getReportDate().getYear(), 2025u);
    // The cells are compared exactly. That works for 0.1 because 1.0 / 10 and the literal round to
    // the same double.
    EXPECT_EQ(rowsOf(income), (Rows{{"Total", {1000, 100}}, {"Zeile 0", {1, 0.1}}}));
    income.getSecondTable(second);
    // Two lines and the total.
    EXPECT_EQ(rowsOf(second).size(), 3u);

    AssetReportService_InvestmentCategoriesReport categories;
    categories.reportDate = {3, 3, 2026};
    fill(categories.currencyCode, "USD");
    // Headings without lines: the title does not depend on there being a row.
    categories.table = investTable({{"x", "y"}}, {});
    SingleReport single;
    single.setData(categories);
    EXPECT_EQ(single.getCurrencyCode(), "USD");
    EXPECT_EQ(headings(single), (std::vector<std::string>{"x", "y"}));
}

TEST_F(AssetValuesTest, ReportCopiesAndConstructorsKeepTheirOwnTables) {
    AssetTable a, b;
    // The two tables come from different server structures, so their cells and headings differ and
    // a mix-up of second and third table cannot go unnoticed.
    a.setData(balanceTable(1, 100));
    b.setData(incomeTable({"B"}, {{1}}));
    AssetTitle title;
    title.addTitleEntry(TitleEntry("first"));
    AmountList cellsOfTotal;
    // One entry list serves both the total and the single row, which is why 9.5 appears twice
    // below.
    cellsOfTotal.addAmountEntry(AmountEntry(Amount(9.5)));
    AssetLineList lines;
    lines.addAssetLine(AssetLine("row", cellsOfTotal));
    // The first table argument is the third table, the second argument the second table.
    auto made = std::make_unique<TripleReport>(a, b, SaragonCalendar(2026, 5, 4), "CHF", title,
                                               AssetLine("sum", cellsOfTotal), lines);
    AssetTable second, third;
    made->getThirdTable(third);
    made->getSecondTable(second);
    EXPECT_EQ(rowsOf(third), rowsOf(a));
    EXPECT_EQ(rowsOf(second), rowsOf(b));
    EXPECT_EQ(headings(second), std::vector<std::string>{"B"});
    EXPECT_EQ(rowsOf(*made), (Rows{{"sum", {9.5}}, {"row", {9.5}}}));
    // The report must hold its own copy of the title: emptying the caller's object afterwards may
    // not change the headings.
    title.removeAllTitleEntries();
    EXPECT_EQ(headings(*made), std::vector<std::string>{"first"});

    // The caller's objects are overwritten completely by the getters.
    AssetLineList callerLines;
    callerLines.addAssetLine(AssetLine());
    callerLines.addAssetLine(AssetLine());
    made->getAssetLineList(callerLines);
    EXPECT_EQ(callerLines.size(), 1u);
    // Clearing the list that was handed out may not reach the report either. The checks on the two
    // copies below still find the line.
    callerLines.removeAllLines();

    // One object goes through the copy constructor, the other through assignment over a
    // default-constructed report.
    TripleReport copy(*made);
    TripleReport assigned;
    assigned = *made;
    // The original is destroyed before the copies are read, so a copy that still pointed into it
    // could not pass unnoticed by design of the order.
    made.reset();
    for (const TripleReport* r : {&copy, &assigned}) {
        EXPECT_EQ(r->getCurrencyCode(), "CHF");
        EXPECT_EQ(r->getReportDate().getDay(), 4u);
        EXPECT_EQ(headings(*r), std::vector<std::string>{"first"});
        EXPECT_EQ(rowsOf(*r), (Rows{{"sum", {9.5}}, {"row", {9.5}}}));
        r->getThirdTable(third);
        EXPECT_EQ(rowsOf(third), rowsOf(a));
    }
    // Filling, copying, reading and destroying these classes leaves no log entry that mentions
    // them.
    EXPECT_FALSE(loggedContaining("Asset"));
}

// ---- The handler against the gateway ----

class AssetReportHandlerTest : public GatewayTest {
protected:
    std::unique_ptr<AssetReportHandler> handler = std::make_unique<AssetReportHandler>(service);
    const CustomerID customer{"762", "4711", "762.4711"};
    const AssetReportOptions options{customer, 3};

    // The body of a destructor runs before members and base class are torn down, so the handler
    // goes first, ahead of the customer, the options and the base fixture.
    ~AssetReportHandlerTest() override { handler.reset(); }

    // The reply is captured by value. The stored function therefore does not depend on the
    // caller's variable, and a temporary can be passed.
    template <class Reply> void answer(const char* operation, const Reply& reply) {
        gateway.answer(operation, Gateway::result([reply](QEL_Codec& c) { reply._put(c); }));
    }
    // The customer and, for a report, the asset number the last request carried.
    std::pair<std::string, std::uint16_t> lastRequest(const char* operation, bool report) {
        Global_CustomerID id;
        std::uint16_t number = 0;
        // Decodes in the order of the call's arguments, first the customer, then the number. There
        // must be at least one request for the operation, since back() on an empty sequence is
        // undefined. Without a report the number is not read and stays 0.
        Gateway::readArguments(sent(operation).back(), [&](QEL_Codec& c) {
            id._get(c);
            if (report)
                c.get_ushort(&number, 1);
        });
        return {std::string(id.clearingNr) + "/" + id.masterCustomerNr + "/" + id.formatted.in(),
                number};
    }
};

// All five answers are in place before the first call. Currency codes and line counts differ
// between the reports, so each check also tells that the method asked for its own report and
// filled the right table.
TEST_F(AssetReportHandlerTest, EachMethodAsksForItsReportAndFillsTheCallersObject) {
    AssetReportService_AssetList assets;
    assets.length(1);
    assets[0] = asset(7, "Depot Bern");
    answer(ASSETS, assets);
    AssetReportService_InvestmentCategoriesReport categories;
    fill(categories.currencyCode, "CHF");
    categories.table = investTable({{"Kategorie", "%"}}, {{5}});
    answer(CATEGORIES, categories);
    AssetReportService_CurrencyOverviewReport currencies;
    fill(currencies.currencyCode, "EUR");
    currencies.table1 = investTable({}, {});
    currencies.table2 = investTable({}, {{1}, {2}});
    answer(CURRENCIES, currencies);
    AssetReportService_AssetAndLiabilitiesReport liabilities;
    fill(liabilities.currencyCode, "USD");
    // Only the third table gets lines, so the five rows found later (four lines and the total)
    // cannot come from the first or second.
    liabilities.table1 = liabilities.table2 = balanceTable(0, 0);
    liabilities.table3 = balanceTable(4, 0);
    answer(LIABILITIES, liabilities);
    AssetReportService_IncomeAndCapitalMaturitiesReport income;
    fill(income.currencyCode, "GBP");
    income.table1 = incomeTable({"GBP"}, {{1, 2}});
    income.table2 = incomeTable({}, {});
    answer(INCOME, income);

    AssetList list;
    handler->getAssetList(customer, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.assetListItemAt(0).getAssetDescription(), "Depot Bern");
    // The asset list is asked for by customer alone; there is no asset number to read from this
    // request.
    EXPECT_EQ(lastRequest(ASSETS, false).first, "762/4711/762.4711");

    SingleReport single;
    handler->getInvestmentCategoriesReport(options, single);
    EXPECT_EQ(single.getCurrencyCode(), "CHF");
    EXPECT_EQ(headings(single), (std::vector<std::string>{"Kategorie", "%"}));
    DoubleReport doubled;
    handler->getCurrencyOverviewReport(options, doubled);
    AssetTable table;
    doubled.getSecondTable(table);
    EXPECT_EQ(rowsOf(table).size(), 3u);
    TripleReport triple;
    handler->getAssetAndLiabilitiesReport(options, triple);
    triple.getThirdTable(table);
    EXPECT_EQ(rowsOf(table).size(), 5u);
    // Reuses the object that still holds the currency overview; the income report must replace its
    // currency and both tables.
    handler->getIncomeAndCapitalMaturitiesReport(options, doubled);
    EXPECT_EQ(doubled.getCurrencyCode(), "GBP");
    EXPECT_EQ(rowsOf(doubled)[1].second, (std::vector<double>{100, 200, 1, 2}));
    doubled.getSecondTable(table);
    // The second income table has no lines, so the total alone remains, where the overview had
    // three rows before.
    EXPECT_EQ(rowsOf(table).size(), 1u);

    for (const char* operation : {CATEGORIES, CURRENCIES, LIABILITIES, INCOME}) {
        SCOPED_TRACE(operation);
        // Makes sure there is exactly one request, so the arguments read next belong to the call
        // made above. It has to stop the test on failure, because lastRequest needs a request to
        // read.
        ASSERT_EQ(sent(operation).size(), 1u);
        EXPECT_EQ(lastRequest(operation, true),
                  (std::pair<std::string, std::uint16_t>{"762/4711/762.4711", 3}));
    }
    // Successful calls leave no log entry that names the handler.
    EXPECT_FALSE(loggedContaining("AssetReportHandler"));
}

// Runs each of the five methods against each default failure and compares the resulting exception
// field by field.
TEST_F(AssetReportHandlerTest, EveryMethodMapsFailuresWithoutPassingItsOwnErrors) {
    // Rows without a message of their own expect this text of the communication failure instead.
    const std::string description = CORBA_COMM_FAILURE(2, 1).text();
    AssetList list;
    // An item from before the failures, used after the loop to show that a failed call leaves the
    // caller's list alone.
    list.addAssetListItem(AssetListItem(1, "vorher", Currency(), ""));
    SingleReport single;
    DoubleReport doubled;
    TripleReport triple;
    // The calls capture the result objects by reference, so the same objects go through all the
    // failures and can be looked at afterwards.
    struct Method {
        const char* operation;
        std::function<void()> call;
    };
    const Method methods[] = {
        {ASSETS, [&] { handler->getAssetList(customer, list); }},
        {CATEGORIES, [&] { handler->getInvestmentCategoriesReport(options, single); }},
        {CURRENCIES, [&] { handler->getCurrencyOverviewReport(options, doubled); }},
        {LIABILITIES, [&] { handler->getAssetAndLiabilitiesReport(options, triple); }},
        {INCOME, [&] { handler->getIncomeAndCapitalMaturitiesReport(options, doubled); }},
    };
    for (const Method& method : methods) {
        for (const FailureRow& row :
             defaultFailureRows<AssetReportService_AssetServiceException>()) {
            // Names method and failure in the output, since the same checks run for each
            // combination.
            SCOPED_TRACE(std::string(method.operation) + ": " + row.what);
            // Set anew before each call, so that the method meets the failure of this row.
            gateway.answer(method.operation, row.answer);
            SaragonException e = saragonFailure(method.call);
            EXPECT_EQ(e.getErrorCode(), row.code);
            EXPECT_EQ(e.getMessage(), row.message ? row.message : description);
            EXPECT_EQ(e.getMinor(), row.minor);
            EXPECT_EQ(e.getID(), row.id);
            // rfind with position 0 matches only at the start, so this is a prefix test. It covers
            // the file name but leaves the line number open, which lets the handler's code move.
            // In the other rows the internal message is the server's own text, passed on
            // unchanged.
            if (row.positionInside)
                EXPECT_EQ(e.getInternalMessage().rfind(
                              "File: srgapis/handlers/AssetReportHandler.cpp line: ", 0),
                          0u)
                    << e.getInternalMessage();
            else
                EXPECT_EQ(e.getInternalMessage(), "backend 7 down");
        }
    }
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.firstAssetListItem().getAssetDescription(), "vorher");
    // No trace line of the handler, but the error lines of every exception made.
    EXPECT_FALSE(loggedContaining("AssetReportHandler::"));
    EXPECT_TRUE(logged("[code]: 79996"));

    // An empty reply is a success with nothing in it.
    answer(ASSETS, AssetReportService_AssetList());
    // This time the call succeeds, so the item kept through the failures has to disappear.
    handler->getAssetList(customer, list);
    EXPECT_EQ(list.size(), 0u);
    AssetReportService_AssetAndLiabilitiesReport empty;
    empty.table1 = empty.table2 = empty.table3 = balanceTable(0, 0);
    answer(LIABILITIES, empty);
    handler->getAssetAndLiabilitiesReport(options, triple);
    AssetLineList lines;
    triple.getAssetLineList(lines);
    EXPECT_EQ(lines.size(), 0u);
}

// Through the facade: after a login both handlers reach the session's service, and the
// pointers handed out stay valid and serve the next login's session.
TEST(ServerApiAccountAndAssetHandlers, ServeTheSessionAndTheNextOne) {
    srgtest::ApiLogFolder log("4");
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway(pki.path("server.pem"), pki.path("server.key"));
    srgcli_test::answerEntryAndLogin(gateway);
    // The test does not log out itself, but the second login ends the first session, and that
    // request needs an answer too.
    gateway.answer("logout!eb0dce7b12a436d1100", Gateway::result(nullptr));
    // The reply is built when the gateway writes it, and the same answer serves the request of
    // both sessions.
    gateway.answer(ASSETS, Gateway::result([](QEL_Codec& c) {
                       AssetReportService_AssetList list;
                       list.length(1);
                       list[0] = asset(9, "Depot Luzern");
                       list._put(c);
                   }));
    gateway.answer("getAccountList_1_1!8a325a3b12a4faada80",
                   Gateway::result([](QEL_Codec& c) { AccountService_AccountList_1_1()._put(c); }));
    int argc = 1;
    // A writable array, because argv takes char* and a string literal is const. The null pointer
    // after it ends the list as in main.
    char program[] = "srgapis_tests";
    char* argv[] = {program, nullptr};
    ServerApi api(argc, argv, SessionHandler::GATEWAY);
    api.setNewServerAddress(gateway.url("localhost"));
    CiCurrent* current = CiCurrent::instance();
    // Set before the first login contacts the gateway: the host name and the test CA belong to the
    // certificate the gateway was started with.
    current->context()->qel_set_value(current, "", "SuppressSystemCertDir", "yes");
    current->context()->qel_set_value(current, "", "SubjectCN", "localhost");
    current->context()->qel_set_value(current, "", "CACert", pki.text("ca.pem").c_str());
    // Gives back the reference obtained from instance(); the pointer is not used after this.
    current->remove_ref();

    api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0);
    // Both pointers are fetched in the first session and deliberately kept across the second
    // login.
    AccountHandler* accounts = api.getAccountHandler();
    AssetReportHandler* assets = api.getAssetReportHandler();
    AssetList list;
    assets->getAssetList(CustomerID(), list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.firstAssetListItem().getAssetNumber(), 9);
    api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0);
    // The facade hands out the same handler objects again instead of making new ones for the new
    // session.
    EXPECT_EQ(api.getAccountHandler(), accounts);
    EXPECT_EQ(api.getAssetReportHandler(), assets);
    // Goes through the pointer from the first session and must reach the service of the second.
    assets->getAssetList(CustomerID(), list);
    AccountList accountList;
    // A placeholder that the server's empty list has to replace.
    accountList.addAccount(Account());
    accounts->getAccountList(accountList);
    EXPECT_EQ(accountList.size(), 0u);
    std::vector<std::string> operations;
    // Keeps the part before the '!', so the expected list can use plain operation names.
    for (const Gateway::Request& r : gateway.requests())
        operations.push_back(r.operation.substr(0, r.operation.find('!')));
    // The order matters: the old session is logged out before the new one is resolved and logged
    // in. Fetching the handlers adds no request of its own.
    EXPECT_EQ(operations, (std::vector<std::string>{"resolve_str", "javaLogin", "getAssetList",
                                                    "logout", "resolve_str", "javaLogin",
                                                    "getAssetList", "getAccountList_1_1"}));
}

} // namespace
