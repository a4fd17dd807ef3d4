#include "CiCDR.h"
#include "OrbTestSupport.h"
#include "saragon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace orbtest;

namespace {

struct Out {
    std::unique_ptr<IoDataMsg> msg = message();
    CiCDR cdr{msg.get()};
    Bytes bytes() { return content(*msg); }
};

struct In {
    std::unique_ptr<IoDataMsg> msg;
    CiCDR cdr;
    explicit In(const Bytes& bytes) : msg(message(bytes)), cdr(msg.get()) {}
};

template <class T> Bytes marshal(const T& value) {
    Out out;
    value._put(out.cdr);
    return out.bytes();
}

template <class T> T unmarshal(const Bytes& bytes) {
    In in(bytes);
    T value;
    value._get(in.cdr);
    EXPECT_EQ(in.msg->remaining(), 0u) << "octets left over";
    return value;
}

void fill(char* field, const char* text) {
    std::memcpy(field, text, std::strlen(text));
}

template <class F> void expectBadParam(F&& statement, std::uint32_t minor) {
    expectSystem<CORBA_BAD_PARAM>(std::forward<F>(statement), minor);
}

const std::uint32_t INDEX = 0x51450032;
const std::uint32_t BRANCH = 0x51450038;

} // namespace

// The golden vectors of the generated classes: the octets are written out here, not made by
// the classes that are under test.
TEST(IdlTypes, AccountNumberIsTwentyFiveOctetsThenItsText) {
    Global_AccountNr account;
    fill(account.clearingNr, "762");
    fill(account.masterAccNr, "12345678");
    fill(account.suppl, "01");
    fill(account.consecutiveNr, "00003");
    fill(account.checkPosition, "9");
    account.formatted = CORBA_string_dup("");
    Bytes expected = hex("37 36 32 00 00 00 00"       // clearing number, 7 octets
                         "31 32 33 34 35 36 37 38 00" // master account, 9
                         "30 31 00"                   // supplement, 3
                         "30 30 30 30 33"             // consecutive number, 5
                         "39"                         // check position, 1
                         "00 00 00"                   // padding to the length
                         "01 00 00 00 00");           // the empty text
    EXPECT_EQ(marshal(account), expected);

    Global_AccountNr back = unmarshal<Global_AccountNr>(expected);
    EXPECT_EQ(std::string(back.masterAccNr, 9), std::string("12345678\0", 9));
    EXPECT_EQ(std::string(back.checkPosition, 1), "9");
    EXPECT_STREQ(back.formatted.in(), "");

    // Full parts take the same 25 octets; the text follows at once (no padding needed).
    Global_AccountNr full;
    std::memset(full.clearingNr, 'x', 7);
    std::memset(full.masterAccNr, 'x', 9);
    std::memset(full.suppl, 'x', 3);
    std::memset(full.consecutiveNr, 'x', 5);
    std::memset(full.checkPosition, 'x', 1);
    full.formatted = CORBA_string_dup("CH-1");
    EXPECT_EQ(marshal(full).size(), 25u + 3 + 4 + 5);
}

TEST(IdlTypes, AmountsKeepEveryBitOfTheDouble) {
    Global_Amount amount;
    amount.value = 1234.5;
    amount.decimalPlaces = 2;
    amount.overflow = 0;
    amount.formatted = CORBA_string_dup("");
    Bytes expected = hex("00 00 00 00 00 4a 93 40" // 1234.5, little-endian IEEE
                         "02 00"                   // decimal places
                         "00"                      // overflow
                         "00"                      // padding
                         "01 00 00 00 00");        // empty text
    EXPECT_EQ(marshal(amount), expected);
    Global_Amount back = unmarshal<Global_Amount>(expected);
    EXPECT_EQ(std::memcmp(&back.value, &amount.value, sizeof(double)), 0);
    EXPECT_EQ(back.decimalPlaces, 2);

    // Inside a monetary value the double is aligned from the start of the message.
    Out out;
    unsigned char lead = 7;
    out.cdr.put_octet(&lead, 1);
    Global_Monetary money;
    money.amount = amount;
    money.amount.formatted = CORBA_string_dup("1'234.50");
    fill(money.currency.code, "CHF");
    money.currency.decimalPlaces = 2;
    money.formatted = CORBA_string_dup("");
    money._put(out.cdr);
    Bytes bytes = out.bytes();
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 16), hex("00 00 00 00 00 4a 93 40"));
    In in(bytes);
    in.cdr.get_octet(&lead, 1);
    Global_Monetary moneyBack;
    moneyBack._get(in.cdr);
    EXPECT_EQ(moneyBack.amount.value, 1234.5);
    EXPECT_STREQ(moneyBack.amount.formatted.in(), "1'234.50");
    EXPECT_EQ(std::string(moneyBack.currency.code, 4), std::string("CHF\0", 4));
}

