// srgcli's custody and quotes commands as their own process against the fake TLS gateway.

#include "CustodySupport.h"
#include "SrgCliSupport.h"
#include "SrgTestSupport.h"
#include "TestPki.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace custodytest;
using Gateway = FakeBankGateway;

// The value is captured by copy, so the answer stays valid after the caller's variable is gone and
// can be written again for each request.
template <class T> Gateway::Answer reply(T value) {
    return Gateway::result([value](QEL_Codec& c) { value._put(c); });
}

class SrgCliCustody : public srgcli_test::GatewayCliTest {};

// Follows one session through the account list, a positions request for each account and a paged
// search. The output is compared as a whole, so the order of accounts, positions and securities
// counts too.
TEST_F(SrgCliCustody, CustodyAccountsWithTheirPositionsThenQuotes) {
    CustodyAccountService_CustodyAccountDetailList accounts;
    accounts.length(2);
    accounts[0] = detail("12345678", "Depot Anna", 15234.5);
    accounts[1] = detail("87654321", "Vorsorge", 0);
    // With the formatted number emptied, the program must put it together from its parts. The line
    // is still expected to begin with 762-87654321-01.
    accounts[1].custodyAccount.custodyAccountNr.formatted = CORBA_string_dup("");
    gateway.answer(ACCOUNTS, reply(accounts));
    // Each account's own positions.
    gateway.answer(POSITIONS, Gateway::resultFor([](const Gateway::Request& r, QEL_Codec& c) {
                       // Decodes the account asked for, so that the answer depends on the request.
                       // If the client asked for the wrong account, positions would appear under
                       // the wrong line.
                       Global_CustodyAccountNr asked;
                       Gateway::readArguments(r, [&](QEL_Codec& in) { asked._get(in); });
                       CustodyAccountService_PositionsByCustodyAccount p;
                       p.custodyAccount = custodytest::account(asked.masterAccNr, "Depot");
                       p.advisor = CORBA_string_dup("");
                       p.valueOfPositions = monetary(0);
                       // The other account gets an empty position list, and its line must then
                       // stand alone in the output.
                       if (std::string(asked.masterAccNr) == "12345678") {
                           p.positions.length(2);
                           p.positions[0] = position("3886335", "Nestle N", 100, 10850);
                           p.positions[1] = position("1203204", "UBS N", 250, 4384.5);
                       }
                       p._put(c);
                   }));
    // 120 securities are more than one page of 100 holds, which forces the client to ask a second
    // time.
    gateway.answer(QUOTES, quotesServer(120));

    std::string out, err;
    int status =
        srgcli_test::runCommand(dir, options + "login custody quotes Nestle logout", out, err);
    EXPECT_EQ(status, 0) << err;
    std::string expected = "Logged in: Anna Muster, 1 account(s)\n"
                           "762-12345678-01\tDepot Anna\tCHF 15234.50\n"
                           "  3886335\tNestle N\tCHF holdings\tCHF market\n"
                           "  1203204\tUBS N\tCHF holdings\tCHF market\n"
                           "762-87654321-01\tVorsorge\tCHF 0.00\n"
                           "2 custody account(s)\n";
    // The numbers run from 100000 to 100119 without a gap or repeat, so a page joined at the wrong
    // index would show here.
    for (int i = 0; i < 120; ++i)
        expected += std::to_string(100000 + i) + "\t" + name(i) + "\tS" + std::to_string(i) + "\n";
    expected += "120 security(ies)\nLogged out\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(err, "");
    // Two pages were asked for, with the text searched for.
    std::vector<Gateway::Request> pages = sent(QUOTES);
    // The first page covers indexes 0 to 99, the second starts at 100 and brings the remaining 20.
    // The count is asserted because both elements are indexed next.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_STREQ(quotesRequest(pages[0]).criteria.text1.in(), "Nestle");
    EXPECT_EQ(quotesRequest(pages[1]).window.fromIndex, 100);
    EXPECT_EQ(sent(POSITIONS).size(), 2u);
}

TEST_F(SrgCliCustody, RefusalsAndMissingLoginEndWithTheMessage) {
    // The gateway's NO_PERMISSION is expected to reach the user as the request to log in again,
    // with code 79996 in place of the CORBA exception name.
    gateway.answer(ACCOUNTS, Gateway::systemException("IDL:omg.org/CORBA/NO_PERMISSION:1.0", 8, 1));
    std::string out, err;
    int status = srgcli_test::runCommand(dir, options + "login custody", out, err);
    EXPECT_NE(status, 0);
    EXPECT_EQ(err, "srgcli: Timeout! Login again first! (79996, not completed)\n");

    // A new process does not inherit the login of the run before. quotes is therefore refused
    // inside the program, and no request may arrive at the gateway.
    status = srgcli_test::runCommand(dir, options + "quotes Nestle", out, err);
    EXPECT_NE(status, 0);
    EXPECT_EQ(err, "srgcli: API not initialized (quotesHandler==NULL) (70012, not completed)\n");
    EXPECT_TRUE(sent(QUOTES).empty());

    status = srgcli_test::runCommand(dir, options + "login quotes", out, err);
    EXPECT_NE(status, 0);
    // Only the start of the message is compared, so text after the first line does not matter.
    EXPECT_EQ(err.rfind("srgcli: quotes needs 1 argument(s)\n", 0), 0u) << err;
}

} // namespace
