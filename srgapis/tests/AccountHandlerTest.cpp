// The account handler against the fake gateway, and its options, statement and balance
// classes read from the server's structures.

#include "HandlerTestSupport.h"

#include "AccountHandler.h"

#include <memory>

namespace {

using namespace handlertest;

// The operation texts under which the gateway looks up its answers and records requests. They have
// to match what the client sends to the letter; an operation without an answer gets BAD_OPERATION
// instead of the scripted result.
const char ACCOUNTS[] = "getAccountList_1_1!8a325a3b12a4faada80";
const char BALANCES[] = "getBalanceOverview_1_1!ad61cb6f12622220c40";
const char STATEMENT[] = "getAccountStatementList!f24dbe01121a505f520";

// Builds one detail line as the server sends it. The type is taken as a bare number, so that a
// test can also use values the client has no name for. The duplicated string passes into the
// ownership of the structure's member.
AccountService_DetailItem detailItem(const char* text, double value, std::uint32_t type) {
    AccountService_DetailItem d;
    d.text = CORBA_string_dup(text);
    d.amount = monetary(value);
    d.bookingLineType = type;
    return d;
}

// Builds one statement entry whose neighbouring fields differ on purpose-built values: balance in
// CHF and amount in EUR, booking date a day before value date. A reader that mixed up two fields
// would therefore fail the comparisons.
AccountService_StatementItem statementItem(const char* standardText, double value,
                                           const char* transaction, std::size_t details) {
    AccountService_StatementItem s;
    // The text stays the same whatever the number is: a value of -320.4 gives the balance 9679.6
    // beside the text 10'000.00. That shows whether a reader keeps the server's text or formats
    // the number anew.
    s.balance = monetary(10000 + value, "CHF", "10'000.00");
    s.bookingDate = {3, 12, 2026};
    s.valueDate = {4, 12, 2026};
    s.amount = monetary(value, "EUR");
    s.texts.standardText = CORBA_string_dup(standardText);
    s.texts.text1 = CORBA_string_dup("Muster AG");
    s.texts.text2 = CORBA_string_dup("Rechnung 77");
    // The field has 19 octets. The end character is copied while it fits: "ABC" copies 4 octets,
    // 18 characters fill the field with their end, and 19 or more leave it without one.
    std::memcpy(s.transactionNr, transaction, std::min<std::size_t>(19, strlen(transaction) + 1));
    s.details.length(static_cast<std::uint32_t>(details));
    // Types alternate between 0 and 1. Three details come out as Zeile 0 with 0.5 and type 0,
    // Zeile 1 with 1.5 and type 1, Zeile 2 with 2.5 and type 0.
    for (std::uint32_t i = 0; i < details; ++i)
        s.details[i] = detailItem(("Zeile " + std::to_string(i)).c_str(), i + 0.5, i % 2);
    return s;
}

// Builds one line of the balance overview. The value date balance lies 100 below the current one,
// 4900 for 5000, so that the two cannot be taken for each other. The display text is made from the
// same master number, "762-111111" for "111111".
AccountService_BalanceOverviewItem_1_1 balanceItem(const char* master, const char* holder,
                                                   double current, std::int16_t type) {
    AccountService_BalanceOverviewItem_1_1 b;
    b.accountNr = accountNr("762", master, (std::string("762-") + master).c_str());
    b.accountHolder = CORBA_string_dup(holder);
    b.currentBalance = monetary(current);
    b.valueDateBalance = monetary(current - 100);
    b.accountType = type;
    return b;
}

// Builds one entry of the account list. Only number and holder vary; the previous day's balance is
// the fixed 1250.5 that the list test looks for.
AccountService_Account_1_1 account(const char* master, const char* holder) {
    AccountService_Account_1_1 a;
    a.accountNr = accountNr("762", master, (std::string("762-") + master).c_str());
    a.accountCategory = CORBA_string_dup("Kontokorrent");
    a.accountHolder = CORBA_string_dup(holder);
    a.prevDayBalance = monetary(1250.5);
    fill(a.currency.code, "CHF");
    a.nextWorkingDay = {15, 12, 2026};
    return a;
}

// ---- Values read from the server ----

using AccountValuesTest = LogTest;

// Checks the four options in both directions: which single predicate answers 1, and which number
// from 0 to 3 goes to the server. The default object and a number outside the enumeration follow
// as edge cases.
TEST_F(AccountValuesTest, StatementOptionsPredicatesAndServerValues) {
    struct Row {
        AccountStatementOptions::TransactionOptions option;
        SrgBoolean all, last, debits, credits;
        std::uint32_t server;
    };
    const Row rows[] = {
        {AccountStatementOptions::ALL_TRANSACTIONS, 1, 0, 0, 0, 0},
        {AccountStatementOptions::LAST_TRANSACTIONS, 0, 1, 0, 0, 1},
        {AccountStatementOptions::DEBITS, 0, 0, 1, 0, 2},
        {AccountStatementOptions::CREDITS, 0, 0, 0, 1, 3},
    };
    AccountStatementOptions defaults;
    EXPECT_EQ(defaults.haveToShowLastTransactions(), 1);
    // The flags are 0 or 1, so a sum of 0 shows in one comparison that none of these four is set
    // beside the default of the last transactions.
    EXPECT_EQ(defaults.haveToShowAllTransactions() + defaults.haveToShowDebits() +
                  defaults.haveToShowCredits() + defaults.onlyCancellations(),
              0);
    EXPECT_EQ(defaults.getFromAmount(), 0.0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.server);
        AccountStatementOptions o(AccountNumber("762", "123456", "", "", '\0'),
                                  SaragonCalendar(2026, 11, 1), SaragonCalendar(2026, 11, 30),
                                  -50.25, 1e6, AccountStatementOptions::ALL_TRANSACTIONS);
        // The object was built with ALL_TRANSACTIONS, so the other three rows hold only if the
        // setter replaces the constructor's choice.
        o.setTransactionOptions(row.option);
        EXPECT_EQ(o.haveToShowAllTransactions(), row.all);
        EXPECT_EQ(o.haveToShowLastTransactions(), row.last);
        EXPECT_EQ(o.haveToShowDebits(), row.debits);
        EXPECT_EQ(o.haveToShowCredits(), row.credits);
        EXPECT_EQ(o.onlyCancellations(), 0);
        Global_AccountNr account;
        Global_DateInterval period;
        Global_Monetary from, to;
        // 99 is none of the four numbers, so an option the conversion did not write would show.
        AccountService_StatementOption option = 99;
        o.toCorbaStructure(account, period, from, to, option);
        EXPECT_EQ(option, row.server);
        EXPECT_STREQ(account.clearingNr, "762");
        EXPECT_STREQ(account.masterAccNr, "123456");
        EXPECT_EQ(period.from.day, 1);
        EXPECT_EQ(period.to.day, 30);
        EXPECT_EQ(period.to.month, 11);
        EXPECT_EQ(period.to.year, 2026);
        EXPECT_EQ(from.amount.value, -50.25);
        EXPECT_EQ(to.amount.value, 1e6);
        // The bounds were given as plain numbers; the conversion is what adds the currency.
        EXPECT_STREQ(to.currency.code, "CHF");
    }
    // A value outside the enumeration is stored and refused only on conversion, after the
    // other arguments were filled.
    AccountStatementOptions o(AccountNumber("762", "99", "", "", '\0'),
                              AccountStatementOptions::CREDITS);
    o.setTransactionOptions(static_cast<AccountStatementOptions::TransactionOptions>(4));
    EXPECT_EQ(o.haveToShowAllTransactions() + o.haveToShowLastTransactions() +
                  o.haveToShowDebits() + o.haveToShowCredits(),
              0);
    Global_AccountNr account;
    Global_DateInterval period;
    Global_Monetary from, to;
    AccountService_StatementOption option = 99;
    SaragonException e =
        saragonFailure([&] { o.toCorbaStructure(account, period, from, to, option); });
    EXPECT_EQ(e.getErrorCode(), 71100);
    EXPECT_EQ(e.getMessage(), "Illegal Statement type");
    // rfind from position 0 asks whether the message begins with this text. The line number behind
    // it stays open, so that edits to the handler's source do not break the test.
    EXPECT_EQ(e.getInternalMessage().rfind(
                  "File: srgapis/handlers/AccountStatementOptions.cpp line: ", 0),
              0u);
    EXPECT_STREQ(account.masterAccNr, "99");
    EXPECT_NE(period.to.year, 0);
    EXPECT_STREQ(to.currency.code, "CHF");
    // The option still has its starting value: the refusal came before anything was written to it.
    EXPECT_EQ(option, 99u);
}

