// The custody account handler against the fake gateway on loopback: what each method sends,
// what it makes of the replies, and its catch list.

#include "ApiTestSupport.h"
#include "HandlerTestSupport.h"
#include "CustodySupport.h"

#include "CORBA_Exception.h"
#include "CiCurrent.h"
#include "CustodyAccountHandler.h"
#include "OrbSupport.h"
#include "QuotesHandler.h"
#include "ServerApi.h"
#include "SrgCliSupport.h"
#include "TestPki.h"

#include <functional>

namespace {

using namespace custodytest;
using Gateway = FakeBankGateway;

// Adds nothing to the shared handler fixture; it fixes the handler type and gives these tests a
// suite name of their own.
class CustodyHandlerTest : public handlertest::HandlerTest<CustodyAccountHandler> {
protected:
};

// Runs the call and returns a copy of the SaragonException it throws, so the caller can check the
// fields one by one. Another exception, or none, is recorded as a failure and gives back a default
// object: the test goes on, and its later checks run against that.
template <class F> SaragonException saragonFailure(F&& call) {
    try {
        call();
    } catch (const SaragonException& e) {
        return e;
    } catch (...) {
        ADD_FAILURE() << "not a SaragonException";
        return SaragonException();
    }
    // Reached only when the call returned normally.
    ADD_FAILURE() << "no SaragonException";
    return SaragonException();
}

// The lambda holds its own copy of the value, so an answer stays usable after the reply object it
// was made from is gone, as with the local ones in methods().
template <class T> Gateway::Answer reply(T value) {
    return Gateway::result([value](QEL_Codec& c) { value._put(c); });
}

// The last part is the formatted text. It is filled here on purpose: the request must leave it
// empty, which the positions test checks.
const CustodyAccountNumber NUMBER("762", "12345678", "01", "762-12345678-01");

TEST_F(CustodyHandlerTest, AccountListReplacesWhatTheListHeld) {
    CustodyAccountService_CustodyAccountDetailList accounts;
    accounts.length(2);
    accounts[0] = detail("12345678", "Depot Anna", 15234);
    accounts[1] = detail("87654321", "Vorsorge", 800);
    gateway.answer(ACCOUNTS, reply(accounts));
    CustodyAccountDetailList list;
    // An entry that did not come from the gateway. If the handler appended to the list, the size
    // below would be 3 instead of 2.
    list.addCustodyAccountDetail(CustodyAccountDetail());
    handler->getCustodyAccountList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.custodyAccountDetailAt(0).getAccountLabel(), "Depot Anna");
    EXPECT_EQ(list.custodyAccountDetailAt(1).toString(), "87654321");
    EXPECT_DOUBLE_EQ(list.lastCustodyAccountDetail().getMarketValue().getAmount().getValue(), 800);
    EXPECT_EQ(list.firstCustodyAccountDetail().maySubmit(), 1);

    // An empty reply must empty the list as well, not leave the two entries of the first call.
    gateway.answer(ACCOUNTS, reply(CustodyAccountService_CustodyAccountDetailList()));
    handler->getCustodyAccountList(list);
    EXPECT_EQ(list.size(), 0u);
    // One request for each call: the second list is fetched again and not taken from the first
    // reply.
    EXPECT_EQ(sent(ACCOUNTS).size(), 2u);
    // The handler writes no trace lines of its own.
    for (const std::string& text : log.texts())
        EXPECT_EQ(text.find("CustodyAccountHandler"), std::string::npos) << text;
}

