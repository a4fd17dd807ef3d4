// The payment order handler against the fake gateway on loopback.

#include "ApiTestSupport.h"
#include "HandlerTestSupport.h"
#include "PaymentSupport.h"

#include "BcBaseMemory.h"
#include "CORBA_Exception.h"
#include "CORBA_OctetSeq.h"
#include "CORBA_String.h"
#include "CiCDR.h"
#include "FakeBankGateway.h"
#include "IOP_TaggedSeq.h"
#include "IoDataMsg.h"
#include "IopTypes.h"
#include "OrbSupport.h"
#include "PaymentOrderHandler.h"
#include "QEL_Codec.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace paysupport;
using Gateway = FakeBankGateway;

// The same names register the scripted answers with the gateway and look up the recorded requests
// through sent(), so they have to match exactly what the stub puts on the wire.
const char LIST[] = "getPaymentList!e7d86b5312ad40d1270";
const char VALIDATE[] = "validateNewPayment!f1856ebb126e8ade3b0";
// Used only to check that nothing went out under this name.
const char VALIDATE_CHANGED[] = "validateChangedPayment!8415ac10126e8ade3b0";
const char SUBMIT[] = "submitPayment!8e5137e912f87728de0";

// The in-arguments of a request, read with the library's codec after the request header.
template <class T> T argument(const Gateway::Request& r) {
    // The codec starts at the first byte of the GIOP message, not at the body, because CDR carries
    // no field tags and aligns values relative to the message start. Each header field therefore
    // has to be read in wire order, even though its value is thrown away.
    IoDataMsg msg(r.giop.data(), static_cast<std::uint32_t>(r.giop.size()),
                  BcBaseMemory::instance());
    CiCDR codec(&msg);
    GIOP_MessageHeader_1_x header;
    header._decode(codec);
    IOP_ServiceContextList contexts;
    contexts._get(codec);
    std::uint32_t id = 0;
    codec.get_ulong(&id, 1);
    // Four octets follow the request id. In GIOP 1.1 they are the response flag and three reserved
    // bytes; in GIOP 1.0 they are the flag and the padding before the length of the object key.
    // One read fits both.
    unsigned char flags[4] = {};
    codec.get_octet(flags, 4);
    CORBA_OctetSeq key;
    key._get(codec);
    // get_string hands over an allocated string; the manager releases it, so skipping the
    // operation name does not leak.
    CORBA_String_mgr_1_0 operation(codec.get_string(0));
    CORBA_OctetSeq principal;
    principal._get(codec);
    // Decodes only the first in-argument, as the type the caller names. T must be the type the
    // stub encoded, since nothing in the stream would reveal a mismatch.
    T value;
    value._get(codec);
    return value;
}

// The base fixture provides the gateway, the handler under test, the service stub, the trace log
// and sent(), which returns the requests recorded for an operation.
class PaymentHandlerTest : public handlertest::HandlerTest<PaymentOrderHandler> {
protected:
    // Compares whole lines, not fragments, so spacing counts: the entry line of getPaymentList is
    // matched with its two blanks after "entering".
    bool logged(const std::string& line) {
        std::vector<std::string> texts = log.texts();
        return std::find(texts.begin(), texts.end(), line) != texts.end();
    }

    // Scripts a PaymentServiceException with the given code and text and the fixed detail
    // "detail". The lambda copies the pointer and not the characters, so text must outlive the
    // answer; the callers pass string literals.
    static Gateway::Answer serviceError(std::int32_t code, const char* text) {
        return Gateway::userException(PaymentService_PaymentServiceException::_static_rep_id(),
                                      [=](QEL_Codec& c) {
                                          PaymentService_PaymentServiceException e;
                                          e.errorCode = code;
                                          // The string members free what they hold, so they are
                                          // given duplicates instead of the literals themselves.
                                          e.errorText = CORBA_string_dup(text);
                                          e.errorDetail = CORBA_string_dup("detail");
                                          e._put(c);
                                      });
    }
};

using handlertest::saragonFailure;

// Gives the wire form of a payment through the payment's own conversion, so the served data
// follows the same mapping as data the handler sends.
PaymentHeader_Payment structureOf(const GeneralPayment& p) {
    PaymentHeader_Payment s;
    p.toCorbaStructure(s);
    return s;
}