// Fills an item from the server's structure and reads back each part, then fills the same item
// again to see that nothing of the first fill stays behind. The last part checks that items built
// from values, copied or assigned do not share their details.
TEST_F(AccountValuesTest, StatementItemFromTheServer) {
    // One character more than the 255 that are expected back from the second text.
    const std::string longText(256, 'T');
    AccountService_StatementItem server = statementItem("Zahlung", -320.4, "ABC", 3);
    server.texts.text2 = CORBA_string_dup(longText.c_str());
    // The third detail had type 0 from the helper. With 5, a number that is neither detail nor
    // booking, it is expected to read as a booking, as the last row below says.
    server.details[2].bookingLineType = 5;
    AccountStatementItem item;
    item.setData(server);
    EXPECT_EQ(item.getAmount().getAmount().getValue(), -320.4);
    EXPECT_EQ(item.getAmount().getCurrency().getCode(), "EUR");
    // Exact comparison works here because the helper computes the balance from the same two
    // numbers, 10000 and -320.4, and the value is not to be rounded on its way.
    EXPECT_EQ(item.getBalance().getAmount().getValue(), 10000 - 320.4);
    // The server's own text comes back, not one formatted from 9679.6.
    EXPECT_EQ(item.getBalance().toString(), "10'000.00");
    EXPECT_EQ(item.getBookingDate().getDay(), 3u);
    // The server's date has no time of day, so the calendar has to stand at hour 0.
    EXPECT_EQ(item.getBookingDate().getHour(), 0u);
    EXPECT_EQ(item.getValueDate().getDay(), 4u);
    EXPECT_EQ(item.getValueDate().getYear(), 2026u);
    EXPECT_EQ(item.getStandardText(), "Zahlung");
    EXPECT_EQ(item.getText1(), "Muster AG");
    EXPECT_EQ(item.getText2(), longText.substr(0, 255));
    EXPECT_EQ(item.getTransactionNr(), "ABC");

    AccountStatementDetailList details;
    // A placeholder already in the list: with three details from the server, size 3 proves
    // replacement, while appending would give 4.
    details.addAccountStatementDetail(AccountStatementDetail());
    item.getDetailList(details);
    ASSERT_EQ(details.size(), 3u);
    struct Row {
        const char* text;
        double value;
        SrgBoolean booking;
    };
    const Row rows[] = {{"Zeile 0", 0.5, 0}, {"Zeile 1", 1.5, 1}, {"Zeile 2", 2.5, 1}};
    for (int i = 0; i < 3; ++i) {
        AccountStatementDetail d = details.accountStatementDetailAt(i);
        EXPECT_EQ(d.getText(), rows[i].text);
        EXPECT_EQ(d.getAmount().getAmount().getValue(), rows[i].value);
        EXPECT_EQ(d.isBooking(), rows[i].booking);
        EXPECT_EQ(d.isDetail(), !rows[i].booking);
    }
    EXPECT_TRUE(logged("detailItem.bookingLineType: {AccountService_DETAIL} <0>"));
    EXPECT_TRUE(logged("detailItem.bookingLineType: {AccountService_BOOKING} <1>"));

    // The transaction field holds 19 characters without an end.
    std::memcpy(server.transactionNr, "1234567890123456789", 19);
    // An empty sequence on the second fill has to clear the three details the item still holds
    // from the first.
    server.details.length(0);
    item.setData(server);
    EXPECT_EQ(item.getTransactionNr(), "1234567890123456789");
    item.getDetailList(details);
    EXPECT_EQ(details.size(), 0u);

    // The constructor with values leaves the transaction number empty; a copy is its own.
    AccountStatementDetailList one;
    one.addAccountStatementDetail(
        AccountStatementDetail("x", Monetary(1.0), AccountStatementDetail::DETAIL));
    AccountStatementItem made(Monetary(2.0), Monetary(3.0), SaragonCalendar(2026, 1, 2),
                              SaragonCalendar(2026, 1, 3), "s", "t1", "t2", one);
    EXPECT_EQ(made.getTransactionNr(), "");
    // Emptied after the item was built from it. The one detail found in the copy at the end shows
    // that neither this nor the assignment to the copied item reached the copy's details.
    one.removeAllAccountStatementDetails();
    AccountStatementItem copy(made);
    made = item;
    copy.getDetailList(details);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details.firstAccountStatementDetail().isDetail(), 1);
    EXPECT_EQ(copy.getStandardText(), "s");
}

