// srgcli's payment list end to end against the fake TLS gateway: one line per payment order.

#include "FakeBankGateway.h"
#include "PaymentSupport.h"
#include "QEL_Codec.h"
#include "SrgCliSupport.h"
#include "SrgTestSupport.h"
#include "TestPki.h"
#include "saragon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Gateway = FakeBankGateway;
using namespace paysupport;

// Runs srgcli as a child process against prepared gateway answers and compares its status, output
// and error text. Payments built with the API's own classes become CORBA structures, are altered
// there, and are encoded by the answer's callback. One gateway and one folder serve three runs in
// turn: a list, a refusal by exception, and a list without login. The refusal is registered under
// the list's own operation, so it has to follow the first run.
const char LIST[] = "getPaymentList!e7d86b5312ad40d1270";

PaymentHeader_Payment structureOf(const GeneralPayment& p) {
    PaymentHeader_Payment s;
    p.toCorbaStructure(s);
    return s;
}

} // namespace

TEST(SrgCliPayments, ListsOnePaymentALineAndTellsARefusal) {
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway(pki.path("server.pem"), pki.path("server.key"));
    srgcli_test::answerEntryAndLogin(gateway);
    gateway.answer("logout!eb0dce7b12a436d1100", Gateway::result(nullptr));

    Common c;
    std::vector<PaymentHeader_Payment> served = {
        structureOf(*full<ESRPaymentSingle>(c, RWCString("210000000003139471430009017"),
                                            RWCString("01-162-8"), SinglePayment::SINGLE_STATUS_1,
                                            0)),
        structureOf(ESRPaymentSingle()), // of a kind the API does not list
        structureOf(*full<SwissBankPaymentStanding>(
            c, RWCString("0235-123456.01"), c.message, RWCString("235"),
            StandingOrder::STANDING_STATUS_1, StandingOrder::PERIODICITY_2,
            SaragonCalendar(2027, 1, 5), SaragonCalendar(2027, 6, 5), 5)),
    };
    // Three entries go out, but the output below has two lines numbered 0 and 1 and a total of 2:
    // the emptied entry is skipped and uses up no number.
    served[1].data._set_empty(5);
    served[2].paymentKey.paymentId.id = CORBA_string_dup("P-000418");
    // Status 2 is printed as "signed"; the first payment keeps the status it was built with and
    // reads "partly signed".
    served[2].signInfo.signStatus = 2;
    // The callback holds its own copy of the entries, so it does not depend on when it is run.
    gateway.answer(LIST, Gateway::result([served](QEL_Codec& codec) {
                       PaymentHeader_PaymentList list;
                       // The length comes first, as a CORBA sequence may only be indexed below its
                       // length.
                       list.length(static_cast<std::uint32_t>(served.size()));
                       for (std::uint32_t i = 0; i < list.length(); ++i)
                           list[i] = served[i];
                       list._put(codec);
                   }));

    srgtest::TempDir dir;
    srgtest::writeFile(dir.file("ca.pem"), pki.text("ca.pem"));
    const std::string options =
        "--gateway " + gateway.url("localhost") + " --ca ca.pem --user anna ";
    std::string out, err;
    int status = srgcli_test::runCommand(dir, options + "login payments logout", out, err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(out, "Logged in: Anna Muster, 1 account(s)\n"
                   "0\tESR\tsingle\tP-000417\t18.12.2026\tCHF 1250.50\tpartly signed\tMuster AG\n"
                   "1\tbank\tstanding\tP-000418\t18.12.2026\tCHF 1250.50\tsigned\tMuster AG\n"
                   "2 payment(s)\n"
                   "Logged out\n");

    gateway.answer(
        LIST, Gateway::userException(
                  PaymentService_PaymentServiceException::_static_rep_id(), [](QEL_Codec& codec) {
                      PaymentService_PaymentServiceException e;
                      e.errorCode = 76400;
                      e.errorText = CORBA_string_dup("Zahlungen nicht verfuegbar");
                      e.errorDetail = CORBA_string_dup("");
                      e._put(codec);
                  }));
    status = srgcli_test::runCommand(dir, options + "login payments", out, err);
    EXPECT_NE(status, 0);
    // A user exception is the operation's own reply, so the message counts the call as completed.
    EXPECT_EQ(err, "srgcli: Zahlungen nicht verfuegbar (76400, completed)\n");

    // Without a login there is no payment handler.
    status = srgcli_test::runCommand(dir, options + "payments", out, err);
    EXPECT_NE(status, 0);
    // Each run is a new process, so the logins before leave no session to use.
    EXPECT_EQ(err, "srgcli: login first! (paymentOrderHandler==NULL) (70013, not completed)\n");
}