TEST(IdlTypes, EsrPaymentUnionAndItsGetters) {
    PaymentHeader_EsrData esr;
    esr.referenceNr = CORBA_string_dup("123");
    esr.postAccountNr = CORBA_string_dup("01-1-1");
    PaymentHeader_PaymentData data;
    data.esr(esr);
    Bytes expected = hex("02 00 00 00"                        // discriminator 2
                         "04 00 00 00 31 32 33 00"            // "123"
                         "07 00 00 00 30 31 2d 31 2d 31 00"); // "01-1-1"
    EXPECT_EQ(marshal(data), expected);

    PaymentHeader_PaymentData back = unmarshal<PaymentHeader_PaymentData>(expected);
    EXPECT_EQ(back.set, 1);
    EXPECT_EQ(back.discriminator, 2u);
    EXPECT_STREQ(back.esr().postAccountNr.in(), "01-1-1");
    expectBadParam([&] { back.swissBank(); }, BRANCH);
    expectBadParam([&] { back.accountTransfer(); }, BRANCH);

    // A copy is deep; setting the held object again leaves it as it is.
    PaymentHeader_PaymentData copy = back;
    back.esr(back.esr());
    EXPECT_STREQ(back.esr().referenceNr.in(), "123");
    EXPECT_NE(copy.esr().referenceNr.in(), back.esr().referenceNr.in());

    // The category union: discriminator 2 has no member and marshals alone.
    PaymentHeader_PaymentCatData category;
    category._set_empty(2);
    EXPECT_EQ(marshal(category), hex("02 00 00 00"));
    PaymentHeader_PaymentCatData none = unmarshal<PaymentHeader_PaymentCatData>(hex("02 00 00 00"));
    EXPECT_EQ(none.set, 1);
    expectBadParam([&] { none.single(); }, BRANCH);
    expectBadParam([&] { none.standing(); }, BRANCH);
    expectBadParam([&] { category._set_empty(1); }, BRANCH);
}

TEST(IdlTypes, CustomerSelectionUnion) {
    SessionService_CustomerSelection all;
    all.allCustomers(1);
    EXPECT_EQ(marshal(all), hex("01 00 00 00 01"));

    SessionService_CustomerSelection contracts;
    contracts.contracts(SessionService_TBContractNrList());
    EXPECT_EQ(marshal(contracts), hex("00 00 00 00 00 00 00 00"));

    // Switching branches frees the list; booleans go out as one octet 0 or 1.
    contracts.allCustomers(7);
    EXPECT_EQ(marshal(contracts), hex("01 00 00 00 01"));
    expectBadParam([&] { contracts.contracts(); }, BRANCH);

    SessionService_CustomerSelection back =
        unmarshal<SessionService_CustomerSelection>(hex("01 00 00 00 00"));
    EXPECT_EQ(back.allCustomers(), 0);
}

TEST(IdlTypes, AnUnsetUnionIsRefusedAfterItsDiscriminator) {
    SessionService_CustomerSelection unset;
    Out out;
    expectBadParam([&] { unset._put(out.cdr); }, BRANCH);
    EXPECT_EQ(out.bytes(), hex("00 00 00 00"));

    // A payment whose kind was never set: key, status and discriminator are written first.
    PaymentHeader_Payment payment;
    payment.paymentKey.paymentId.id = CORBA_string_dup("P1");
    payment.paymentKey.customerId.formatted = CORBA_string_dup("");
    payment.paymentKey.clientId = CORBA_string_dup("");
    payment.paymentStatus = 1;
    Out paymentOut;
    expectBadParam([&] { payment._put(paymentOut.cdr); }, BRANCH);
    Bytes written = paymentOut.bytes();
    Bytes head = hex("03 00 00 00 50 31 00"                            // payment id "P1"
                     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" // customer number
                     "00"                                              // padding
                     "01 00 00 00 00"                                  // formatted ""
                     "00 00 00"                                        // padding
                     "01 00 00 00 00"                                  // client id ""
                     "00 00 00"                                        // padding
                     "01 00 00 00"                                     // status 1
                     "00 00 00 00"); // discriminator 0, then nothing
    EXPECT_EQ(written, head);

    // Unknown getters of an unset union refuse too.
    expectBadParam([&] { unset.allCustomers(); }, BRANCH);
}