// Follows setData through the nested lists by its trace, then changes a list and its copy
// separately. The end covers the indexes that are refused and a refill with an empty statement.
TEST_F(AccountValuesTest, StatementListsTraceAddAndFillAndCopyTheirElements) {
    AccountService_Statement statement;
    statement.length(2);
    statement[0] = statementItem("Erste", 1, "T1", 2);
    statement[1] = statementItem("Zweite", 2, "T2", 0);
    AccountStatementList list;
    list.addAccountStatementItem(AccountStatementItem());
    // The placeholder's own add has just been traced. Clearing the log makes sure that the lines
    // found below come from setData.
    log.clear();
    list.setData(statement);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.firstAccountStatementItem().getStandardText(), "Erste");
    EXPECT_EQ(list.lastAccountStatementItem().getTransactionNr(), "T2");
    // The second entry has no details, so the lines about adding a detail have to come from the
    // first one, which has two.
    for (const char* line :
         {"entering AccountStatementList::setData", "leaving AccountStatementList::setData",
          "entering AccountStatementList::addAccountStatementItem",
          "leaving AccountStatementList::addAccountStatementItem",
          "entering AccountStatementDetailList::setData",
          "leaving AccountStatementDetailList::setData",
          "entering AccountStatementDetailList::addAccountStatementDetail",
          "leaving AccountStatementDetailList::addAccountStatementDetail",
          "entering AccountStatementDetail::AccountStatementDetail(...)"})
        EXPECT_TRUE(logged(line)) << line;

    // Copies and assignments hold their own elements.
    AccountStatementList copy(list);
    // The list now holds only "Zweite", while the copy still has both.
    list.removeAccountStatementItemAt(0);
    EXPECT_EQ(copy.size(), 2u);
    // The copy goes from Erste, Zweite to Erste, Erste.
    copy.setAccountStatementItemAt(copy.firstAccountStatementItem(), 1);
    EXPECT_EQ(copy.lastAccountStatementItem().getStandardText(), "Erste");
    // Index 2 equals the size, which appends: the copy is now Erste, Erste, Zweite.
    copy.insertAccountStatementItemAt(list.firstAccountStatementItem(), 2);
    EXPECT_EQ(copy.lastAccountStatementItem().getStandardText(), "Zweite");
    AccountStatementDetailList details;
    copy.firstAccountStatementItem().getDetailList(details);
    // The two details have come through the copy of the list and the replacement of its second
    // element.
    EXPECT_EQ(details.size(), 2u);

    try {
        // With three elements, index 3 would still append; 4 is the first index that is refused.
        copy.insertAccountStatementItemAt(AccountStatementItem(), 4);
        ADD_FAILURE() << "inserted past the end";
    } catch (const ArrayIndexOutOfBoundsException& e) {
        EXPECT_EQ(e.getMessage(), "Sorry this index is out of bound");
    }
    try {
        // On an empty list the exception type is the same as for a bad index, but the message
        // differs.
        AccountStatementList().setAccountStatementItemAt(AccountStatementItem(), 0);
        ADD_FAILURE() << "set in an empty list";
    } catch (const ArrayIndexOutOfBoundsException& e) {
        EXPECT_EQ(e.getMessage(), "List is empty");
    }
    // The refused insertion left the three elements as they were.
    EXPECT_EQ(copy.size(), 3u);
    list.setData(AccountService_Statement());
    EXPECT_EQ(list.size(), 0u);
}

