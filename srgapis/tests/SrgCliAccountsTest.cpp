// srgcli's balances and statement commands end to end against the fake TLS gateway.

#include "HandlerTestSupport.h"

#include "SaragonCalendar.h"
#include "SrgCliSupport.h"
#include "TestPki.h"

#include <cstdlib>

namespace {

using namespace handlertest;

// The same string registers the gateway's answer and picks the recorded requests in sent(), so
// answers and checks cannot drift apart in spelling.
const char BALANCES[] = "getBalanceOverview_1_1!ad61cb6f12622220c40";
const char STATEMENT[] = "getAccountStatementList!f24dbe01121a505f520";

// Builds one statement row with a fixed date pair. The balance gets a value and a ready-made text
// that disagree on purpose of the check below: for -320.4 the value is 9679.60 but the text says
// 10'000.00, and the expected output shows the text. The amount is given no text and is expected
// as CHF -320.40.
AccountService_StatementItem booking(const char* text, double value, std::size_t details) {
    AccountService_StatementItem s;
    s.balance = monetary(10000 + value, "CHF", "10'000.00");
    s.bookingDate = {3, 12, 2026};
    s.valueDate = {4, 12, 2026};
    s.amount = monetary(value);
    s.texts.standardText = CORBA_string_dup(text);
    s.texts.text1 = CORBA_string_dup("Muster AG");
    // An empty second text must leave no trace: the expected row ends right after Muster AG.
    s.texts.text2 = CORBA_string_dup("");
    fill(s.transactionNr, "T1");
    // The sequence has to be sized before its elements are written. With details 0 the loop does
    // not run and the row prints without a detail line.
    s.details.length(static_cast<std::uint32_t>(details));
    for (std::uint32_t i = 0; i < details; ++i) {
        s.details[i].text = CORBA_string_dup("Rechnung 77");
        s.details[i].amount = monetary(value);
    }
    return s;
}

class SrgCliAccounts : public srgcli_test::GatewayCliTest {
protected:
    // The period and the option of a statement request.
    std::string statementRequest(const Gateway::Request& request) {
        // The request body carries no field names, so the arguments must be read in exactly the
        // order the client wrote them. low and high are decoded only to move the codec on to the
        // option behind them.
        Global_AccountNr account;
        Global_DateInterval period;
        Global_Monetary low, high;
        // Starts at 9, a value no test expects, so an option that was not read cannot pass for the
        // expected 0 or 1.
        std::uint32_t option = 9;
        Gateway::readArguments(request, [&](QEL_Codec& c) {
            account._get(c);
            period._get(c);
            low._get(c);
            high._get(c);
            c.get_ulong(&option, 1);
        });
        char text[96];
        // Days and months are printed without leading zeros, for example "762-111111
        // 1.11.2026-30.11.2026 option 0", and the expected strings must be written the same way.
        std::snprintf(text, sizeof text, "%s-%s %d.%d.%d-%d.%d.%d option %u", account.clearingNr,
                      account.masterAccNr, period.from.day, period.from.month, period.from.year,
                      period.to.day, period.to.month, period.to.year, option);
        return text;
    }
};

TEST_F(SrgCliAccounts, BalancesAndStatementsOfOneSession) {
    // The result is written as three values in a row: the account list, the totals per currency
    // and the grand total. The client reads them back in that order, so moving one _put breaks the
    // decoding of what follows.
    gateway.answer(BALANCES, Gateway::result([](QEL_Codec& c) {
                       AccountService_BalanceOverview_1_1 items;
                       items.length(2);
                       const char* masters[] = {"111111", "222222"};
                       for (std::uint32_t i = 0; i < 2; ++i) {
                           items[i].accountNr = accountNr(
                               "762", masters[i], (std::string("762-") + masters[i]).c_str());
                           items[i].accountHolder = CORBA_string_dup("Anna Muster");
                           items[i].currentBalance = monetary(i ? 80 : 5000, i ? "EUR" : "CHF");
                           items[i].valueDateBalance = monetary(i ? 70 : 4900, i ? "EUR" : "CHF");
                       }
                       items._put(c);
                       AccountService_TotalsPerCurrency totals;
                       totals.length(2);
                       totals[0].currentBalance = monetary(5000);
                       totals[0].valueDateBalance = monetary(4900);
                       totals[1].currentBalance = monetary(80, "EUR");
                       totals[1].valueDateBalance = monetary(70, "EUR");
                       totals._put(c);
                       // Only this amount has its own text here, which is why the total is
                       // expected with the apostrophe, 5'076.40, while the account lines read
                       // 5000.00.
                       monetary(5076.4, "CHF", "5'076.40")._put(c);
                   }));
    // One answer serves both statement commands, whatever account or period they ask for. The
    // output therefore repeats the same bookings, and the difference between the two commands is
    // checked on the requests instead.
    gateway.answer(STATEMENT, Gateway::result([](QEL_Codec& c) {
                       AccountService_Statement s;
                       s.length(2);
                       s[0] = booking("Zahlung", -320.4, 1);
                       s[1] = booking("Gutschrift", 99, 0);
                       s._put(c);
                   }));
    std::string out, err;
    // All commands run in one process and share one login. The second statement has no dates: the
    // word after its account is logout, which must be taken as the next command and not as FROM.
    int status = srgcli_test::runCommand(
        dir,
        options + "login balances statement 762-111111 2026-11-01 2026-11-30 "
                  "statement 762-222222 logout",
        out, err);
    EXPECT_EQ(status, 0) << err;
    // A detail line begins with an empty column. Only Zahlung was built with a detail, so it has
    // one such line and Gutschrift has none, and the count of 2 leaves detail lines out.
    const std::string bookings = "03.12.2026\t04.12.2026\tCHF -320.40\tCHF 10'000.00\tZahlung\t"
                                 "Muster AG\n"
                                 "\tRechnung 77\tCHF -320.40\n"
                                 "03.12.2026\t04.12.2026\tCHF 99.00\tCHF 10'000.00\tGutschrift\t"
                                 "Muster AG\n"
                                 "2 booking(s)\n";
    // The login line's 1 account is independent of the two accounts in the balances answer, as
    // login runs before balances is asked for.
    EXPECT_EQ(out, "Logged in: Anna Muster, 1 account(s)\n"
                   "762-111111\tAnna Muster\tCHF 5000.00\tCHF 4900.00\n"
                   "762-222222\tAnna Muster\tEUR 80.00\tEUR 70.00\n"
                   "2 account(s)\n"
                   "Total CHF\tCHF 5000.00\tCHF 4900.00\n"
                   "Total EUR\tEUR 80.00\tEUR 70.00\n"
                   "Total in CHF: CHF 5'076.40\n" +
                       bookings + bookings + "Logged out\n");
    std::vector<Gateway::Request> statements = sent(STATEMENT);
    // Stops the test here on a wrong count, since the lines below index both elements.
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statementRequest(statements[0]), "762-111111 1.11.2026-30.11.2026 option 0");
    // Without dates: the last movements, up to today.
    const SaragonCalendar today;
    char expected[64];
    // Without dates both ends of the period are today and the option is 1. With dates, as in the
    // first request, the option is 0.
    std::snprintf(expected, sizeof expected, "762-222222 %u.%u.%u-%u.%u.%u option 1",
                  today.getDay(), today.getMonth(), today.getYear(), today.getDay(),
                  today.getMonth(), today.getYear());
    EXPECT_EQ(statementRequest(statements[1]), expected);
}

