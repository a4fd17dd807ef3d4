// Payment classes against the server's structures: the value maps, every concrete class
// there and back, the order in which faults are found, the field limits, errors and submit data.

#include "ApiMapper.h"
#include "ApiTestSupport.h"
#include "PaymentErrors.h"
#include "PaymentOrderList.h"
#include "PaymentSubmitData.h"
#include "PaymentSupport.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace paysupport;
using PaymentTest = srgtest::ApiTest;

// Turns an outcome into one number for the tables below. A call that returns normally gives 0,
// which is how a row says "accepted"; an exception other than SaragonException passes through and
// fails the test instead of being taken for a code.
int failureCode(const std::function<void()>& call) {
    try {
        call();
    } catch (const SaragonException& e) {
        return e.getErrorCode();
    }
    return 0;
}

// Holds factories instead of objects, so each use gets a fresh payment that it owns. The two
// numbers are the union discriminators expected after conversion: kind for structure.data,
// category for structure.category, where 0 is a single payment and 1 a standing order.
struct Sample {
    const char* name;
    std::function<std::unique_ptr<GeneralPayment>()> make;
    std::function<std::unique_ptr<GeneralPayment>()> empty;
    std::uint32_t kind;
    std::uint32_t category;
};

// Has the signature of Sample::empty for every class P, so the table can name it without a lambda
// of its own. The result is default-constructed and serves both as the target of setData and as
// the subject of the defaults test.
template <class P> std::unique_ptr<GeneralPayment> blank() {
    return std::make_unique<P>();
}

// One payment of every concrete class, every field set to something other than its default.
std::vector<Sample> samples() {
    // These locals must stay static. The lambdas below capture nothing and run after samples() has
    // returned, so automatic variables would not compile without a capture, and capturing them by
    // reference would leave the lambdas dangling.
    static const Common c;
    static const SaragonCalendar valuation(2026, 12, 19, 14, 30, 5);
    static const AccountNumber to("762", "55501234", "02", "0001", '9');
    static const CurrencyRate eur("EUR", "CHF", Amount(0.9312, 4));
    static const CurrencyRate usd("USD", "CHF", Amount(0.8875, 4));
    // Each instruction line may hold at most 4 characters towards the server, so "C333" and "D444"
    // are as long as they can be. A longer text here would make the foreign samples throw during
    // conversion.
    static const RWCString xrb[4] = {"A1", "B22", "C333", "D444"};
    static const RWCString bank[2] = {"OUR", "SHA"};
    static const SaragonCalendar first(2027, 1, 28);
    static const SaragonCalendar last(2027, 12, 28);
    // The order of the rows matters, because later tests pick samples by position: 0 and 1 are the
    // account transfers, 3 the ESR standing order, 6 the single postal payment and 9 the standing
    // bank payment. Even positions are single payments and odd ones standing orders. Add new
    // classes at the end, or adjust those indexes.
    return {
        {"AccountTransferPaymentSingle",
         [] {
             return full<AccountTransferPaymentSingle>(
                 c, valuation, to, chf(99.95), 1, AccountTransferPayment::CONVERSION_7, eur, usd,
                 c.message, SinglePayment::SINGLE_STATUS_1, 1);
         },
         blank<AccountTransferPaymentSingle>, 4, 0},
        {"AccountTransferPaymentStanding",
         [] {
             return full<AccountTransferPaymentStanding>(
                 c, valuation, to, chf(10), 0, AccountTransferPayment::CONVERSION_0, usd, eur,
                 c.message, StandingOrder::STANDING_STATUS_2, StandingOrder::PERIODICITY_3, first,
                 last, 28);
         },
         blank<AccountTransferPaymentStanding>, 4, 1},
        {"ESRPaymentSingle",
         [] {
             return full<ESRPaymentSingle>(c, RWCString("210000000003139471430009017"),
                                           RWCString("01-162-8"), SinglePayment::SINGLE_STATUS_0,
                                           1);
         },
         blank<ESRPaymentSingle>, 2, 0},
        {"ESRPaymentStanding",
         [] {
             return full<ESRPaymentStanding>(
                 c, RWCString("000000000000000000000012345"), RWCString("30-9110-2"),
                 StandingOrder::STANDING_STATUS_0, StandingOrder::PERIODICITY_4, first, last, 5);
         },
         blank<ESRPaymentStanding>, 2, 1},
        {"ForeignPaymentSingle",
         [] {
             // The SWIFT code has 12 characters and so fills its field exactly; one more would be
             // refused. This lets the round trip cover the full width as well as the 8-character
             // code in the next sample.
             return full<ForeignPaymentSingle>(
                 c, RWCString("DE89370400440532013000"), c.message, ForeignPayment::FEES_2,
                 ForeignPayment::INSTRUCTION_3, RWCString("COBADEFFXXXX"), xrb, bank,
                 SinglePayment::SINGLE_STATUS_2, 0);
         },
         blank<ForeignPaymentSingle>, 3, 0},
        {"ForeignPaymentStanding",
         [] {
             return full<ForeignPaymentStanding>(
                 c, RWCString("FR7630006000011234567890189"), c.message, ForeignPayment::FEES_1,
                 ForeignPayment::INSTRUCTION_1, RWCString("AGRIFRPP"), xrb, bank,
                 StandingOrder::STANDING_STATUS_1, StandingOrder::PERIODICITY_2, first, last, 15);
         },
         blank<ForeignPaymentStanding>, 3, 1},
        {"PTTPaymentSingle",
         [] {
             return full<PTTPaymentSingle>(c, RWCString("CH9300762011623852957"), c.message,
                                           RWCString("80-2-2"), RWCString("9000"),
                                           SinglePayment::SINGLE_STATUS_1, 0);
         },
         blank<PTTPaymentSingle>, 1, 0},
        {"PTTPaymentStanding",
         [] {
             // The clearing number uses all 7 characters that its field takes, while the single
             // postal sample above uses 4.
             return full<PTTPaymentStanding>(c, RWCString("CH5604835012345678009"), c.message,
                                             RWCString("30-38112-0"), RWCString("1234567"),
                                             StandingOrder::STANDING_STATUS_2,
                                             StandingOrder::PERIODICITY_1, first, last, 1);
         },
         blank<PTTPaymentStanding>, 1, 1},
        {"SwissBankPaymentSingle",
         [] {
             return full<SwissBankPaymentSingle>(c, RWCString("0235-123456.01"), c.message,
                                                 RWCString("235"), SinglePayment::SINGLE_STATUS_2,
                                                 1);
         },
         blank<SwissBankPaymentSingle>, 0, 0},
        {"SwissBankPaymentStanding",
         [] {
             return full<SwissBankPaymentStanding>(
                 c, RWCString("16 5.432.109"), c.message, RWCString("8390"),
                 StandingOrder::STANDING_STATUS_0, StandingOrder::PERIODICITY_0, first, last, 31);
         },
         blank<SwissBankPaymentStanding>, 0, 1},
    };
}