// Positions send account, criteria, from, to and currency; movements put the period between
// account and criteria. Both halves set a reply, call the handler, check the filled report and
// then decode the latest request.
TEST_F(CustodyHandlerTest, PositionsAndMovementsSendTheSelectionInTheOperationsOrder) {
    CustodyAccountService_PositionsByCustodyAccount positions;
    positions.custodyAccount = account("12345678", "Depot Anna");
    positions.date = {14, 12, 2026};
    positions.advisor = CORBA_string_dup("Hans Berater");
    positions.valueOfPositions = monetary(15234);
    positions.positions.length(2);
    positions.positions[0] = position("1234567", "Nestle N", 100, 10850);
    // With 4 as the last argument the entry comes out as a call note, checked below. The failure
    // table passes 8 there to get a reply that cannot be filled in.
    positions.positions[1] = position("7654321", "UBS N", 200, 4384, 4);
    gateway.answer(POSITIONS, reply(positions));
    PositionsByCustodyAccount report;
    handler->getPositions(
        CustodyAccountStatementOptions(NUMBER, "1000000", "9999999", "CHF",
                                       CustodyAccountStatementOptions::SELECTION_2),
        report);
    EXPECT_EQ(report.getAccountLabel(), "Depot Anna");
    EXPECT_EQ(report.getAdvisor(), "Hans Berater");
    PositionList list;
    report.getPositionList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.positionAt(1).getPositionInfo().getNoteType().isCALL_NOTE(), 1);

    // From here on this variable hides the helper function of the same name, which is why the
    // movements reply below has to write custodytest::account.
    Global_CustodyAccountNr account;
    std::uint32_t criteria = 0;
    // The sizes are the field widths read below; "CHF" and its closing zero just fill the four
    // characters.
    char from[10] = {}, to[10] = {}, currency[4] = {};
    // The values are read one after the other, so the order of these calls is itself part of the
    // check: a swapped argument would end up in the wrong variable.
    Gateway::readArguments(sent(POSITIONS).back(), [&](QEL_Codec& c) {
        account._get(c);
        criteria = c.get_enum(4);
        c.get_char(from, 10);
        c.get_char(to, 10);
        c.get_char(currency, 4);
    });
    EXPECT_STREQ(account.clearingNr, "762");
    EXPECT_STREQ(account.masterAccNr, "12345678");
    EXPECT_STREQ(account.accountExtension, "01");
    EXPECT_STREQ(account.formatted.in(), "");
    // SELECTION_2 travels as the number 2; the variable started at 0, so the value was really
    // read.
    EXPECT_EQ(criteria, 2u);
    EXPECT_STREQ(from, "1000000");
    EXPECT_STREQ(to, "9999999");
    EXPECT_STREQ(currency, "CHF");

    CustodyAccountService_MovementsByCustodyAccount movements;
    movements.valuationDate = {14, 12, 2026};
    movements.custodyAccount = custodytest::account("12345678", "Depot Anna");
    movements.advisor = CORBA_string_dup("Hans Berater");
    movements.movements.length(1);
    movements.movements[0] = movement("T-77");
    gateway.answer(MOVEMENTS, reply(movements));
    MovementsByCustodyAccount moved;
    handler->getMovements(
        CustodyAccountMovementOptions(
            TimeIntervall(SaragonCalendar(2026, 1, 1), SaragonCalendar(2026, 12, 14)), NUMBER, "",
            "", "EUR", CustodyAccountStatementOptions::SELECTION_1),
        moved);
    MovementList movedList;
    moved.getMovementList(movedList);
    ASSERT_EQ(movedList.size(), 1u);
    EXPECT_EQ(movedList.firstMovement().getTransactionID(), "T-77");
    // The interval arrives as two dates of day, month and year, so 14 December 2026 is checked as
    // 14, 12 and 2026.
    Global_DateInterval period;
    // The variables of the first request are used again. They still hold "1000000", "CHF" and 2,
    // so the empty text, "EUR" and 1 checked below must come from this request.
    Gateway::readArguments(sent(MOVEMENTS).back(), [&](QEL_Codec& c) {
        account._get(c);
        period._get(c);
        criteria = c.get_enum(4);
        c.get_char(from, 10);
        c.get_char(to, 10);
        c.get_char(currency, 4);
    });
    EXPECT_EQ(period.from.day, 1);
    EXPECT_EQ(period.from.month, 1);
    EXPECT_EQ(period.to.day, 14);
    EXPECT_EQ(period.to.month, 12);
    EXPECT_EQ(period.to.year, 2026);
    EXPECT_EQ(criteria, 1u);
    EXPECT_STREQ(from, "");
    EXPECT_STREQ(currency, "EUR");
}