TEST(IdlTypes, FileContentsPreallocateFourMebibytes) {
    FileTransferService_FileData data;
    EXPECT_EQ(data.length(), 0u);
    EXPECT_EQ(data.maximum(), 4194304u);
    const unsigned char* buffer = data.get_buffer();

    Bytes ten = hex("0a 00 00 00 00 01 02 03 04 05 06 07 08 09");
    In in(ten);
    data._get(in.cdr);
    EXPECT_EQ(data.length(), 10u);
    EXPECT_EQ(data.maximum(), 4194304u);
    EXPECT_EQ(data.get_buffer(), buffer) << "the buffer was replaced";
    EXPECT_EQ(data[9], 9);

    // Larger contents grow the buffer once, to their exact size.
    std::uint32_t big = 4194304 + 3;
    Bytes large(4 + big, 0x41);
    std::memcpy(large.data(), &big, 4);
    In bigIn(large);
    FileTransferService_FileText text;
    text._get(bigIn.cdr);
    EXPECT_EQ(text.length(), big);
    EXPECT_EQ(text.maximum(), big);
    EXPECT_EQ(text[big - 1], 'A');

    // Text and octets put the same octets on the wire.
    FileTransferService_FileText upload;
    upload.length(3);
    std::memcpy(upload.get_buffer(), "a\0b", 3);
    FileTransferService_FileData octets;
    octets.length(3);
    std::memcpy(octets.get_buffer(), "a\0b", 3);
    EXPECT_EQ(marshal(upload), hex("03 00 00 00 61 00 62"));
    EXPECT_EQ(marshal(octets), marshal(upload));
    FileTransferService_FileText empty;
    EXPECT_EQ(marshal(empty), hex("00 00 00 00"));
}

TEST(IdlTypes, SequencesGrowByMovingTheirElements) {
    AccountService_DetailList list;
    EXPECT_EQ(list.length(), 0u);
    expectBadParam([&] { list[0]; }, INDEX);
    list.length(2);
    EXPECT_EQ(list.maximum(), 2u);
    list[0].text = CORBA_string_dup("first");
    list[1].text = CORBA_string_dup("second");
    const char* firstText = list[0].text.in();
    list.length(1);
    EXPECT_EQ(list.maximum(), 2u);
    list.length(5);
    EXPECT_EQ(list.maximum(), 5u);
    // The strings moved with their elements and none was freed or copied.
    EXPECT_EQ(list[0].text.in(), firstText);
    EXPECT_STREQ(list[1].text.in(), "second");
    EXPECT_EQ(list[4].text.in(), nullptr);
    expectBadParam([&] { list[5]; }, INDEX);

    // Reading fewer elements keeps the storage; a count of 0 reads nothing further.
    AccountService_DetailList read = unmarshal<AccountService_DetailList>(hex("00 00 00 00"));
    EXPECT_EQ(read.length(), 0u);
    In in(hex("00 00 00 00"));
    list._get(in.cdr);
    EXPECT_EQ(list.length(), 0u);
    EXPECT_EQ(list.maximum(), 5u);

    // String sequences hold plain string pointers.
    Global_StringList32 strings;
    strings.length(2);
    strings[0] = "alpha";
    strings[1] = "beta";
    Bytes bytes = marshal(strings);
    EXPECT_EQ(bytes, hex("02 00 00 00 06 00 00 00 61 6c 70 68 61 00 00 00"
                         "05 00 00 00 62 65 74 61 00"));
    Global_StringList32 back = unmarshal<Global_StringList32>(bytes);
    EXPECT_STREQ(back[1], "beta");
    std::string tooLong(33, 'x');
    strings[0] = tooLong.c_str();
    Out out;
    expectBadParam([&] { strings._put(out.cdr); }, 0x51450035);
}

TEST(IdlTypes, CountsBeyondTheReplyAreRefusedBeforeAnyAllocation) {
    // A count of 0x10000000 positions in an eight-octet reply: MARSHAL, nothing allocated.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"positions", hex("00 00 00 10 00 00 00 00")},
        {"strings", hex("ff ff ff 7f 00 00 00 00")},
        {"octets", hex("00 00 80 00 41 41 41 41")},
        {"country codes", hex("00 00 00 01 41 41 41 41")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        In in(c.bytes);
        expectSystem<CORBA_MARSHAL>(
            [&] {
                if (std::string(c.what) == "positions") {
                    CustodyAccountService_PositionSequence s;
                    s._get(in.cdr);
                } else if (std::string(c.what) == "strings") {
                    Quotes2Module_StringList s;
                    s._get(in.cdr);
                } else if (std::string(c.what) == "octets") {
                    FileTransferService_FileData s;
                    s._get(in.cdr);
                } else {
                    StockExchangeService_CountryCodeList s;
                    s._get(in.cdr);
                }
            },
            0x51450031);
    }
}