// Converts each sample to the server structure, reads it into a blank object of the same class and
// compares the descriptions. The discriminators are checked in between, because two conversions
// that were wrong in the same way would still give a matching round trip.
TEST_F(PaymentTest, EveryConcreteClassRoundTripsThroughTheServerStructure) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        std::unique_ptr<GeneralPayment> original = sample.make();
        PaymentHeader_Payment structure;
        original->toCorbaStructure(structure);
        EXPECT_EQ(structure.data.discriminator, sample.kind);
        EXPECT_EQ(structure.category.discriminator, sample.category);
        // The server's numbers differ from those of the API: the API's notification 3 is the
        // server's 1, as the map test further down spells out.
        EXPECT_EQ(structure.notification, 1u); // single with avis
        EXPECT_EQ(structure.signInfo.signStatus, 1u);
        EXPECT_EQ(structure.paymentStatus, 0u);

        // Through the wire format as well, as the server would send it back.
        PaymentHeader_PaymentList list;
        list.length(1);
        list[0] = structure;
        std::unique_ptr<GeneralPayment> back = sample.empty();
        // The blank object has to be of the matching class, since setData checks category and kind
        // and refuses a structure that belongs to another class.
        back->setData(list[0]);
        EXPECT_EQ(describe(*back), describe(*original));
        EXPECT_EQ(typeid(*back), typeid(*original));

        // clone() returns an object that the caller must delete, hence the unique_ptr. Its static
        // type is the list element base, so typeid on the dereferenced pointer is what shows that
        // the concrete class survived; the static_cast below does not check it.
        std::unique_ptr<SrgListElem> copy(original->clone());
        EXPECT_EQ(typeid(*copy), typeid(*original));
        EXPECT_EQ(describe(static_cast<GeneralPayment&>(*copy)), describe(*original));
    }
}

// A payment that nobody has filled must still convert without an error. Its defaults come out as
// notification 3, signature 0 and status 1, which are the server's numbers for multiple with
// total, not signed and not in process.
TEST_F(PaymentTest, DefaultObjectsConvertAndNamedDefaultsReachTheServer) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        std::unique_ptr<GeneralPayment> payment = sample.empty();
        EXPECT_EQ(payment->getPaymentState(), GeneralPayment::NOT_VALIDATED);
        PaymentHeader_Payment structure;
        payment->toCorbaStructure(structure);
        EXPECT_EQ(structure.notification, 3u);
        EXPECT_EQ(structure.signInfo.signStatus, 0u);
        EXPECT_EQ(structure.paymentStatus, 1u);
        EXPECT_EQ(structure.signInfo.approvalMissing, 0);
        EXPECT_EQ(structure.data.discriminator, sample.kind);
    }
}