// The statement lists make their own copies; their members keep the list's rules.
TEST_F(AccountValuesTest, StatementListMembersKeepTheListRules) {
    // Makes an item that differs from the others only in its standard text, the one value the
    // checks of order need.
    auto item = [](const char* text) {
        return AccountStatementItem(Monetary(), Monetary(), SaragonCalendar(), SaragonCalendar(),
                                    text, "", "", AccountStatementDetailList());
    };
    // Joins the standard texts in list order, so that one comparison such as "abc" covers number,
    // content and order of the elements.
    auto texts = [](const AccountStatementList& list) {
        std::string all;
        for (unsigned i = 0; i < list.size(); ++i)
            all += list.accountStatementItemAt(static_cast<int>(i)).getStandardText();
        return all;
    };
    AccountStatementList list;
    try {
        // Reading the first element of an empty list throws NoSuchElementException, whereas
        // setting one throws ArrayIndexOutOfBoundsException with the same message.
        list.firstAccountStatementItem();
        ADD_FAILURE() << "first of an empty list";
    } catch (const NoSuchElementException& e) {
        EXPECT_EQ(e.getMessage(), "List is empty");
    }
    list.insertAccountStatementItemAt(item("a"), 0);
    list.insertAccountStatementItemAt(item("c"), 1);
    // Inserting at 1 moves "c" up: "ac" becomes "abc".
    list.insertAccountStatementItemAt(item("b"), 1);
    // One index below the range and one above it. Insertion into three elements takes 0 to 3, so 4
    // is the first one too high.
    for (int bad : {-1, 4}) {
        try {
            list.insertAccountStatementItemAt(item("x"), bad);
            ADD_FAILURE() << bad;
        } catch (const ArrayIndexOutOfBoundsException& e) {
            EXPECT_EQ(e.getMessage(), "Sorry this index is out of bound");
        }
        try {
            // Replacing needs an existing element, 0 to 2 here, so its upper bad index is 3 and
            // not 4.
            list.setAccountStatementItemAt(item("x"), bad == 4 ? 3 : bad);
            ADD_FAILURE() << bad;
        } catch (const ArrayIndexOutOfBoundsException& e) {
            EXPECT_EQ(e.getMessage(), "Sorry this index is out of bound");
        }
    }
    // None of the four refused calls has changed the list.
    EXPECT_EQ(texts(list), "abc");
    list.setAccountStatementItemAt(item("z"), 2);
    EXPECT_EQ(texts(list), "abz");
    AccountStatementItem mine = item("m");
    list.addAccountStatementItem(mine);
    // The variable changes after it was added; the list has to keep "m", its own copy.
    mine = item("changed");
    EXPECT_EQ(texts(list), "abzm");

    AccountStatementDetailList details;
    AccountStatementDetail line("d", Monetary(5.0), AccountStatementDetail::DETAIL);
    details.addAccountStatementDetail(line);
    // The default detail goes in front, so "d" moves to the end. The checks below also show that a
    // default detail counts as a booking.
    details.insertAccountStatementDetailAt(AccountStatementDetail(), 0);
    EXPECT_EQ(details.lastAccountStatementDetail().getText(), "d");
    EXPECT_EQ(details.lastAccountStatementDetail().isDetail(), 1);
    EXPECT_EQ(details.firstAccountStatementDetail().isBooking(), 1);
    details.removeAllAccountStatementDetails();
    EXPECT_EQ(details.size(), 0u);
}