TEST(IdlTypes, NestedUnionsAndFixedArraySequences) {
    // A submit result whose inner validity has no member: two enumerations and nothing else.
    StockExchangeService_SubmitResult result =
        unmarshal<StockExchangeService_SubmitResult>(hex("00 00 00 00 0b 00 00 00"));
    EXPECT_EQ(result.validity().discriminator, 11u);
    expectBadParam([&] { result.validity().text(); }, BRANCH);

    // Discriminators 2 and 3 both select the boolean.
    StockExchangeService_SubmitResult confirmed =
        unmarshal<StockExchangeService_SubmitResult>(hex("03 00 00 00 01"));
    EXPECT_EQ(confirmed.confirmed(), 1);

    // The valuation report with discriminator 4: date, advisor, discriminator only.
    CustodyAccountService_ValuationReport report = unmarshal<CustodyAccountService_ValuationReport>(
        hex("1f 00 0c 00 d0 07 00 00 03 00 00 00 41 42 00 00 04 00 00 00"));
    EXPECT_EQ(report.valuationDate.year, 2000);
    EXPECT_STREQ(report.advisor.in(), "AB");
    expectBadParam([&] { report.data.marketReport(); }, BRANCH);
    expectBadParam([&] { report.data.genericReport3(); }, BRANCH);

    // A country code list of n elements takes 4 + 7n octets.
    StockExchangeService_CountryCodeList codes;
    codes.length(2);
    std::memcpy(codes[0], "CH00001", 7);
    std::memcpy(codes[1], "DE00002", 7);
    Bytes bytes = marshal(codes);
    EXPECT_EQ(bytes.size(), 4u + 14);
    EXPECT_EQ(std::string(unmarshal<StockExchangeService_CountryCodeList>(bytes)[1], 7), "DE00002");

    // An out-of-range discriminator is the codec's BAD_PARAM.
    In bad(hex("06 00 00 00"));
    PaymentHeader_PaymentData data;
    expectBadParam([&] { data._get(bad.cdr); }, 0x51450034);
}

TEST(IdlTypes, ClientInfoVersionsHaveTheirOwnLayouts) {
    SessionService_ClientInfo_1_1 info;
    info.formOfAddress = CORBA_string_dup("Frau");
    info.name = CORBA_string_dup("Anna");
    info.address = CORBA_string_dup("Bern");
    info.language.code = SessionService_German;
    info.language.name = CORBA_string_dup("Deutsch");
    info.nrOfAssets = 4;
    info.furtherCount = 5;
    info.infoFlag = 1;
    info.infoText = CORBA_string_dup("");
    info.telNr = CORBA_string_dup("031");
    info.faxNr = CORBA_string_dup("");
    info.eMail = CORBA_string_dup("a@b.ch");
    info.lockStatus = 2;
    info.totalCalls = 99;
    info.indexOfTAN = 17;
    Bytes bytes = marshal(info);
    SessionService_ClientInfo_1_1 back = unmarshal<SessionService_ClientInfo_1_1>(bytes);
    EXPECT_EQ(back.furtherCount, 5);
    EXPECT_EQ(back.infoFlag, 1);
    EXPECT_STREQ(back.eMail.in(), "a@b.ch");
    EXPECT_EQ(back.indexOfTAN, 17);
    // Read as the first version, the short after the counts lands in the flag: the bytes
    // do not fit that layout.
    In in(bytes);
    SessionService_ClientInfo old;
    bool misread = false;
    try {
        old._get(in.cdr);
        misread = in.msg->remaining() != 0;
    } catch (const CORBA_SystemException&) {
        misread = true;
    }
    EXPECT_TRUE(misread);

    // Exceptions carry their repository ids and are caught as their own class.
    Global_TechnicalException technical;
    technical.errorCode = 3;
    try {
        technical._raise();
    } catch (const Global_TechnicalException& e) {
        EXPECT_EQ(e.errorCode, 3);
        EXPECT_STREQ(e._rep_id(), "IDL:Saragon3/Global/TechnicalException:1.0");
    }
    EXPECT_STREQ(QELWEB_iorMapperException::_static_rep_id(),
                 "IDL:QEL/QELWEB/iorMapperException:1.0");
    EXPECT_STREQ(CosNaming_NamingContext::InvalidName::_static_rep_id(),
                 "IDL:omg.org/CosNaming/NamingContext/InvalidName:1.0");
    EXPECT_STRNE(CosNaming_LName::InvalidName::_static_rep_id(),
                 CosNaming_NamingContext::InvalidName::_static_rep_id());
}