// Sends each value out and back in. The first part covers the pairs that exist, the second the
// values that must be refused on either side.
TEST_F(PaymentTest, NotificationSignatureAndStatusMapBothWays) {
    struct Map {
        int api;
        std::uint32_t server;
    };
    // The numbers are not the same on both sides, so a plain cast would be wrong: notification 0
    // goes out as 2 and has to come back as 0. Signature 2 is left out because it has no
    // counterpart and is among the refused values below.
    const Map notifications[] = {{0, 2}, {1, 3}, {2, 0}, {3, 1}};
    const Map signatures[] = {{0, 2}, {1, 1}, {3, 0}};
    const Map statuses[] = {{0, 0}, {1, 1}};
    for (const Map& m : notifications) {
        ESRPaymentSingle payment;
        payment.setNotification(static_cast<NotificationType>(m.api));
        PaymentHeader_Payment s;
        payment.toCorbaStructure(s);
        EXPECT_EQ(s.notification, m.server) << m.api;
        ESRPaymentSingle back;
        back.setData(s);
        EXPECT_EQ(back.getNotification(), m.api);
        // For each row exactly one of the four predicates may hold, so this also catches a
        // predicate that answers for a neighbouring value.
        EXPECT_EQ(back.hasMultipleNotification(), m.api == 0);
        EXPECT_EQ(back.hasMultipleWithTotalNotification(), m.api == 1);
        EXPECT_EQ(back.hasSingleNotification(), m.api == 2);
        EXPECT_EQ(back.hasSingleWithAvisNotification(), m.api == 3);
    }
    for (const Map& m : signatures) {
        ESRPaymentSingle payment;
        payment.setSignStatus(static_cast<SignStatusType>(m.api));
        PaymentHeader_Payment s;
        payment.toCorbaStructure(s);
        EXPECT_EQ(s.signInfo.signStatus, m.server) << m.api;
        ESRPaymentSingle back;
        back.setData(s);
        EXPECT_EQ(back.getSignStatus(), m.api);
        EXPECT_EQ(back.isStatusApprovalMissing(), m.api == NOT_SIGNED);
    }
    for (const Map& m : statuses) {
        ESRPaymentSingle payment;
        payment.setPaymentStatus(static_cast<GeneralPayment::PaymentStatus>(m.api));
        PaymentHeader_Payment s;
        payment.toCorbaStructure(s);
        EXPECT_EQ(s.paymentStatus, m.server);
        ESRPaymentSingle back;
        back.setData(s);
        EXPECT_EQ(back.isInProcess(), m.api == 0);
    }

    // Values without a counterpart, either way.
    struct Refused {
        const char* what;
        // Gets both the payment and the structure, and each row damages just the one that is the
        // input of its direction. toServer then selects the conversion to run.
        std::function<void(ESRPaymentSingle&, PaymentHeader_Payment&)> spoil;
        bool toServer;
        int code;
    };
    // The code depends on the field and not on the direction: 76007 stands for the notification,
    // 76008 for the signature and 76005 for the status, whether the bad value comes from the
    // server or goes there.
    const Refused refused[] = {
        {"notification 4 from the server",
         [](ESRPaymentSingle&, PaymentHeader_Payment& s) { s.notification = 4; }, false, 76007},
        {"signature 3 from the server",
         [](ESRPaymentSingle&, PaymentHeader_Payment& s) { s.signInfo.signStatus = 3; }, false,
         76008},
        {"status 2 from the server",
         [](ESRPaymentSingle&, PaymentHeader_Payment& s) { s.paymentStatus = 2; }, false, 76005},
        {"signature entered-by-user to the server",
         [](ESRPaymentSingle& p, PaymentHeader_Payment&) { p.setSignStatus(USER_ENTERED); }, true,
         76008},
        {"notification 4 to the server",
         [](ESRPaymentSingle& p, PaymentHeader_Payment&) {
             p.setNotification(static_cast<NotificationType>(4));
         },
         true, 76007},
        {"status 2 to the server",
         [](ESRPaymentSingle& p, PaymentHeader_Payment&) {
             p.setPaymentStatus(static_cast<GeneralPayment::PaymentStatus>(2));
         },
         true, 76005},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        ESRPaymentSingle payment;
        PaymentHeader_Payment s;
        // Converting first gives a complete structure with valid category and kind, so the value
        // that the row spoils is the single fault left. An unfilled structure would be refused for
        // its category before that value was looked at.
        payment.toCorbaStructure(s);
        r.spoil(payment, s);
        if (r.toServer) {
            // A new structure is used so that nothing from the valid conversion above takes part
            // in the failing one.
            PaymentHeader_Payment fresh;
            EXPECT_EQ(failureCode([&] { payment.toCorbaStructure(fresh); }), r.code);
        } else {
            EXPECT_EQ(failureCode([&] { payment.setData(s); }), r.code);
        }
    }
}