TEST_F(PaymentHandlerTest, PaymentListSkipsKindFiveAndStopsAtAnUnknownCategory) {
    Common c;
    // Three entries are served but two are expected back: the middle one is turned into kind 5
    // below, and the third shows that reading goes on after the skipped entry.
    std::vector<PaymentHeader_Payment> served = {
        structureOf(*full<ESRPaymentStanding>(
            c, RWCString("210000000003139471430009017"), RWCString("01-162-8"),
            StandingOrder::STANDING_STATUS_0, StandingOrder::PERIODICITY_2,
            SaragonCalendar(2027, 1, 5), SaragonCalendar(2027, 6, 5), 5)),
        structureOf(ESRPaymentSingle()),
        structureOf(*full<SwissBankPaymentSingle>(c, RWCString("0235-123456.01"), c.message,
                                                  RWCString("235"), SinglePayment::SINGLE_STATUS_1,
                                                  1)),
    };
    // Sets the union's discriminator to 5 without giving it a member, a kind the handler passes
    // over without an error.
    served[1].data._set_empty(5);
    // served is captured by reference, so changing an entry later changes the next answer without
    // registering it again. The vector has to stay alive as long as the gateway may answer.
    gateway.answer(LIST, Gateway::result([&served](QEL_Codec& codec) {
                       PaymentHeader_PaymentList list;
                       list.length(static_cast<std::uint32_t>(served.size()));
                       for (std::size_t i = 0; i < served.size(); ++i)
                           list[static_cast<std::uint32_t>(i)] = served[i];
                       list._put(codec);
                   }));

    PaymentOrderList list;
    // The list starts with an entry of its own. A size of 2 after the call, not 3, shows that the
    // fetched payments replace the old content.
    list.addPaymentOrder(PTTPaymentSingle());
    handler->getPaymentList(PaymentListOptions(), list);
    ASSERT_EQ(list.size(), 2u);
    // The list returns a pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<GeneralPayment> first(list.firstPaymentOrder());
    std::unique_ptr<GeneralPayment> last(list.lastPaymentOrder());
    ASSERT_NE(dynamic_cast<ESRPaymentStanding*>(first.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ESRPaymentStanding&>(*first).getReferenceNr(),
              "210000000003139471430009017");
    EXPECT_EQ(dynamic_cast<ESRPaymentStanding&>(*first).getExecutionDay(), 5);
    ASSERT_NE(dynamic_cast<SwissBankPaymentSingle*>(last.get()), nullptr);
    EXPECT_EQ(text(last->getTransferredAmount()), "1250.5 CHF");
    EXPECT_EQ(last->getPaymentKey().getPaymentID(), "P-000417");

    // The default selection went out: type 0, salary 2, signature 2.
    auto selection = argument<PaymentService_PaymentSelection>(sent(LIST).back());
    EXPECT_EQ(selection.paymentTypeSelection, 0u);
    EXPECT_EQ(selection.salarySelection, 2u);
    EXPECT_EQ(selection.signatureSelection, 2u);
    for (const char* line :
         {"entering  PaymentOrderHandler::getPaymentList", "call to server:getPaymentList",
          "call to server:getPaymentList successful", "entering PaymentOrderList::setData",
          "leaving PaymentOrderList::setData", "leaving PaymentOrderHandler::getPaymentList"})
        EXPECT_TRUE(logged(line)) << line;

    // Category 2 of a known kind: 76003 reaches the caller, the list keeps what came before.
    served[1] = structureOf(AccountTransferPaymentSingle());
    // Entry 0 is converted first and stays, entry 1 raises the error, and entry 2 is not reached.
    // That leaves a size of 1, with the two payments of the first call gone.
    served[1].category._set_empty(2);
    log.clear();
    SaragonException e =
        saragonFailure([&] { handler->getPaymentList(PaymentListOptions(), list); });
    EXPECT_EQ(e.getErrorCode(), 76003);
    EXPECT_EQ(e.getMessage(), "Unknown payment order type encountered.");
    EXPECT_EQ(list.size(), 1u);
    // The exception leaves the method before its closing trace line, so a missing "leaving" line
    // marks a failed call.
    EXPECT_FALSE(logged("leaving PaymentOrderHandler::getPaymentList"));

    // A bad selection is refused before anything is sent.
    const std::size_t before = sent(LIST).size();
    // Without clearing, the "call to server" line from the earlier calls would still be in the log
    // and the negative check below would fail.
    log.clear();
    e = saragonFailure([&] {
        handler->getPaymentList(
            PaymentListOptions(static_cast<PaymentListOptions::SalarySelection>(3),
                               PaymentListOptions::SIGNATURE_0, PaymentListOptions::PAYMENT_TYPE_1),
            list);
    });
    EXPECT_EQ(e.getErrorCode(), 76001);
    EXPECT_EQ(sent(LIST).size(), before);
    // The entry line is traced before the selection is checked, so it appears even for a refused
    // call.
    EXPECT_TRUE(logged("entering  PaymentOrderHandler::getPaymentList"));
    EXPECT_FALSE(logged("call to server:getPaymentList"));
}

TEST_F(PaymentHandlerTest, ValidationSendsThePaymentAndReadsBackTheServersVersionAndErrors) {
    Common c;
    std::unique_ptr<GeneralPayment> original = full<PTTPaymentSingle>(
        c, RWCString("CH9300762011623852957"), c.message, RWCString("80-2-2"), RWCString("9000"),
        SinglePayment::SINGLE_STATUS_1, 0);
    // The server answers with its own version of the payment: a key and a booking text.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> errors = {{3, 7}, {17, 0}};
    // The answer is built when the request arrives and starts from a copy of the payment just
    // received. Fields the server leaves alone, such as clearing number 9000, thus make the full
    // trip out and back. Both errors and the fixture are captured by reference.
    auto answer = Gateway::result([&](QEL_Codec& codec) {
        PaymentHeader_Payment returned = argument<PaymentHeader_Payment>(sent(VALIDATE).back());
        returned.paymentKey.paymentId.id = CORBA_string_dup("SRV-1");
        returned.bookingText = CORBA_string_dup("checked by bank");
        returned._put(codec);
        PaymentService_PaymentErrList list;
        list.length(static_cast<std::uint32_t>(errors.size()));
        for (std::uint32_t i = 0; i < list.length(); ++i) {
            list[i].errorField = errors[i].first;
            list[i].errorType = errors[i].second;
            list[i].errorMessage = CORBA_string_dup(("error " + std::to_string(i)).c_str());
        }
        // The error list must follow the payment in the body, because the stub decodes the results
        // in this order.
        list._put(codec);
    });
    gateway.answer(VALIDATE, answer);

    PaymentErrorList found;
    GeneralPayment& payment = *original;
    EXPECT_EQ(payment.getPaymentState(), GeneralPayment::NOT_VALIDATED);
    handler->validateNewPayment(payment, found);
    // The state becomes VALIDATED although two errors came back: it says that the server has
    // checked the payment, not that the payment is correct.
    EXPECT_EQ(payment.getPaymentState(), GeneralPayment::VALIDATED);
    EXPECT_EQ(payment.getPaymentKey().getPaymentID(), "SRV-1");
    EXPECT_EQ(payment.getBookingText(), "checked by bank");
    EXPECT_EQ(dynamic_cast<PTTPayment&>(payment).getClearingNr(), "9000");
    ASSERT_EQ(found.size(), 2u);
    // The pairs keep their order and meaning: {3, 7} becomes field 3 with type 7, and the second
    // entry carries "error 1" because the messages count from 0.
    EXPECT_EQ(found.paymentErrorAt(0).getErrorField(), 3);
    EXPECT_EQ(found.paymentErrorAt(0).getPaymentErrorType(), 7);
    EXPECT_EQ(found.paymentErrorAt(1).getErrorMessage(), "error 1");
    // What went out is the payment as the caller built it.
    auto request = argument<PaymentHeader_Payment>(sent(VALIDATE).back());
    // The post payment travels as data kind 1, and its single, non-standing form as category 0.
    EXPECT_EQ(request.data.discriminator, 1u);
    EXPECT_EQ(request.category.discriminator, 0u);
    EXPECT_STREQ(request.paymentKey.paymentId.id.in(), "P-000417");
    EXPECT_STREQ(request.bookingText.in(), "Miete Dezember");
    EXPECT_STREQ(request.data.ptt().postAccountNr.in(), "80-2-2");
    for (const char* line :
         {"entering PaymentOrderHandler::validateNewPayment", "server call: ValidateNewPayment",
          "server call: ValidateNewPayment successful",
          "leaving PaymentOrderHandler::validateNewPayment"})
        EXPECT_TRUE(logged(line)) << line;

    // A changed payment goes to the same operation, without trace lines; a correct payment
    // empties the error list.
    errors.clear();
    // The error vector has just been emptied, and the registered answer reads it by reference, so
    // the next reply carries an empty list. Clearing the log limits the trace check below to the
    // second call.
    log.clear();
    ESRPaymentStanding changed;
    handler->validateChangedPayment(changed, found);
    EXPECT_EQ(found.size(), 0u);
    EXPECT_EQ(changed.getPaymentState(), GeneralPayment::VALIDATED);
    // Two requests under the one name: the new payment and the changed one.
    EXPECT_EQ(sent(VALIDATE).size(), 2u);
    EXPECT_EQ(sent(VALIDATE_CHANGED).size(), 0u);
    // Searches for the class name anywhere in a line, so a trace line of the handler with any
    // wording would be caught.
    for (const std::string& line : log.texts())
        EXPECT_EQ(line.find("PaymentOrderHandler"), std::string::npos) << line;

    // A refusal keeps the server's code and texts; the payment keeps its state.
    gateway.answer(VALIDATE, serviceError(76500, "Zahlung abgelehnt"));
    ESRPaymentSingle refused;
    SaragonException e = saragonFailure([&] { handler->validateNewPayment(refused, found); });
    EXPECT_EQ(e.getErrorCode(), 76500);
    EXPECT_EQ(e.getMessage(), "Zahlung abgelehnt");
    EXPECT_EQ(e.getInternalMessage(), "detail");
    EXPECT_EQ(e.getMinor(), 0xFFFFFFFEu);
    EXPECT_EQ(e.getID(), PaymentService_PaymentServiceException::_static_rep_id());
    // The refused payment is not overwritten by a failed call; its state changes only when an
    // answer has been read back.
    EXPECT_EQ(refused.getPaymentState(), GeneralPayment::NOT_VALIDATED);

    // A conversion fault is raised before anything is sent.
    const std::size_t before = sent(VALIDATE).size();
    // This sign status has no counterpart the conversion accepts, so building the request fails
    // with 76008 and the request count stays as it was.
    refused.setSignStatus(USER_ENTERED);
    e = saragonFailure([&] { handler->validateChangedPayment(refused, found); });
    EXPECT_EQ(e.getErrorCode(), 76008);
    EXPECT_EQ(sent(VALIDATE).size(), before);
}

TEST_F(PaymentHandlerTest, SubmitFillsTheCallersDataAndATimedOutLoginIsTold) {
    // Selects the shape of the scripted answer. The lambda reads it by reference at each call, so
    // setting it to 2 later switches the reply from account transfer data to general data.
    std::uint32_t kind = 4;
    gateway.answer(SUBMIT, Gateway::result([&kind](QEL_Codec& codec) {
                       PaymentHeader_SubmitData data;
                       if (kind == 4) {
                           PaymentHeader_AccTransferSubmitData a;
                           a.paymentId.id = CORBA_string_dup("AT-77");
                           a.signatureStatus = 1;
                           // Day, month, year and then hour, minute, second; the caller's object
                           // shows it as 2026-12-29 9:15:0.
                           a.executionDate.date = {29, 12, 2026};
                           a.executionDate.time = {9, 15, 0};
                           data.accTransfer(a);
                       } else {
                           PaymentHeader_GeneralSubmitData g;
                           g.paymentId.id = CORBA_string_dup("GEN-1");
                           g.signatureStatus = 2;
                           data.general(g);
                           // Storing the general data selects a discriminator of its own, so the
                           // wanted kind is written afterwards; the other order would lose it.
                           data.discriminator = kind;
                       }
                       data._put(codec);
                   }));
    AccountTransferSubmitData transfer;
    handler->submitPayment(transfer);
    EXPECT_EQ(transfer.getPaymentID(), "AT-77");
    // Wire status 1 arrives as PARTIALLY_SIGNED, and 2, checked further down, as FULLY_SIGNED.
    EXPECT_EQ(transfer.getSignatureStatus(), PARTIALLY_SIGNED);
    EXPECT_EQ(text(transfer.getExecutionDate(), true), "2026-12-29 9:15:0");
    // The request carries no argument.
    const Gateway::Request request = sent(SUBMIT).back();
    // The body would begin where the message ends, so nothing follows the request header.
    EXPECT_EQ(request.bodyOffset, request.giop.size());

    kind = 2;
    SaragonException e = saragonFailure([&] { handler->submitPayment(transfer); });
    EXPECT_EQ(e.getErrorCode(), 76017);
    // An answer of the wrong kind is refused before the caller's object is touched, so the id from
    // the first submit is still there. The same answer suits NormalSubmitData below.
    EXPECT_EQ(transfer.getPaymentID(), "AT-77");
    NormalSubmitData normal;
    handler->submitPayment(normal);
    EXPECT_EQ(normal.getPaymentID(), "GEN-1");
    EXPECT_EQ(normal.getSignatureStatus(), FULLY_SIGNED);

    // Every method tells a login the server no longer accepts the same way.
    for (const char* op : {LIST, VALIDATE, SUBMIT})
        gateway.answer(op, Gateway::systemException("IDL:omg.org/CORBA/NO_PERMISSION:1.0", 0, 1));
    PaymentOrderList list;
    PaymentErrorList errors;
    ESRPaymentSingle payment;
    // Four methods but three operation names, since both validation methods send VALIDATE.
    const std::function<void()> calls[] = {
        [&] { handler->getPaymentList(PaymentListOptions(), list); },
        [&] { handler->validateNewPayment(payment, errors); },
        [&] { handler->validateChangedPayment(payment, errors); },
        [&] { handler->submitPayment(normal); },
    };
    for (const auto& call : calls) {
        e = saragonFailure(call);
        EXPECT_EQ(e.getErrorCode(), 79996);
        EXPECT_EQ(e.getMessage(), "Timeout! Login again first!");
    }
}

// What each kind of server failure becomes, the same for every method.
TEST_F(PaymentHandlerTest, ServerFailuresBecomeTheCatchListsCodes) {
    // One scripted failure and the code, minor and id the caller must see; what only labels the
    // trace of a failing row.
    struct Row {
        const char* what;
        Gateway::Answer answer;
        int code;
        std::uint32_t minor;
        std::string id;
    };
    // A service or technical exception keeps the server's own code, and the minor tells them
    // apart. An exception the operation does not declare arrives as UnknownUserException with
    // 79998. A system exception becomes 79999 and keeps its own minor, 7 here, and its id.
    const Row rows[] = {
        {"service exception", serviceError(76321, "Limite ueberschritten"), 76321, 0xFFFFFFFEu,
         PaymentService_PaymentServiceException::_static_rep_id()},
        {"technical exception",
         Gateway::userException(Global_TechnicalException::_static_rep_id(),
                                [](QEL_Codec& c) {
                                    Global_TechnicalException e;
                                    e.errorCode = 99;
                                    e.errorText = CORBA_string_dup("Wartung");
                                    e.errorDetail = CORBA_string_dup("");
                                    e._put(c);
                                }),
         99, 0xFFFFFFFDu, ""},
        {"exception of another service",
         Gateway::userException("IDL:Saragon3/FileTransferService/"
                                "FileTransferServiceException:1.0",
                                [](QEL_Codec& c) {
                                    FileTransferService_FileTransferServiceException e;
                                    e.errorText = CORBA_string_dup("");
                                    e.errorDetail = CORBA_string_dup("");
                                    e._put(c);
                                }),
         79998, 0xFFFFFFFFu, "IDL:omg.org/CORBA/UnknownUserException:1.0"},
        {"system exception", Gateway::systemException("IDL:omg.org/CORBA/NO_MEMORY:1.0", 7, 1),
         79999, 7, "IDL:omg.org/CORBA/NO_MEMORY:1.0"},
    };
    PaymentOrderList list;
    PaymentErrorList errors;
    ESRPaymentSingle payment;
    NormalSubmitData submitted;
    const std::function<void()> calls[] = {
        [&] { handler->getPaymentList(PaymentListOptions(), list); },
        [&] { handler->validateNewPayment(payment, errors); },
        [&] { handler->validateChangedPayment(payment, errors); },
        [&] { handler->submitPayment(submitted); },
    };
    for (const Row& r : rows) {
        for (const char* op : {LIST, VALIDATE, SUBMIT})
            gateway.answer(op, r.answer);
        // Each row runs through all four methods, which makes sixteen failures in total; the trace
        // label names the row.
        for (const auto& call : calls) {
            SCOPED_TRACE(r.what);
            SaragonException e = saragonFailure(call);
            EXPECT_EQ(e.getErrorCode(), r.code);
            EXPECT_EQ(e.getMinor(), r.minor);
            EXPECT_EQ(e.getID(), r.id);
        }
    }
    // Eight failed validations used this one payment, and none of them moved its state.
    EXPECT_EQ(payment.getPaymentState(), GeneralPayment::NOT_VALIDATED);
}

// A submit that reached the gateway in full is never sent again, even though the connection
// ended before any answer: the bank may have carried it out.
TEST_F(PaymentHandlerTest, SubmitCutOffAfterTheRequestWasWrittenIsNotSentAgain) {
    // The gateway takes the request and closes the connection without replying, so the client
    // cannot tell whether the work was done.
    gateway.answer(SUBMIT, Gateway::disconnect());
    NormalSubmitData data;
    SaragonException e = saragonFailure([&] { handler->submitPayment(data); });
    EXPECT_EQ(e.getErrorCode(), 79999);
    EXPECT_EQ(e.getID(), "IDL:omg.org/CORBA/COMM_FAILURE:1.0");
    // A silent retry inside the handler or the stub would show up here as a second request.
    EXPECT_EQ(sent(SUBMIT).size(), 1u);
    EXPECT_EQ(data.getPaymentID(), "");

    // The stub itself reports the completion as maybe.
    PaymentHeader_SubmitData* raw = nullptr;
    // Calls the stub directly because the handler turns the CORBA exception into a
    // SaragonException, and the completion status is checked on the original.
    try {
        service->submitPayment(raw);
        ADD_FAILURE() << "the cut-off submit succeeded";
    } catch (const CORBA_COMM_FAILURE& failure) {
        EXPECT_EQ(failure.completed(), static_cast<std::uint32_t>(COMPLETED_MAYBE));
    }
    // The out-parameter belongs to the caller; it is still null if the call failed, and deleting
    // null does nothing.
    delete raw;
    // The handler's submit and the direct one, each sent exactly once.
    EXPECT_EQ(sent(SUBMIT).size(), 2u);

    // The next call opens a new connection and goes through once.
    gateway.answer(SUBMIT, Gateway::result([](QEL_Codec& codec) {
                       PaymentHeader_GeneralSubmitData g;
                       g.paymentId.id = CORBA_string_dup("AFTER");
                       PaymentHeader_SubmitData d;
                       d.general(g);
                       d._put(codec);
                   }));
    handler->submitPayment(data);
    EXPECT_EQ(data.getPaymentID(), "AFTER");
    EXPECT_EQ(sent(SUBMIT).size(), 3u);
    // Both cut-off submits ended their connection, so the successful one needs at least a third.
    EXPECT_GE(gateway.connections(), 3);
}

TEST_F(PaymentHandlerTest, CopiesOfTheHandlerHoldTheirOwnReference) {
    gateway.answer(SUBMIT, Gateway::result([](QEL_Codec& codec) {
                       PaymentHeader_GeneralSubmitData g;
                       g.paymentId.id = CORBA_string_dup("COPY");
                       PaymentHeader_SubmitData d;
                       d.general(g);
                       d._put(codec);
                   }));
    // The chain covers copy construction and assignment over a handler that already holds a
    // reference to the service.
    auto copy = std::make_unique<PaymentOrderHandler>(*handler);
    PaymentOrderHandler assigned(service);
    assigned = *copy;
    // Both sources are destroyed before the call. If a copy merely borrowed the reference, the
    // submit below would use a released object.
    handler.reset();
    copy.reset();
    NormalSubmitData data;
    assigned.submitPayment(data);
    EXPECT_EQ(data.getPaymentID(), "COPY");
}

} // namespace
