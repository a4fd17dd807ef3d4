// srgcli end to end against the fake TLS gateway: login, accounts, logout.

#include "CORBA_String.h"
#include "CiIOR.h"
#include "FakeBankGateway.h"
#include "IopTypes.h"
#include "OrbSupport.h"
#include "QEL_Codec.h"
#include "SrgCliSupport.h"
#include "SrgTestSupport.h"
#include "TestPki.h"
#include "saragon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using Gateway = FakeBankGateway;

// Starts srgcli through the shell in a temporary folder and gathers its exit status, output, error
// output, API log and transport trace in one record. The test checks a full session, a refused
// login and a password given as an argument, in that order. The answers for the whole session must
// be registered before the first run; the refusal then takes the place of the login's answer. Log
// and trace are kept so that they can be searched for the secrets fed in.
struct CliRun {
    int status = -1;
    std::string out, err, log, trace;
};

// The shell changes into dir first, so relative names such as ca.pem, trace.log and secrets are
// found there. It also splits the arguments, which are passed unquoted. A file that was not
// written reads as an empty text, not as an error.
CliRun runCli(const srgtest::TempDir& dir, const std::string& arguments, const char* input) {
    srgtest::writeFile(dir.file("input"), input);
    std::string command = "cd '" + dir.path() + "' && SRGLOGLEVEL=7 '" SRG_CLI_PATH "' " +
                          arguments + " < input > out 2> err";
    CliRun run;
    run.status = std::system(command.c_str());
    run.out = srgtest::readFile(dir.file("out"));
    run.err = srgtest::readFile(dir.file("err"));
    run.log = srgtest::readFile(dir.file("SrgApi.log"));
    run.trace = srgtest::readFile(dir.file("trace.log"));
    return run;
}

} // namespace

TEST(SrgCli, LoginAccountsLogoutWithoutSecretsInLogOrTrace) {
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway(pki.path("server.pem"), pki.path("server.key"));
    srgcli_test::answerEntryAndLogin(gateway);
    gateway.answer("getAccountList_1_1!8a325a3b12a4faada80", Gateway::result([](QEL_Codec& c) {
                       AccountService_AccountList_1_1 list;
                       list.length(1);
                       AccountService_Account_1_1& a = list[0];
                       // Four octets are the three digits and their terminating zero; the currency
                       // code below is filled the same way.
                       std::memcpy(a.accountNr.clearingNr, "700\0", 4);
                       a.accountNr.formatted = CORBA_string_dup("700-123456-01");
                       a.accountHolder = CORBA_string_dup("Muster AG");
                       a.accountCategory = CORBA_string_dup("Kontokorrent");
                       std::memcpy(a.prevDayBalance.currency.code, "CHF\0", 4);
                       a.prevDayBalance.formatted = CORBA_string_dup("1'250.50");
                       a.prevDayBalance.amount.formatted = CORBA_string_dup("");
                       a.nextWorkingDay = {15, 12, 2026};
                       list._put(c);
                   }));
    gateway.answer("logout!eb0dce7b12a436d1100", Gateway::result(nullptr));

    srgtest::TempDir dir;
    srgtest::writeFile(dir.file("ca.pem"), pki.text("ca.pem"));
    std::string options =
        "--gateway " + gateway.url("localhost") + " --ca ca.pem --user anna --trace trace.log ";

    // Secrets from standard input.
    CliRun run = runCli(dir, options + "login accounts logout", "Geheim&77\n583920\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Logged in: Anna Muster, 1 account(s)\n"
                       "700-123456-01\tMuster AG\tKontokorrent\tCHF 1'250.50\n"
                       "1 account(s)\n"
                       "Logged out\n");
    std::vector<Gateway::Request> requests = gateway.requests();
    // Stops here on another count, since indexes 1 (login) and 3 (logout) are read below; 0 is the
    // entry lookup and 2 the account list.
    ASSERT_EQ(requests.size(), 4u);
    // The & in the password would end its field, so Geheim&77 has to arrive as Geheim%2677.
    EXPECT_EQ(requests[1].authorization,
              "qelwebuserid=anna&qelwebpasswd=Geheim%2677&onetime-pw=583920&client-type=quillora&"
              "qelweblang=DE&");
    EXPECT_EQ(requests[3].authorization, "qelwebmethod=logout&");
    // An empty log or trace would pass the search for secrets, so both must first show a known
    // line.
    EXPECT_NE(run.log.find("entering SessionHandler::doLogin"), std::string::npos);
    EXPECT_NE(run.trace.find("HttpTunnelMod::putdown"), std::string::npos) << "no trace written";
    // "Geheim" is the part of the password before the &, so it matches the plain and the escaped
    // form alike.
    for (const std::string* text : {&run.log, &run.trace, &run.out, &run.err})
        for (const char* secret : {"Geheim", "583920"})
            EXPECT_EQ(text->find(secret), std::string::npos) << secret;

    // Secrets from a file; a refused login ends with the gateway's message.
    gateway.answer("javaLogin!57d63a8112d114ad440",
                   Gateway::refusal("qelwebapperror=Wrong password&qelweberrorcode=12&"));
    // Password and code stand on a line each, as on standard input, which is left empty for this
    // run.
    srgtest::writeFile(dir.file("secrets"), "wrong\n111111\n");
    run = runCli(dir, options + "--secrets secrets login", "");
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err, "srgcli: Wrong password (12, not completed)\n");

    // No secrets on the command line: a password there is an unknown argument.
    run = runCli(dir, options + "--password x login", "");
    EXPECT_NE(run.status, 0);
}