TEST_F(PaymentTest, ApprovalPredicatesFollowSignatureAndMaySignFlag) {
    struct Row {
        SignStatusType sign;
        SrgBoolean flag;
        SrgBoolean onlyYours;
        SrgBoolean another;
        SrgBoolean status;
    };
    // The may-sign flag counts only for a partially signed payment: 1 means that your approval is
    // missing, 0 that someone else's is, and 2 gives neither. For the two other signatures the
    // flag is 1 and must not make either answer true.
    const Row rows[] = {
        {PARTIALLY_SIGNED, 1, 1, 0, 0}, {PARTIALLY_SIGNED, 0, 0, 1, 0},
        {PARTIALLY_SIGNED, 2, 0, 0, 0}, {NOT_SIGNED, 1, 0, 0, 1},
        {FULLY_SIGNED, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        ESRPaymentSingle p;
        p.setSignStatus(r.sign);
        p.setMaySignFlag(r.flag);
        EXPECT_EQ(p.isOnlyYourApprovalMissing(), r.onlyYours) << r.sign << "/" << r.flag;
        EXPECT_EQ(p.isAnotherApprovalMissing(), r.another) << r.sign << "/" << r.flag;
        EXPECT_EQ(p.isStatusApprovalMissing(), r.status) << r.sign << "/" << r.flag;
    }
}

// Each row has two faults; the code that comes out is the one checked first.
TEST_F(PaymentTest, FaultsAreFoundInTheirFixedOrder) {
    const Common c;
    // Lets exceptions through. The rows that test the way to the server ignore its result, because
    // the conversion itself is the call expected to fail.
    auto structureOf = [](const GeneralPayment& p) {
        PaymentHeader_Payment s;
        p.toCorbaStructure(s);
        return s;
    };
    struct Row {
        const char* what;
        std::function<void()> call;
        int code;
    };
    const Row rows[] = {
        {"options: type before salary",
         [] {
             // All three selections are out of range here and the type's code wins. The next row
             // gives a valid type, and the salary's code appears although the signature is still
             // wrong.
             PaymentService_PaymentSelection s;
             PaymentListOptions(static_cast<PaymentListOptions::SalarySelection>(3),
                                static_cast<PaymentListOptions::SignatureSelection>(3),
                                static_cast<PaymentListOptions::PaymentTypeSelection>(3))
                 .toCorbaStructure(s);
         },
         76000},
        {"options: salary before signature",
         [] {
             PaymentService_PaymentSelection s;
             PaymentListOptions(static_cast<PaymentListOptions::SalarySelection>(3),
                                static_cast<PaymentListOptions::SignatureSelection>(3),
                                PaymentListOptions::PAYMENT_TYPE_1)
                 .toCorbaStructure(s);
         },
         76001},
        {"category before kind",
         [&] {
             // A foreign standing order is wrong for this object in both category and kind. The
             // code 76004 shows that the category is compared first.
             PaymentHeader_Payment s = structureOf(ForeignPaymentStanding());
             ESRPaymentSingle().setData(s);
         },
         76004},
        {"standing category before kind",
         [&] {
             // The same mismatch the other way round has a code of its own: a standing order that
             // is offered a single payment reports 76009, not 76004.
             PaymentHeader_Payment s = structureOf(ForeignPaymentSingle());
             ESRPaymentStanding().setData(s);
         },
         76009},
        {"kind after a matching category",
         [&] {
             // Now the category fits and only the kind is wrong, so the check moves on to 76006.
             PaymentHeader_Payment s = structureOf(ForeignPaymentStanding());
             ESRPaymentStanding().setData(s);
         },
         76006},
        {"payment status before notification, from the server",
         [&] {
             // On the way in, the general part is checked in the order status, notification,
             // signature. On the way out it is notification, signature, status, so the status
             // moves from first to last; the next three rows pin this down.
             PaymentHeader_Payment s = structureOf(ESRPaymentSingle());
             s.paymentStatus = 2;
             s.notification = 4;
             ESRPaymentSingle().setData(s);
         },
         76005},
        {"notification before signature, from the server",
         [&] {
             PaymentHeader_Payment s = structureOf(ESRPaymentSingle());
             s.notification = 4;
             s.signInfo.signStatus = 3;
             ESRPaymentSingle().setData(s);
         },
         76007},
        {"notification before signature, to the server",
         [&] {
             ESRPaymentSingle p;
             p.setNotification(static_cast<NotificationType>(9));
             p.setSignStatus(USER_ENTERED);
             structureOf(p);
         },
         76007},
        {"signature before payment status, to the server",
         [&] {
             ESRPaymentSingle p;
             p.setSignStatus(USER_ENTERED);
             p.setPaymentStatus(static_cast<GeneralPayment::PaymentStatus>(7));
             structureOf(p);
         },
         76008},
        {"fees before instruction option, from the server",
         [&] {
             // Both values are one past the last accepted one. The fees are read first, and the
             // following row shows the option's own code once the fees are valid.
             PaymentHeader_Payment s = structureOf(ForeignPaymentSingle());
             s.data.foreign().fees = 3;
             s.data.foreign().instructionOption = 4;
             ForeignPaymentSingle().setData(s);
         },
         76011},
        {"instruction option, to the server",
         [&] {
             ForeignPaymentSingle p;
             p.setInstructionOption(static_cast<ForeignPayment::InstructionOption>(4));
             structureOf(p);
         },
         76012},
        {"conversion 10 from the server",
         [&] {
             // The notification is spoiled as well. Getting 76013 shows that the fields of the
             // account transfer are read before the general part.
             PaymentHeader_Payment s = structureOf(AccountTransferPaymentSingle());
             s.data.accountTransfer().conversion = 10;
             s.notification = 4;
             AccountTransferPaymentSingle().setData(s);
         },
         76013},
        {"standing status before periodicity",
         [&] {
             // A bad standing-order status shares the code 76005 with a bad payment status, so the
             // code alone does not tell which of the two was wrong.
             PaymentHeader_Payment s = structureOf(ESRPaymentStanding());
             s.category.standing().status = 3;
             s.category.standing().periodicity = 5;
             ESRPaymentStanding().setData(s);
         },
         76005},
        {"periodicity 5",
         [&] {
             PaymentHeader_Payment s = structureOf(ESRPaymentStanding());
             s.category.standing().periodicity = 5;
             ESRPaymentStanding().setData(s);
         },
         76010},
        {"class check before everything else",
         [&] {
             // Assigning through the base reference replaces just the GeneralPayment part, while
             // the object remains a PTTPaymentSingle. The class check works on that part, so the
             // object now fails it with 76014 before notification 9 is looked at.
             PTTPaymentSingle p;
             static_cast<GeneralPayment&>(p) = PTTPaymentStanding();
             p.setNotification(static_cast<NotificationType>(9));
             structureOf(p);
         },
         76014},
        {"error field before error type",
         [] {
             // Both numbers are just beyond their ranges: field 17 and type 8 are accepted in the
             // test of the error list.
             PaymentService_PaymentErr e;
             e.errorField = 18;
             e.errorType = 9;
             PaymentError().setData(e);
         },
         76015},
        {"submit data of the wrong kind before its signature",
         [] {
             // The signature 3 would give 76008, but the branch for account transfers is refused
             // before the data in it is read.
             PaymentHeader_AccTransferSubmitData a;
             a.signatureStatus = 3;
             PaymentHeader_SubmitData d;
             d.accTransfer(a);
             NormalSubmitData().setData(d);
         },
         76017},
    };
    for (const Row& r : rows)
        EXPECT_EQ(failureCode(r.call), r.code) << r.what;
}

// A failed conversion does not roll back. These cases fix how far each one gets before it stops:
// reading goes through category, standing-order fields, kind, the fields of the class and then the
// general part. Moving a check changes what a caller finds in the object afterwards.
TEST_F(PaymentTest, WhatIsAlreadyStoredWhenAFaultStops) {
    // A category mismatch changes nothing.
    PaymentHeader_Payment standing;
    ESRPaymentStanding(1, PaymentKey("X", CustomerID(), "Y"), GeneralPayment::IN_PROCESS,
                       FULLY_SIGNED, SINGLE_NOTIFICATION, SaragonCalendar(2026, 1, 2),
                       Common().beneficiary, Common().payee, chf(5), "t", AccountNumber(), "r", "p",
                       StandingOrder::STANDING_STATUS_0, StandingOrder::PERIODICITY_2,
                       SaragonCalendar(2026, 2, 1), SaragonCalendar(2026, 3, 1), 9)
        .toCorbaStructure(standing);
    ESRPaymentSingle single;
    // Comparing the whole description before and after shows that no field was touched, which
    // checks of individual getters would not cover.
    const std::string before = describe(single);
    EXPECT_EQ(failureCode([&] { single.setData(standing); }), 76004);
    EXPECT_EQ(describe(single), before);

    // A kind mismatch comes after the standing-order fields were stored.
    const RWCString shortLines[4] = {"A", "B", "C", "D"};
    PaymentHeader_Payment foreign;
    ForeignPaymentStanding(
        1, PaymentKey(), GeneralPayment::IN_PROCESS, FULLY_SIGNED, SINGLE_NOTIFICATION,
        SaragonCalendar(2026, 1, 2), Common().beneficiary, Common().payee, chf(5), "t",
        AccountNumber(), "acc", Common().message, ForeignPayment::FEES_0,
        ForeignPayment::INSTRUCTION_0, "", shortLines, shortLines, StandingOrder::STANDING_STATUS_2,
        StandingOrder::PERIODICITY_4, SaragonCalendar(2026, 2, 1), SaragonCalendar(2026, 3, 1), 17)
        .toCorbaStructure(foreign);
    ESRPaymentStanding esr;
    EXPECT_EQ(failureCode([&] { esr.setData(foreign); }), 76006);
    // Day 17 and periodicity 4 come from the foreign order although the call failed. The reference
    // number is still empty because the fields of the class are read after the kind check.
    EXPECT_EQ(esr.getExecutionDay(), 17);
    EXPECT_EQ(esr.getPeriodicity(), StandingOrder::PERIODICITY_4);
    EXPECT_EQ(esr.getReferenceNr(), "");

    // Conversion 10: the account transfer's own fields before it are stored.
    PaymentHeader_Payment transfer;
    std::unique_ptr<GeneralPayment> sample = samples()[0].make();
    sample->toCorbaStructure(transfer);
    // Damages a structure that was valid until now, so the other values in it are those of the
    // first sample: the time 14:30:05 and the amount 99.95 can be recognised in the half-filled
    // object.
    transfer.data.accountTransfer().conversion = 10;
    AccountTransferPaymentSingle at;
    EXPECT_EQ(failureCode([&] { at.setData(transfer); }), 76013);
    EXPECT_TRUE(at.isDebit());
    EXPECT_EQ(at.getValuationDate().getHour(), 14u);
    EXPECT_EQ(at.getExecutionTime().getSecond(), 5u);
    EXPECT_EQ(text(at.getPayeeAmount()), "99.95 CHF");
    EXPECT_EQ(at.getBookingText(), ""); // the general part was not reached

    // Signature 2 (entered by the user) is refused after the earlier members were written.
    ESRPaymentSingle user;
    // On the way out the booking text and the notification are written before the signature is
    // checked, so both are found in the structure after the failure. The 3 is the default
    // notification.
    user.setBookingText("written");
    user.setSignStatus(USER_ENTERED);
    PaymentHeader_Payment s;
    EXPECT_EQ(failureCode([&] { user.toCorbaStructure(s); }), 76008);
    EXPECT_STREQ(s.bookingText.in(), "written");
    EXPECT_EQ(s.notification, 3u);
}

// Each row sets one field, converts the payment and compares what arrived, so a text that was cut
// silently would fail just as one that was refused.
TEST_F(PaymentTest, FieldLimitsTowardsTheServer) {
    struct Row {
        const char* what;
        std::function<void(const RWCString&)> convert;
        // The longest text that still fits, counted in characters.
        std::size_t limit;
    };
    const Row rows[] = {
        {"SWIFT code",
         [](const RWCString& t) {
             ForeignPaymentSingle p;
             p.setSWIFTCode(t);
             PaymentHeader_Payment s;
             p.toCorbaStructure(s);
             EXPECT_EQ(ApiMapper::fieldText(s.data.foreign().swiftCode), t);
         },
         12},
        {"postal clearing number",
         [](const RWCString& t) {
             PTTPaymentStanding p;
             p.setClearingNr(t);
             PaymentHeader_Payment s;
             p.toCorbaStructure(s);
             EXPECT_EQ(ApiMapper::fieldText(s.data.ptt().clearingNr), t);
         },
         7},
        {"bank clearing number",
         [](const RWCString& t) {
             SwissBankPaymentSingle p;
             p.setClearingNr(t);
             PaymentHeader_Payment s;
             p.toCorbaStructure(s);
             EXPECT_EQ(ApiMapper::fieldText(s.data.swissBank().clearingNr), t);
         },
         7},
        {"instruction for XRB",
         [](const RWCString& t) {
             ForeignPaymentSingle p;
             // The text goes into the last of the four lines, so a conversion that stops a line
             // early, or checks just the first one, would be noticed.
             RWCString l[4] = {"", "", "", t};
             p.setInstructionsForXRB(l);
             PaymentHeader_Payment s;
             p.toCorbaStructure(s);
             EXPECT_STREQ(s.data.foreign().instructionLines1[3].in(), t.c_str());
         },
         4},
        {"instruction for the payee bank",
         [](const RWCString& t) {
             ForeignPaymentStanding p;
             RWCString l[2] = {"", t};
             p.setInstructionsForPayeeBank(l);
             PaymentHeader_Payment s;
             p.toCorbaStructure(s);
             EXPECT_STREQ(s.data.foreign().instructionLines2[1].in(), t.c_str());
         },
         4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Tries both sides of the limit. For the SWIFT code twelve sevens must arrive unchanged,
        // and the same text with an "8" added, 13 characters, must be refused.
        const RWCString fits(r.limit, '7');
        r.convert(fits);
        // The type and the message of this exception are checked directly, since failureCode would
        // report neither. In the failing call the comparison inside convert is not reached.
        try {
            r.convert(fits + "8");
            ADD_FAILURE() << "one character too many went through";
        } catch (const ArrayIndexOutOfBoundsException& e) {
            EXPECT_EQ(e.getMessage(), "RWCString doesn't fit into char - Array");
        }
    }

    // A standing order's execution day goes as its low 16 bits.
    ESRPaymentStanding day;
    // 65537 is 65536 + 1, so the low 16 bits leave 1. No exception is raised for a day outside
    // that range.
    day.setExecutionDay(65537);
    PaymentHeader_Payment s;
    day.toCorbaStructure(s);
    EXPECT_EQ(s.category.standing().executionDay, 1);

    // From the server: plain texts are cut to 255, message lines arrive whole.
    std::unique_ptr<GeneralPayment> ptt = samples()[6].make();
    // The structure still holds the ESR standing order from above. This conversion has to switch
    // both unions over to a single postal payment, or reading it back below would be refused for
    // its category.
    ptt->toCorbaStructure(s);
    const std::string longText(300, 'x');
    // A string member of a CORBA structure takes ownership of a plain char pointer and frees it
    // later, so it must be given a duplicate and not the buffer of the std::string.
    s.textLines1[2] = CORBA_string_dup(longText.c_str());
    s.data.ptt().addressLines[1] = CORBA_string_dup(longText.c_str());
    PTTPaymentSingle back;
    back.setData(s);
    RWCString lines[4];
    back.getBeneficiary(lines);
    // Of the 300 characters the beneficiary line keeps 255, while the message line with the same
    // text keeps them all.
    EXPECT_EQ(lines[2], longText.substr(0, 255));
    back.getMessage(lines);
    EXPECT_EQ(lines[1], longText);
}

TEST_F(PaymentTest, WrongConcreteClassIsRefusedBeforeAnythingIsWritten) {
    PTTPaymentSingle p;
    // Leaves a PTTPaymentSingle whose base part was copied from a standing order, a mixture that
    // the class check has to catch.
    static_cast<GeneralPayment&>(p) = PTTPaymentStanding();
    PaymentHeader_Payment s;
    try {
        p.toCorbaStructure(s);
        ADD_FAILURE();
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 76014);
        EXPECT_EQ(e.getMessage(), "this class doesn't represent a single PTT payment");
    }
    // Neither union has a branch selected yet, so the check ran before the first write and a
    // caller's structure stays as it was.
    EXPECT_EQ(s.category.set, 0);
    EXPECT_EQ(s.data.set, 0);
}

// Covers a single error first, with what remains after a refused value, and then the list: that it
// is replaced when filled, that copies carry its content, and how elements compare.
TEST_F(PaymentTest, PaymentErrorsAndTheirList) {
    PaymentError error(static_cast<PaymentError::PaymentErrorType>(3), "old",
                       static_cast<PaymentError::PaymentErrorField>(5));
    EXPECT_EQ(error.getPaymentErrorType(), 3);
    EXPECT_EQ(error.getErrorMessage(), "old");
    EXPECT_EQ(error.getErrorField(), 5);

    PaymentService_PaymentErr server;
    server.errorField = 18;
    server.errorType = 1;
    server.errorMessage = CORBA_string_dup("new");
    // The error field is checked before it is stored, so the 5 from the constructor survives.
    EXPECT_EQ(failureCode([&] { error.setData(server); }), 76015);
    EXPECT_EQ(error.getErrorField(), 5);
    // With a valid field the conversion gets one step further: 17 is stored, then type 9 is
    // refused, and both the type and the message keep their old values.
    server.errorField = 17;
    server.errorType = 9;
    EXPECT_EQ(failureCode([&] { error.setData(server); }), 76016);
    EXPECT_EQ(error.getErrorField(), 17);
    EXPECT_EQ(error.getPaymentErrorType(), 3);
    EXPECT_EQ(error.getErrorMessage(), "old");

    PaymentService_PaymentErrList errors;
    errors.length(3);
    const std::string longText(256, 'm');
    const char* texts[] = {"Konto fehlt", "", longText.c_str()};
    // Gives the fields 0, 8 and 16 with the types 8, 7 and 6, so every element differs and a
    // mixed-up order would show. The three texts are an ordinary one, an empty one and one that is
    // a character longer than the 255 that are kept.
    for (std::uint32_t i = 0; i < 3; ++i) {
        errors[i].errorField = i * 8;
        errors[i].errorType = 8 - i;
        errors[i].errorMessage = CORBA_string_dup(texts[i]);
    }
    PaymentErrorList list;
    // This entry has to disappear when the list is filled: the size expected afterwards is 3, not
    // 4.
    list.addPaymentError(error);
    list.setData(errors);
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        PaymentError e = list.paymentErrorAt(i);
        EXPECT_EQ(e.getErrorField(), i * 8);
        EXPECT_EQ(e.getPaymentErrorType(), 8 - i);
    }
    EXPECT_EQ(list.lastPaymentError().getErrorMessage(), longText.substr(0, 255));
    EXPECT_EQ(list.paymentErrorAt(1).getErrorMessage(), "");
    PaymentErrorList copy(list);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy.firstPaymentError().getErrorMessage(), "Konto fehlt");
    PaymentError same = list.firstPaymentError();
    // Equality does not go by content: an error just copied out of the list does not equal the
    // element it came from. Code that looks for an error has to compare its fields.
    EXPECT_EQ(same == list.firstPaymentError(), 0);
}