// Also covers how the class of the report object and the kind of reply have to agree for
// getValuation.
TEST_F(CustodyHandlerTest, HoldingsAndValuationSendTheirArguments) {
    CustodyAccountService_PositionsBySecurity holdings;
    holdings.security = security("1234567", "Nestle N");
    holdings.valuationDate = {14, 12, 2026};
    holdings.nrOfPositions = 1;
    holdings.totalHoldings = monetary(100);
    holdings.totalToffPositions = monetary(0);
    holdings.positions.length(1);
    holdings.positions[0] = position("1234567", "Nestle N", 100, 10850);
    gateway.answer(HOLDINGS, reply(holdings));
    PositionsPerSecurity perSecurity;
    handler->getHoldingsBySecurity(PositionsPerSecurityOptions(RWCString("1234567"), 2.5, 1, "CHF"),
                                   perSecurity);
    EXPECT_EQ(perSecurity.getSecurity().getSecurityShortText(), "Nestle N");
    EXPECT_EQ(perSecurity.getNrOfPositions(), 1);
    char nr[10] = {}, currency[4] = {};
    Global_Amount quantity;
    std::int32_t shortOnly = 0;
    // The order on the wire is security number, quantity, the short-only flag and the currency.
    Gateway::readArguments(sent(HOLDINGS).back(), [&](QEL_Codec& c) {
        c.get_char(nr, 10);
        quantity._get(c);
        c.get_boolean(&shortOnly, 1);
        c.get_char(currency, 4);
    });
    EXPECT_STREQ(nr, "1234567");
    EXPECT_DOUBLE_EQ(quantity.value, 2.5);
    // The quantity 2.5 goes out in full while its decimal places stay 0; they are not worked out
    // from the value.
    EXPECT_EQ(quantity.decimalPlaces, 0);
    EXPECT_EQ(shortOnly, 1);
    EXPECT_STREQ(currency, "CHF");

    gateway.answer(VALUATION, reply(valuation(0)));
    MarketValuationReport market;
    handler->getValuation(ValuationReportOptions(NUMBER, "USD", ValuationReportOptions::MARKET),
                          market);
    EXPECT_EQ(market.getMarketValuation().getNrOfPositions(), 7);
    Global_CustodyAccountNr account;
    // Starts at 99 because MARKET travels as 0: with a start of 0, a value that was never read
    // would pass unnoticed.
    std::uint32_t type = 99;
    Gateway::readArguments(sent(VALUATION).back(), [&](QEL_Codec& c) {
        account._get(c);
        type = c.get_enum(5);
        c.get_char(currency, 4);
    });
    EXPECT_STREQ(account.masterAccNr, "12345678");
    EXPECT_EQ(type, 0u);
    EXPECT_STREQ(currency, "USD");

    // The caller's report class decides: a generic reply to a market report and the reverse.
    gateway.answer(VALUATION, reply(valuation(2)));
    // Options and reply agree on the generic kind here; only the report object is a market one.
    // The position in ValuationReport.cpp shows that the error is raised while the report is
    // filled and comes through the handler unchanged.
    SaragonException e = saragonFailure([&] {
        handler->getValuation(
            ValuationReportOptions(NUMBER, "USD", ValuationReportOptions::GENERIC_2), market);
    });
    EXPECT_EQ(e.getErrorCode(), 75006);
    EXPECT_EQ(e.getInternalMessage().rfind("File: srgapis/handlers/ValuationReport.cpp", 0), 0u);
    // After the failed call the market report still gives its two rows.
    ValuationTable kept;
    market.getValuationTable(kept);
    EXPECT_EQ(kept.size(), 2u);
    GenericValuationReport generic;
    handler->getValuation(ValuationReportOptions(NUMBER, "USD", ValuationReportOptions::GENERIC_2),
                          generic);
    generic.getValuationTable2(kept);
    EXPECT_EQ(kept.size(), 2u);
    gateway.answer(VALUATION, reply(valuation(0)));
    // The reverse case: options and reply are both of the market kind, the object is generic, and
    // the code is 75004 instead of 75006.
    e = saragonFailure([&] {
        handler->getValuation(ValuationReportOptions(NUMBER, "", ValuationReportOptions::MARKET),
                              generic);
    });
    EXPECT_EQ(e.getErrorCode(), 75004);
}

// One handler method as the failure test drives it: call when the gateway's answer decides the
// outcome, oversized when the request cannot be built, and badReply when a reply arrives but
// cannot be taken over into the report.
struct Method {
    const char* name;
    const char* operation;
    std::function<void(CustodyAccountHandler&)> call;
    // Options too long for their field (nullptr: the method takes none).
    std::function<void(CustodyAccountHandler&)> oversized;
    // A reply whose filling raises a SaragonException, with its code.
    Gateway::Answer badReply;
    // 0 means that the method has no such reply, and the test skips that step.
    int badCode;
};