// Fills an overview from the three parts the server sends: the account lines, the totals per
// currency and the total in CHF. It then checks that lists handed out, copies of the overview and
// later refills do not affect one another.
TEST_F(AccountValuesTest, BalanceOverviewFromTheServer) {
    AccountService_BalanceOverview_1_1 items;
    items.length(2);
    // The types -1 and 32767 have to come back as sent, which covers a negative number and the
    // largest one a signed 16-bit field can hold.
    items[0] = balanceItem("111111", "Anna Muster", 5000, -1);
    items[1] = balanceItem("222222", "Muster AG", 750.25, 32767);
    AccountService_TotalsPerCurrency totals;
    totals.length(1);
    totals[0].currentBalance = monetary(5750.25, "CHF");
    totals[0].valueDateBalance = monetary(5550.25, "CHF");
    const Global_Monetary total = monetary(5750.25, "CHF", "5'750.25");

    BalanceOverview overview;
    overview.setData(items, totals, total);
    BalanceItemList list;
    // Again a placeholder: the list has to be replaced, so two entries are expected and not three.
    list.addBalanceItem(BalanceItem());
    overview.getBalanceItemList(list);
    ASSERT_EQ(list.size(), 2u);
    BalanceItem first = list.firstBalanceItem();
    EXPECT_EQ(first.getAccountType(), -1);
    EXPECT_EQ(first.getAccountHolder(), "Anna Muster");
    EXPECT_EQ(first.getAccountNumber().getMasterAccNr(), "111111");
    EXPECT_EQ(first.getAccountNumber().getSaragonString(), "762-111111");
    EXPECT_EQ(first.getCurrentBalance().getAmount().getValue(), 5000.0);
    EXPECT_EQ(first.getValueDateBalance().getAmount().getValue(), 4900.0);
    EXPECT_EQ(list.lastBalanceItem().getAccountType(), 32767);
    TotalsPerCurrencyList perCurrency;
    overview.getTotalsPerCurrencyList(perCurrency);
    ASSERT_EQ(perCurrency.size(), 1u);
    EXPECT_EQ(perCurrency.firstTotalsPerCurrencyItem().getValueDateBalance().getAmount().getValue(),
              5550.25);
    // The total keeps the text the server gave with its number.
    EXPECT_EQ(overview.getTotalInCHF().toString(), "5'750.25");

    // The caller's list is a copy; a later refill with nothing empties both lists.
    list.removeAllBalanceItems();
    // Copied before the refill, to be compared with the emptied original afterwards.
    BalanceOverview kept(overview);
    overview.setData(AccountService_BalanceOverview_1_1(), AccountService_TotalsPerCurrency(),
                     monetary(0));
    overview.getBalanceItemList(list);
    overview.getTotalsPerCurrencyList(perCurrency);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(perCurrency.size(), 0u);
    EXPECT_EQ(overview.getTotalInCHF().getAmount().getValue(), 0.0);
    kept.getBalanceItemList(list);
    // Two entries prove two things: emptying the caller's list did not touch the overview the copy
    // was made from, and refilling that overview did not touch the copy.
    EXPECT_EQ(list.size(), 2u);

    TotalsPerCurrencyItem pair(Monetary(1.0), Monetary(2.0));
    EXPECT_TRUE(pair.getCurrentBalance() == Monetary(1.0));
    EXPECT_TRUE(pair.getValueDateBalance() == Monetary(2.0));
    BalanceOverview made(list, perCurrency, Monetary(3.0));
    // Reads the entries back into the very list the overview was built from. The size stays 2
    // because the old content is replaced.
    made.getBalanceItemList(list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(made.getTotalInCHF().getAmount().getValue(), 3.0);
    // No trace lines of their own.
    EXPECT_FALSE(loggedContaining("Balance"));
}

// ---- The handler against the gateway ----

class AccountHandlerTest : public GatewayTest {
protected:
    // Each test gets its own handler, made from the fixture's service.
    std::unique_ptr<AccountHandler> handler = std::make_unique<AccountHandler>(service);

    // Releases the handler while the base fixture is still whole; the base destructor runs only
    // after this body.
    ~AccountHandlerTest() override { handler.reset(); }

    // Scripts the account list for all later requests until another answer replaces it. The lambda
    // holds a copy of the accounts, because the gateway calls it when a request arrives, after
    // this method has returned and its parameter is gone.
    void answerAccounts(std::vector<AccountService_Account_1_1> accounts) {
        gateway.answer(ACCOUNTS, Gateway::result([accounts](QEL_Codec& c) {
                           AccountService_AccountList_1_1 list;
                           list.length(static_cast<std::uint32_t>(accounts.size()));
                           for (std::uint32_t i = 0; i < accounts.size(); ++i)
                               list[i] = accounts[i];
                           list._put(c);
                       }));
    }
    // Does the same for the statement: the items are copied into the lambda and encoded anew for
    // each request.
    void answerStatement(std::vector<AccountService_StatementItem> items) {
        gateway.answer(STATEMENT, Gateway::result([items](QEL_Codec& c) {
                           AccountService_Statement s;
                           s.length(static_cast<std::uint32_t>(items.size()));
                           for (std::uint32_t i = 0; i < items.size(); ++i)
                               s[i] = items[i];
                           s._put(c);
                       }));
    }

    // The arguments of a statement request as decoded by the test. The starting values differ from
    // what the tests expect, options 1 or 2 and no details, so a field that was never read cannot
    // pass for a correct one.
    struct StatementRequest {
        Global_AccountNr account;
        Global_DateInterval period;
        Global_Monetary from, to;
        std::uint32_t option = 0;
        std::int32_t withDetails = 1;
    };
    // Decodes the newest statement request the gateway recorded. At least one must have been sent,
    // since back() on an empty list is undefined. The encoding carries no field names, so the
    // reads have to follow the order of the operation's arguments exactly.
    StatementRequest lastStatementRequest() {
        StatementRequest r;
        Gateway::readArguments(sent(STATEMENT).back(), [&r](QEL_Codec& c) {
            r.account._get(c);
            r.period._get(c);
            r.from._get(c);
            r.to._get(c);
            c.get_ulong(&r.option, 1);
            c.get_boolean(&r.withDetails, 1);
        });
        return r;
    }
};

// Runs three calls with one list: a success replaces the placeholder with two accounts, a server
// failure leaves these two alone, and a successful but empty answer clears them. This keeps "no
// accounts" distinct from "call failed" for the caller.
TEST_F(AccountHandlerTest, AccountListReplacesTheCallersListAndKeepsItOnFailure) {
    answerAccounts({account("111111", "Anna Muster"), account("222222", "Muster AG")});
    AccountList list;
    list.addAccount(Account());
    handler->getAccountList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.accountAt(0).getAccountHolder(), "Anna Muster");
    EXPECT_EQ(list.accountAt(1).getFormattedString(), "762-222222");
    EXPECT_EQ(list.accountAt(1).getPrevDayBalance().getAmount().getValue(), 1250.5);
    EXPECT_TRUE(logged("entering AccountHandler::getAccountList"));
    EXPECT_TRUE(
        logged("entering AccountHandler::getAccountSequence(AccountService_AccountList_1_1*&)"));
    EXPECT_TRUE(logged("leaving AccountHandler::getAccountList"));

    // A system exception in place of the result; the handler reports NO_PERMISSION under the code
    // 79996.
    gateway.answer(ACCOUNTS, Gateway::systemException("IDL:omg.org/CORBA/NO_PERMISSION:1.0", 0, 1));
    SaragonException e = saragonFailure([&] { handler->getAccountList(list); });
    EXPECT_EQ(e.getErrorCode(), 79996);
    EXPECT_EQ(list.size(), 2u);

    answerAccounts({});
    handler->getAccountList(list);
    EXPECT_EQ(list.size(), 0u);
}