// Each row builds the union for one discriminator and offers it to a normal or a transfer object.
// The expected status of a failed row is NOT_SIGNED, the value that a new object starts with.
TEST_F(PaymentTest, SubmitDataPicksItsBranchAndMapsTheSignature) {
    struct Row {
        std::uint32_t discriminator;
        bool transferObject;
        std::uint32_t signature;
        int code; // 0: accepted
        SignStatusType status;
    };
    // Discriminator 4 belongs to the transfer object alone, and 0, 1 and 3 are taken by the normal
    // one. A wrong pairing gives 76017 even with a valid signature; signature 3 gives 76008 in
    // both classes once the pairing is right.
    const Row rows[] = {
        {0, false, 2, 0, FULLY_SIGNED},    {1, false, 1, 0, PARTIALLY_SIGNED},
        {3, false, 0, 0, NOT_SIGNED},      {4, false, 2, 76017, NOT_SIGNED},
        {4, true, 1, 0, PARTIALLY_SIGNED}, {2, true, 2, 76017, NOT_SIGNED},
        {0, false, 3, 76008, NOT_SIGNED},  {4, true, 3, 76008, NOT_SIGNED},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.discriminator) + (r.transferObject ? " transfer" : ""));
        PaymentHeader_SubmitData data;
        if (r.discriminator == 4) {
            PaymentHeader_AccTransferSubmitData a;
            a.paymentId.id = CORBA_string_dup("PAY-9");
            a.signatureStatus = r.signature;
            a.executionDate.date = {28, 12, 2026};
            a.executionDate.time = {14, 30, 5};
            data.accTransfer(a);
        } else {
            PaymentHeader_GeneralSubmitData g;
            g.paymentId.id = CORBA_string_dup("PAY-9");
            g.signatureStatus = r.signature;
            data.general(g);
            // Must come after general(), which selects the branch and sets a discriminator of its
            // own. Overwriting it afterwards lets one branch stand for the different numbers of
            // the rows.
            data.discriminator = r.discriminator;
        }
        AccountTransferSubmitData transfer;
        NormalSubmitData normal;
        // The transfer object is used through a reference to NormalSubmitData, so its row with
        // discriminator 4 succeeds only if setData dispatches to the object's own class; the
        // normal version refuses that branch.
        NormalSubmitData& target = r.transferObject ? transfer : normal;
        EXPECT_EQ(failureCode([&] { target.setData(data); }), r.code);
        EXPECT_EQ(target.getSignatureStatus(), r.status);
        // 76017 stores nothing; 76008 comes after the payment id.
        EXPECT_EQ(target.getPaymentID(), r.code == 76017 ? "" : "PAY-9");
        if (r.transferObject && r.code == 0) {
            // The date was given as day, month, year and is printed the other way round. The
            // seconds are not padded, hence 5 and not 05.
            EXPECT_EQ(text(transfer.getExecutionDate(), true), "2026-12-28 14:30:5");
        }
    }
}