// Builds replies that are complete except for one entry, so that filling gets as far as that entry
// before it fails. The account list has neither oversized options nor a bad reply, so its row ends
// with nullptr, an empty answer and 0.
std::vector<Method> methods() {
    CustodyAccountService_PositionsByCustodyAccount positions;
    positions.custodyAccount = custodytest::account("12345678", "Depot");
    positions.advisor = CORBA_string_dup("");
    positions.valueOfPositions = monetary(0);
    positions.positions.length(1);
    positions.positions[0] = position("1", "x", 1, 1, 8);
    CustodyAccountService_PositionsBySecurity holdings;
    holdings.security = security("1", "x");
    holdings.totalHoldings = monetary(0);
    holdings.totalToffPositions = monetary(0);
    holdings.positions.length(1);
    holdings.positions[0] = position("1", "x", 1, 1, 8);
    CustodyAccountService_MovementsByCustodyAccount movements;
    movements.custodyAccount = custodytest::account("12345678", "Depot");
    movements.advisor = CORBA_string_dup("");
    movements.movements.length(1);
    // The 4 plays the part that 8 plays in the positions above; filling this movement fails with
    // 75000.
    movements.movements[0] = movement("M", 4);
    // Captured by value in the lambdas below, because they are called after this function has
    // returned. NUMBER needs no capture, as it lives at namespace scope.
    const CustodyAccountNumber longClearing("7620000", "1", "1", "");
    return {
        {"getCustodyAccountList", ACCOUNTS,
         [](CustodyAccountHandler& h) {
             CustodyAccountDetailList list;
             h.getCustodyAccountList(list);
         },
         nullptr, Gateway::Answer(), 0},
        {"getPositions", POSITIONS,
         [](CustodyAccountHandler& h) {
             PositionsByCustodyAccount r;
             // Default options fit their fields, so the call gets as far as the gateway and its
             // answer decides the result.
             h.getPositions(CustodyAccountStatementOptions(), r);
         },
         [longClearing](CustodyAccountHandler& h) {
             PositionsByCustodyAccount r;
             h.getPositions(
                 CustodyAccountStatementOptions(longClearing, "", "", "",
                                                CustodyAccountStatementOptions::SELECTION_0),
                 r);
         },
         reply(positions), 75002},
        {"getHoldingsBySecurity", HOLDINGS,
         [](CustodyAccountHandler& h) {
             PositionsPerSecurity r;
             h.getHoldingsBySecurity(PositionsPerSecurityOptions(), r);
         },
         [](CustodyAccountHandler& h) {
             PositionsPerSecurity r;
             // Ten characters for a field of ten leave no room for the closing zero.
             h.getHoldingsBySecurity(PositionsPerSecurityOptions(RWCString("1234567890"), 0, 0, ""),
                                     r);
         },
         reply(holdings), 75002},
        {"getMovements", MOVEMENTS,
         [](CustodyAccountHandler& h) {
             MovementsByCustodyAccount r;
             h.getMovements(CustodyAccountMovementOptions(), r);
         },
         [](CustodyAccountHandler& h) {
             MovementsByCustodyAccount r;
             // Only the currency is at fault: "CHFX" fills all four characters of its field and
             // leaves no room for the closing zero.
             h.getMovements(
                 CustodyAccountMovementOptions(TimeIntervall(), NUMBER, "", "", "CHFX",
                                               CustodyAccountStatementOptions::SELECTION_0),
                 r);
         },
         reply(movements), 75000},
        {"getValuation", VALUATION,
         [](CustodyAccountHandler& h) {
             // A market report refuses valuation(1) with 75006, just as it refuses valuation(2) in
             // the test above.
             MarketValuationReport r;
             h.getValuation(ValuationReportOptions(), r);
         },
         [longClearing](CustodyAccountHandler& h) {
             MarketValuationReport r;
             h.getValuation(
                 ValuationReportOptions(longClearing, "", ValuationReportOptions::MARKET), r);
         },
         reply(valuation(1)), 75006},
    };
}

// An answer that raises E on the server side with the given code. The two texts are the same for
// each type, so a row can tell by them whether the server's own words came through.
template <class E> Gateway::Answer serverError(std::int32_t code) {
    return Gateway::userException(E::_static_rep_id(), [code](QEL_Codec& c) {
        E e;
        e.errorCode = code;
        e.errorText = CORBA_string_dup("Depot gesperrt");
        e.errorDetail = CORBA_string_dup("custody locked 0815");
        e._put(c);
    });
}