// Sends the whole overview through the gateway and checks its three parts. Then it makes the same
// call fail, so that the closing look at the log covers both the successful and the failing path.
TEST_F(AccountHandlerTest, BalanceOverviewIsFilledWithoutAnyTraceLine) {
    // The three results are written one behind the other in the order the client decodes them:
    // account lines, totals per currency, total in CHF. Another order would be misread, as the
    // octets do not say what they are.
    gateway.answer(BALANCES, Gateway::result([](QEL_Codec& c) {
                       AccountService_BalanceOverview_1_1 items;
                       items.length(1);
                       items[0] = balanceItem("111111", "Anna Muster", 5000, 3);
                       items._put(c);
                       AccountService_TotalsPerCurrency totals;
                       totals.length(2);
                       totals[0].currentBalance = monetary(5000, "CHF");
                       totals[0].valueDateBalance = monetary(4900, "CHF");
                       totals[1].currentBalance = monetary(80, "EUR");
                       totals[1].valueDateBalance = monetary(80, "EUR");
                       totals._put(c);
                       monetary(5076.4, "CHF", "5'076.40")._put(c);
                   }));
    BalanceOverview overview;
    handler->getBalanceOverview(overview);
    BalanceItemList items;
    overview.getBalanceItemList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.firstBalanceItem().getAccountType(), 3);
    TotalsPerCurrencyList totals;
    overview.getTotalsPerCurrencyList(totals);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals.lastTotalsPerCurrencyItem().getCurrentBalance().getCurrency().getCode(),
              "EUR");
    EXPECT_EQ(overview.getTotalInCHF().getAmount().getValue(), 5076.4);
    gateway.answer(BALANCES, Gateway::systemException("IDL:omg.org/CORBA/COMM_FAILURE:1.0", 2, 1));
    // The exception itself is not looked at here; the call only has to fail, so that any trace
    // line written on that path would be found.
    saragonFailure([&] { handler->getBalanceOverview(overview); });
    EXPECT_FALSE(loggedContaining("getBalanceOverview"));
}