// Follows one list through filling, handing out, inserting, replacing, copying and refilling. The
// concrete class is checked throughout, because a list that copied just the base part would lose
// it.
TEST_F(PaymentTest, OrderListBuildsConcreteClassesAndHandsOutCopies) {
    std::vector<Sample> all = samples();
    PaymentHeader_PaymentList server;
    server.length(3);
    all[3].make()->toCorbaStructure(server[0]); // ESR standing
    all[6].make()->toCorbaStructure(server[2]); // postal single
    // The middle entry is a valid standing order apart from its kind 5, which no class handles.
    // Such an entry is skipped without an error, so 2 of the 3 entries arrive.
    server[1] = server[0];
    server[1].data._set_empty(5);

    PaymentOrderList list;
    list.addPaymentOrder(ESRPaymentSingle());
    list.setData(server);
    ASSERT_EQ(list.size(), 2u);
    std::unique_ptr<GeneralPayment> first(list.firstPaymentOrder());
    std::unique_ptr<GeneralPayment> again(list.firstPaymentOrder());
    // Two calls give two objects, each owned by the caller. Deleting both below must leave the
    // list intact.
    EXPECT_NE(first.get(), again.get());
    EXPECT_EQ(typeid(*first), typeid(ESRPaymentStanding));
    EXPECT_EQ(describe(*first), describe(*all[3].make()));
    std::unique_ptr<GeneralPayment> last(list.lastPaymentOrder());
    EXPECT_EQ(typeid(*last), typeid(PTTPaymentSingle));
    first.reset();
    again.reset();
    EXPECT_EQ(list.size(), 2u);

    // Copies keep the concrete classes; stored copies are the argument's class.
    list.insertPaymentOrderAt(*all[9].make(), 1);
    list.setPaymentOrderAt(*all[0].make(), 0);
    PaymentOrderList copy(list);
    const std::type_info* expected[] = {&typeid(AccountTransferPaymentSingle),
                                        &typeid(SwissBankPaymentStanding),
                                        &typeid(PTTPaymentSingle)};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<GeneralPayment> p(copy.paymentOrderAt(i));
        EXPECT_EQ(typeid(*p), *expected[i]) << i;
    }
    // Not even a payment taken from this list is found in it, so find() cannot be used to get the
    // position of a payment.
    EXPECT_EQ(list.find(list[0]), nullptr);
    // Assigning a list to itself keeps its payments.
    PaymentOrderList& same = list;
    // An assignment that emptied its target before copying would also empty the source here and
    // leave a size of 0.
    list = same;
    EXPECT_EQ(list.size(), 3u);

    // A category the API does not know stops the filling after what came before.
    server.length(2);
    all[0].make()->toCorbaStructure(server[0]);
    all[1].make()->toCorbaStructure(server[1]);
    // Unlike an unknown kind, which is skipped, an unknown category raises 76003. The earlier
    // three payments are gone by then and the one converted before the fault stays, so the size is
    // 1.
    server[1].category._set_empty(2);
    EXPECT_EQ(failureCode([&] { list.setData(server); }), 76003);
    ASSERT_EQ(list.size(), 1u);

    // An empty list from the server is no error and clears what was left from the failed filling.
    server.length(0);
    list.setData(server);
    EXPECT_EQ(list.size(), 0u);
}

// The constructor and the getters accept and return any number; the range check happens in
// toCorbaStructure alone.
TEST_F(PaymentTest, ListOptionsDefaultsAndCheckOnlyWhenConverted) {
    PaymentService_PaymentSelection s;
    PaymentListOptions().toCorbaStructure(s);
    EXPECT_EQ(s.paymentTypeSelection, 0u);
    EXPECT_EQ(s.salarySelection, 2u);
    EXPECT_EQ(s.signatureSelection, 2u);

    PaymentListOptions bad(static_cast<PaymentListOptions::SalarySelection>(3),
                           static_cast<PaymentListOptions::SignatureSelection>(3),
                           PaymentListOptions::PAYMENT_TYPE_2);
    EXPECT_EQ(bad.getSalarySelection(), 3);
    PaymentService_PaymentSelection t;
    EXPECT_EQ(failureCode([&] { bad.toCorbaStructure(t); }), 76001);
    // The valid type 2 was written before the salary was refused, so this structure is partly
    // filled too after a failure.
    EXPECT_EQ(t.paymentTypeSelection, 2u);
}

} // namespace