// Five methods times five rows give 25 failing calls. Within each method the rows come first, then
// the bad reply, then the oversized options, and at the end one good call on the same handler.
TEST_F(CustodyHandlerTest, EveryMethodMapsEveryFailureByTheCustodyCatchList) {
    // Stops before the line number, so that edits to the handler do not break the test. Comparing
    // rfind(position, 0) with 0 asks whether a text starts with it.
    const std::string position = "File: srgapis/handlers/CustodyAccountHandler.cpp line: ";
    // Built with the same 2 and 1 as the answer in the communication failure row, so the expected
    // text comes from the exception class and is not copied here.
    const std::string commDescription = CORBA_COMM_FAILURE(2, 1).text();
    // positionInside tells what the internal message holds: the handler's source position when
    // true, the server's detail text when false.
    struct Row {
        const char* what;
        Gateway::Answer answer;
        int code;
        std::string message;
        bool positionInside;
        int errorClass;
    };
    // For the two exceptions the server declares, its own code and text go through, as 75500 and
    // 12 show. The other rows get a code of the client, and for the payment exception the server's
    // code 1 and its texts are lost.
    const Row rows[] = {
        {"service exception",
         serverError<CustodyAccountService_CustodyAccountServiceException>(75500), 75500,
         "Depot gesperrt", false, 4},
        {"technical exception", serverError<Global_TechnicalException>(12), 12, "Depot gesperrt",
         false, 4},
        {"refused session", Gateway::systemException("IDL:omg.org/CORBA/NO_PERMISSION:1.0", 8, 1),
         79996, "Timeout! Login again first!", true, 4},
        {"communication failure",
         Gateway::systemException("IDL:omg.org/CORBA/COMM_FAILURE:1.0", 2, 1), 79999,
         commDescription, true, 3},
        {"user exception the stub does not know",
         serverError<PaymentService_PaymentServiceException>(1), 79998, "Unknown qel-exception",
         true, 0},
    };
    for (const Method& method : methods()) {
        // The checks sit in nested loops, so a failure would not tell which method and row it
        // belongs to without these traces.
        SCOPED_TRACE(method.name);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            // Replaces the answer of the row before, so each call meets exactly one kind of
            // failure.
            gateway.answer(method.operation, row.answer);
            SaragonException e = saragonFailure([&] { method.call(*handler); });
            EXPECT_EQ(e.getErrorCode(), row.code);
            EXPECT_EQ(e.getMessage(), row.message);
            if (row.positionInside)
                EXPECT_EQ(e.getInternalMessage().rfind(position, 0), 0u) << e.getInternalMessage();
            else
                EXPECT_EQ(e.getInternalMessage(), "custody locked 0815");
            // The same in all rows: even for the system exceptions, sent with 8 and 2, the minor
            // number is not passed on.
            EXPECT_EQ(e.getMinor(), 0xFFFFFFFFu);
            EXPECT_EQ(e.getID(), "");
            EXPECT_EQ(e.getMessageKey(), "");
            EXPECT_EQ(e.getErrorClass(), row.errorClass);
        }
        // A SaragonException of the filling passes unchanged.
        if (method.badCode) {
            // A code from the filling, and no mention of the handler in the internal message, show
            // that the catch list does not wrap such an exception again.
            gateway.answer(method.operation, method.badReply);
            SaragonException e = saragonFailure([&] { method.call(*handler); });
            EXPECT_EQ(e.getErrorCode(), method.badCode);
            EXPECT_EQ(e.getInternalMessage().find("CustodyAccountHandler"), std::string::npos);
        }
        // Options that do not fit: nothing is sent, and the last clause answers.
        if (method.oversized) {
            // The rows above have already sent requests for this operation, so the check compares
            // the count before and after instead of expecting zero.
            const std::size_t before = sent(method.operation).size();
            SaragonException e = saragonFailure([&] { method.oversized(*handler); });
            EXPECT_EQ(e.getMessage(), "Unknown exception");
            // This method answers in its own way: code 70000, class 4 and the source position in
            // the message key. The others give 79997 and class 5, with the position in the
            // internal message.
            if (std::string(method.name) == "getHoldingsBySecurity") {
                EXPECT_EQ(e.getErrorCode(), 70000);
                EXPECT_EQ(e.getMessageKey().rfind(position, 0), 0u) << e.getMessageKey();
                EXPECT_EQ(e.getInternalMessage(), "");
                EXPECT_EQ(e.getErrorClass(), 4);
            } else {
                EXPECT_EQ(e.getErrorCode(), 79997);
                EXPECT_EQ(e.getInternalMessage().rfind(position, 0), 0u);
                EXPECT_EQ(e.getMessageKey(), "");
                EXPECT_EQ(e.getErrorClass(), 5);
            }
            EXPECT_EQ(e.getMinor(), 0xFFFFFFFFu);
            EXPECT_EQ(e.getID(), "");
            EXPECT_EQ(sent(method.operation).size(), before);
        }
    }
    // The handler serves the next call.
    CustodyAccountService_CustodyAccountDetailList accounts;
    accounts.length(1);
    accounts[0] = detail("12345678", "Depot Anna", 1);
    // The last answer set for this operation was the unknown user exception, so a good one has to
    // replace it first.
    gateway.answer(ACCOUNTS, reply(accounts));
    CustodyAccountDetailList list;
    handler->getCustodyAccountList(list);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(CustodyHandlerTest, CopiesOfTheHandlerHoldTheirOwnReference) {
    CustodyAccountService_CustodyAccountDetailList accounts;
    accounts.length(1);
    accounts[0] = detail("12345678", "Depot Anna", 1);
    gateway.answer(ACCOUNTS, reply(accounts));
    CustodyAccountDetailList list;
    {
        CustodyAccountHandler copy(*handler);
        // Starts from a null pointer, so the assignment below also covers a target that was not
        // made from a working handler.
        CustodyAccountHandler assigned(nullptr);
        assigned = copy;
        // Assigning a handler to itself must not give up the reference it is about to take over.
        assigned = assigned;
        copy.getCustodyAccountList(list);
    }
    // The original still works after both copies are gone.
    handler->getCustodyAccountList(list);
    EXPECT_EQ(list.size(), 1u);
    // One request from copy and one from the original; assigned is never called and sends none.
    EXPECT_EQ(sent(ACCOUNTS).size(), 2u);
}