// Checks both directions of a statement call: the answer as it arrives in the caller's list, and
// the request as the gateway recorded it. The second half does the same for the last movements,
// which end in the same server operation.
TEST_F(AccountHandlerTest, StatementSendsTheOptionsAndFillsItemsWithDetails) {
    answerStatement(
        {statementItem("Zahlung", -320.4, "TX1", 2), statementItem("Gutschrift", 99, "TX2", 0)});
    AccountStatementOptions options(AccountNumber("762", "123456", "", "", '\0'),
                                    SaragonCalendar(2026, 11, 1), SaragonCalendar(2026, 11, 30), 10,
                                    5000, AccountStatementOptions::DEBITS);
    AccountStatementList list;
    list.addAccountStatementItem(AccountStatementItem());
    handler->getAccountStatement(options, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.firstAccountStatementItem().getStandardText(), "Zahlung");
    AccountStatementDetailList details;
    list.firstAccountStatementItem().getDetailList(details);
    // Details in the answer are kept although the request, checked below, goes out with the flag
    // for details at 0.
    EXPECT_EQ(details.size(), 2u);
    EXPECT_EQ(list.lastAccountStatementItem().getTransactionNr(), "TX2");

    StatementRequest r = lastStatementRequest();
    EXPECT_STREQ(r.account.masterAccNr, "123456");
    EXPECT_EQ(r.period.from.day, 1);
    EXPECT_EQ(r.period.to.day, 30);
    EXPECT_EQ(r.period.to.month, 11);
    EXPECT_EQ(r.from.amount.value, 10.0);
    EXPECT_EQ(r.to.amount.value, 5000.0);
    // DEBITS travels as 2.
    EXPECT_EQ(r.option, 2u);
    EXPECT_EQ(r.withDetails, 0);
    for (const char* line :
         {"entering AccountHandler::getAccountStatement", "call to server: getAccountStatementList",
          "call to server: getAccountStatementList successful",
          "leaving AccountHandler::getAccountStatement"})
        EXPECT_TRUE(logged(line)) << line;

    // The last movements: option 1, the account given, today, no amount bounds.
    answerStatement({statementItem("Letzte", 1, "L1", 1)});
    const SaragonCalendar today;
    handler->getLastMovements(AccountNumber("762", "654321", "", "", '\0'), list);
    // The list still held two entries from the first call, so a size of 1 shows that this call
    // replaces them too.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.firstAccountStatementItem().getStandardText(), "Letzte");
    // The newest recorded request is now the one made by getLastMovements.
    r = lastStatementRequest();
    EXPECT_EQ(r.option, 1u);
    EXPECT_STREQ(r.account.masterAccNr, "654321");
    EXPECT_EQ(r.period.from.day, static_cast<std::int16_t>(today.getDay()));
    EXPECT_EQ(r.period.to.year, static_cast<std::int16_t>(today.getYear()));
    EXPECT_EQ(r.from.amount.value, 0.0);
    EXPECT_EQ(r.to.amount.value, 0.0);
    EXPECT_TRUE(logged("leaving AccountHandler::getLastMovements"));
}