// Each row is a fresh process, so each needs its own login. Exit code 2 stands for arguments the
// program rejects itself, 1 for a command that was well formed but refused.
TEST_F(SrgCliAccounts, BadArgumentsSendNothingAndRefusalsAreTold) {
    struct Row {
        const char* arguments;
        int exitCode;
        const char* errorStart;
    };
    // The date rows cover a well-formed day that does not exist (30 February), a missing TO and a
    // TO in the wrong notation. 7621 fails because it has no dash between clearing and number, and
    // the last row leaves out the login.
    const Row rows[] = {
        {"login statement 762-1 2026-02-30 2026-03-01", 2,
         "srgcli: statement needs FROM and TO as dates YYYY-MM-DD\n"},
        {"login statement 762-1 2026-02-01", 2,
         "srgcli: statement needs FROM and TO as dates YYYY-MM-DD\n"},
        {"login statement 762-1 2026-02-01 01.03.2026", 2,
         "srgcli: statement needs FROM and TO as dates YYYY-MM-DD\n"},
        {"login statement", 2, "srgcli: statement needs an account\n"},
        {"login statement 7621 logout", 2, "srgcli: account 7621 is not CLEARING-NUMBER\n"},
        {"balances", 1, "srgcli: login first!(accountHandler==NULL) (70013, not completed)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        std::string out, err;
        int status = srgcli_test::runCommand(dir, options + row.arguments, out, err);
        // The exit code has a meaning only if the process ended by itself rather than by a signal,
        // so this is checked first.
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), row.exitCode);
        // rfind with position 0 tests for a prefix: whatever the program prints after the message
        // is accepted.
        EXPECT_EQ(err.rfind(row.errorStart, 0), 0u) << err;
    }
    // Has to come before the run below, which does send a statement request. Up to here arguments
    // were rejected, or the login was missing, before anything was asked of the gateway.
    EXPECT_TRUE(sent(STATEMENT).empty());
    EXPECT_TRUE(sent(BALANCES).empty());

    // The refusal now comes from the server: the request is sent, and the exception's code 4711
    // must show up in the message with exit code 1.
    gateway.answer(STATEMENT, serverException<AccountService_AccountServiceException>(
                                  AccountService_AccountServiceException::_static_rep_id(), 4711));
    std::string out, err;
    int status = srgcli_test::runCommand(
        dir, options + "login statement 762-1 2024-02-29 2024-03-01", out, err);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(err, "srgcli: Dienst nicht verfuegbar (4711, completed)\n");
    // 29 February 2024 is a leap day, so unlike 2026-02-30 above it must pass the date check and
    // reach the gateway unchanged.
    EXPECT_EQ(statementRequest(sent(STATEMENT).back()), "762-1 29.2.2024-1.3.2024 option 0");
}

} // namespace