// Uses no handler fixture, because the handlers have to come from a ServerApi that has logged in.
// A caller may keep the pointers it got: a second login must neither replace the handlers nor
// leave them tied to the old session.
TEST(CustodyAndQuotesSession, LoginHandsOutBothHandlersAndAnotherLoginKeepsThemWorking) {
    // Declared first, so it is destroyed last and the log folder outlives both the gateway and the
    // api.
    srgtest::ApiLogFolder log(nullptr);
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway(pki.path("server.pem"), pki.path("server.key"));
    srgcli_test::answerEntryAndLogin(gateway);
    // Gives a logout request an answer too, should one be sent when the session changes or ends.
    gateway.answer("logout!eb0dce7b12a436d1100", Gateway::result(nullptr));
    CustodyAccountService_CustodyAccountDetailList accounts;
    accounts.length(1);
    accounts[0] = detail("12345678", "Depot Anna", 1);
    gateway.answer(ACCOUNTS, reply(accounts));
    gateway.answer(QUOTES, quotesServer(3));

    // A writable array, because the argument list takes char* and a string literal would not
    // convert. The closing nullptr is not counted in argc.
    char program[] = "srgapis_tests";
    char* arguments[] = {program, nullptr};
    int argc = 1;
    // Declared after the gateway, so the api is destroyed while the gateway can still answer.
    ServerApi api(argc, arguments, SessionHandler::GATEWAY);
    // Address and trust both have to be set before doLogin, which is the first call here that
    // needs the gateway.
    api.setNewServerAddress(gateway.url("localhost"));
    srgcli_test::trustTestGateway(pki);
    api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0);
    CustodyAccountHandler* custody = api.getCustodyAccountHandler();
    QuotesHandler* quotes = api.getQuotesHandler();
    // Fatal checks, since both pointers are dereferenced further down.
    ASSERT_NE(custody, nullptr);
    ASSERT_NE(quotes, nullptr);
    api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0);
    // The handlers handed out before serve the new session.
    EXPECT_EQ(api.getCustodyAccountHandler(), custody);
    EXPECT_EQ(api.getQuotesHandler(), quotes);
    CustodyAccountDetailList list;
    // Called through the pointer from before the second login; the one entry of the gateway's
    // reply shows that it still gets through.
    custody->getCustodyAccountList(list);
    EXPECT_EQ(list.size(), 1u);
    QuotesSearchOptions options;
    SecurityInfoList found;
    quotes->getSecurityInfoList(options, found);
    // The three entries come from quotesServer(3), so the quotes handler also reaches the gateway
    // in the new session.
    EXPECT_EQ(found.size(), 3u);
}

} // namespace