// Gives the handler options that cannot be converted to the server's structures. Each has to end
// in its own error code, with no request recorded at the gateway and the caller's list unchanged.
TEST_F(AccountHandlerTest, StatementRefusesBadOptionsBeforeAnythingIsSent) {
    // A valid answer stands ready, so a request that did go out would succeed and the expected
    // exception would be missing.
    answerStatement({statementItem("nie", 1, "X", 0)});
    AccountStatementList list;
    list.addAccountStatementItem(AccountStatementItem());
    AccountStatementOptions badOption(AccountNumber("762", "1", "", "", '\0'),
                                      static_cast<AccountStatementOptions::TransactionOptions>(4));
    SaragonCalendar badDate(2026, 2, 1);
    // The date starts as a valid 1 February and becomes 30 February here. The setter takes it; the
    // refusal with 73005 is expected only from the statement call.
    badDate.setDay(30);
    AccountStatementOptions badPeriod(AccountNumber("762", "1", "", "", '\0'), badDate, badDate, 0,
                                      0, AccountStatementOptions::ALL_TRANSACTIONS);
    // Nine digits are too many for the master number's field; the six used in the other tests fit.
    AccountStatementOptions longAccount(AccountNumber("762", "123456789", "", "", '\0'),
                                        AccountStatementOptions::ALL_TRANSACTIONS);
    struct Row {
        const char* what;
        const AccountStatementOptions* options;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"option 4 passes as it is", &badOption, 71100, "Illegal Statement type"},
        {"impossible date passes as it is", &badPeriod, 73005, "Illegal date!"},
        {"account part too long for its field", &longAccount, 79997, "Unknown exception"},
    };
    // The same handler and list serve all three rows, so a refused call must not disturb the next
    // one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SaragonException e =
            saragonFailure([&] { handler->getAccountStatement(*row.options, list); });
        EXPECT_EQ(e.getErrorCode(), row.code);
        EXPECT_EQ(e.getMessage(), row.message);
    }
    EXPECT_TRUE(sent(STATEMENT).empty());
    // Only the placeholder is left in the list: no refused call has cleared or filled it.
    EXPECT_EQ(list.size(), 1u);
    // The leaving line belongs to a successful end and is missing when an exception passes
    // through.
    EXPECT_FALSE(logged("leaving AccountHandler::getAccountStatement"));
    // getLastMovements has no catch list of its own: the statement's error passes unchanged.
    SaragonException e = saragonFailure(
        [&] { handler->getLastMovements(AccountNumber("762", "123456789", "", "", '\0'), list); });
    EXPECT_EQ(e.getErrorCode(), 79997);
    EXPECT_FALSE(logged("leaving AccountHandler::getLastMovements"));
}

// Runs each of the three server operations through the same table of failures and compares code,
// message, minor, id and internal message. One handler serves all combinations, so every failure
// also has to leave it fit for the next call.
TEST_F(AccountHandlerTest, EveryMethodMapsTheServersFailuresByTheCatchList) {
    // The text expected wherever a row has no message of its own, taken from the exception class
    // so that the test does not repeat its wording.
    const std::string description = CORBA_COMM_FAILURE(2, 1).text();
    // Pairs an operation's key at the gateway with the handler call that reaches it, so that the
    // answer is set for the operation being called.
    struct Method {
        const char* operation;
        std::function<void()> call;
    };
    AccountList accounts;
    BalanceOverview overview;
    AccountStatementList statement;
    const AccountStatementOptions options(AccountNumber("762", "1", "", "", '\0'),
                                          AccountStatementOptions::ALL_TRANSACTIONS);
    const Method methods[] = {
        {ACCOUNTS, [&] { handler->getAccountList(accounts); }},
        {BALANCES, [&] { handler->getBalanceOverview(overview); }},
        {STATEMENT, [&] { handler->getAccountStatement(options, statement); }},
    };
    for (const Method& method : methods) {
        for (const FailureRow& row : defaultFailureRows<AccountService_AccountServiceException>()) {
            SCOPED_TRACE(std::string(method.operation) + ": " + row.what);
            // Replaces the answer of the row before; the gateway keeps one answer for each
            // operation.
            gateway.answer(method.operation, row.answer);
            SaragonException e = saragonFailure(method.call);
            EXPECT_EQ(e.getErrorCode(), row.code);
            EXPECT_EQ(e.getMessage(), row.message ? row.message : description);
            EXPECT_EQ(e.getMinor(), row.minor);
            EXPECT_EQ(e.getID(), row.id);
            // Two kinds of internal message are told apart: one that begins with a position in the
            // handler's source, and one that is exactly the text "backend 7 down".
            if (row.positionInside)
                EXPECT_EQ(e.getInternalMessage().rfind(
                              "File: srgapis/handlers/AccountHandler.cpp line: ", 0),
                          0u)
                    << e.getInternalMessage();
            else
                EXPECT_EQ(e.getInternalMessage(), "backend 7 down");
        }
    }
    // The handler serves the next call.
    answerAccounts({account("111111", "Anna Muster")});
    // The failing answer set last for this operation has been replaced, so the call can succeed
    // again on the same handler.
    handler->getAccountList(accounts);
    EXPECT_EQ(accounts.size(), 1u);
}

// Lets a copied and an assigned handler go out of scope before the original is used again. If they
// shared one reference without counting it, their end would take it away from the original.
TEST_F(AccountHandlerTest, CopiesHoldTheirOwnReference) {
    answerAccounts({account("111111", "Anna Muster")});
    AccountList list;
    {
        AccountHandler copy(*handler);
        // Starts without a service, so the call below can work only with what the assignment
        // brought over.
        AccountHandler assigned(nullptr);
        assigned = *handler;
        assigned.getAccountList(list);
    }
    // The original still has its reference after both copies released theirs.
    handler->getAccountList(list);
    EXPECT_EQ(list.size(), 1u);
    // One request came from the assigned handler and one from the original; the copy made none.
    EXPECT_EQ(sent(ACCOUNTS).size(), 2u);
}

} // namespace
