/*
 * Checks the generated client classes of the bank API by running them against a fake HTTP gateway
 * and comparing octets. A test registers a reply for an operation's text, calls the proxy, checks
 * what the proxy decoded, then reads back the recorded request and compares its body with one
 * written by hand on the codec. Small writers build the expected octets and small makers build the
 * same values as generated structures, so a change to one side has to be made on the other. Later
 * tests cover failing replies, user exceptions, ownership of proxies and out values, and the path
 * from naming lookup through login to the service object. Answers have to be registered before the
 * call that needs them.
 */
#include "CORBA_Exception.h"
#include "CiCDR.h"
#include "FakeBankGateway.h"
#include "OrbSupport.h"
#include "OrbTestSupport.h"
#include "saragon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Gateway = FakeBankGateway;
using orbtest::Bytes;

// The octets of the wire written call by call on the codec, as the server's tables give
// them; the generated classes are not used for them.
struct Wire {
    // The message has to be declared before the codec: members are built in this order, the codec
    // is handed the raw pointer, and on destruction the codec goes before the message it writes
    // to.
    std::unique_ptr<IoDataMsg> msg = orbtest::message();
    CiCDR c{msg.get()};
    Bytes bytes() { return orbtest::content(*msg); }
};

// Writes a fixed-size character field: the text padded with zero octets to exactly n, with no
// length in front. chars(c, "762", 7) gives the three digits and four zeros. A text of exactly n
// characters fills the field and leaves no terminator, and a longer one would be cut by the
// resize.
void chars(QEL_Codec& c, const char* text, std::uint32_t n) {
    std::string v(text);
    v.resize(n, '\0');
    c.put_char(v.data(), n);
}
// The codec's put functions take a pointer and a count; this and the next few helpers wrap them
// for a single value. The width has to match the field, since CDR writes no type information and a
// wrong width would shift everything that follows.
void s16(QEL_Codec& c, std::int16_t v) {
    c.put_short(&v, 1);
}
void u16(QEL_Codec& c, std::uint16_t v) {
    c.put_ushort(&v, 1);
}
void s32(QEL_Codec& c, std::int32_t v) {
    c.put_long(&v, 1);
}
void u32(QEL_Codec& c, std::uint32_t v) {
    c.put_ulong(&v, 1);
}
// The boolean is handed over as a 32-bit integer, the form in which the generated classes hold
// their flags too.
void flag(QEL_Codec& c, std::int32_t v) {
    c.put_boolean(&v, 1);
}
// Writes a string with 0 as its bound, which sets no limit: a later test uses the same 0 to put 25
// characters where the reader accepts 24. Bounded fields call put_string directly with their
// bound.
void text(QEL_Codec& c, const char* v) {
    c.put_string(v, 0);
}
// Three shorts in the order day, month, year. The login reply also uses it for a second group of
// three shorts, 10, 30 and 0.
void date(QEL_Codec& c, std::int16_t d, std::int16_t m, std::int16_t y) {
    s16(c, d);
    s16(c, m);
    s16(c, y);
}
// Field order is the value, the decimal places, a flag and the formatted text. The flag is written
// as 0 because makeAmount leaves the matching member as its constructor set it, so the comparison
// also relies on that default being false.
void amount(QEL_Codec& c, double v) {
    c.put_double(&v, 1);
    s16(c, 2);
    flag(c, 0);
    text(c, "");
}
// An amount followed by the currency, which is four characters and its own decimal places, and
// then a second formatted text. The short 2 therefore appears twice, once inside the amount and
// once for the currency.
void monetary(QEL_Codec& c, double v) {
    amount(c, v);
    chars(c, "CHF", 4);
    s16(c, 2);
    text(c, "");
}
// Five fixed fields of 7, 9, 3, 5 and 1 characters lie back to back, 25 octets in all, before the
// formatted string. The last field is a single character and has no room for a terminator.
void accountNr(QEL_Codec& c) {
    chars(c, "762", 7);
    chars(c, "12345678", 9);
    chars(c, "01", 3);
    chars(c, "00003", 5);
    chars(c, "9", 1);
    text(c, "");
}
// Has the signature of a body writer, so the table of calls can also name it directly where a
// customer id is the whole request.
void customerId(QEL_Codec& c) {
    chars(c, "762", 7);
    chars(c, "4711", 9);
    text(c, "");
}
void custodyNr(QEL_Codec& c) {
    chars(c, "762", 7);
    chars(c, "555", 9);
    chars(c, "02", 3);
    text(c, "");
}

// The same values as generated structures, for the calls.
void fill(char* field, const char* value) {
    std::memcpy(field, value, std::strlen(value));
}
// Must stay equal to accountNr field by field. The formatted text is set to an empty string rather
// than left unset, since the wire side writes an empty string here; the string member takes over
// the duplicated memory.
Global_AccountNr makeAccountNr() {
    Global_AccountNr a;
    fill(a.clearingNr, "762");
    fill(a.masterAccNr, "12345678");
    fill(a.suppl, "01");
    fill(a.consecutiveNr, "00003");
    fill(a.checkPosition, "9");
    a.formatted = CORBA_string_dup("");
    return a;
}
Global_CustomerID makeCustomerId() {
    Global_CustomerID id;
    fill(id.clearingNr, "762");
    fill(id.masterCustomerNr, "4711");
    id.formatted = CORBA_string_dup("");
    return id;
}
Global_CustodyAccountNr makeCustodyNr() {
    Global_CustodyAccountNr n;
    fill(n.clearingNr, "762");
    fill(n.masterAccNr, "555");
    fill(n.accountExtension, "02");
    n.formatted = CORBA_string_dup("");
    return n;
}
// Sets three of the four values that amount writes; the flag between the decimal places and the
// text keeps its default.
Global_Amount makeAmount(double v) {
    Global_Amount a;
    a.value = v;
    a.decimalPlaces = 2;
    a.formatted = CORBA_string_dup("");
    return a;
}
// Counterpart of monetary. Both decimal places have to be 2 and both formatted texts empty, or the
// request bodies built from it would differ from the expected ones.
Global_Monetary makeMonetary(double v) {
    Global_Monetary m;
    m.amount = makeAmount(v);
    fill(m.currency.code, "CHF");
    m.currency.decimalPlaces = 2;
    m.formatted = CORBA_string_dup("");
    return m;
}

// A service object behind the fake gateway, narrowed to the composite interface.
struct Service {
    Gateway gateway;
    orbsupport::OrbSession session;
    CORBA_Object_1_0* reference = nullptr;
    SaragonService_SaragonService_0_0* service = nullptr;
    Service() {
        // The gateway's address is known only once it has been built, so the session is pointed at
        // it here, before the reference is made and used. The host and port in the reference are
        // not contacted directly; the calls arrive at the gateway, which records the object key.
        session.set("ServerProxyURL", gateway.url().c_str());
        session.set("AllowPlainHttp", "yes"); // a plain test gateway
        std::string ior = orbsupport::iiopIor("srg.example", 2809, "Service",
                                              "IDL:Saragon3/SaragonService/SaragonService_0_0:1.0");
        reference = session.orb->string_to_object(ior.c_str());
        // Narrowing yields a proxy that is released separately from the reference it came from. It
        // sends nothing: the tests count requests exactly and leave no room for one from here.
        service = SaragonService_SaragonService_0_0::_narrow(reference);
    }
    // Releasing a null proxy is allowed, so a test may release the service itself as long as it
    // then sets the pointer to null; otherwise it would be released twice.
    ~Service() {
        SaragonService_SaragonService_0_0::_release(service);
        CORBA_release(reference);
    }
    // Cuts off the GIOP header and the request header, leaving the marshalled arguments. CDR
    // padding depends on the position in the message, so comparing with a body written into a
    // fresh message also needs both to start at the same alignment.
    Bytes body(const Gateway::Request& r) {
        return Bytes(r.giop.begin() + r.bodyOffset, r.giop.end());
    }
};

// A sequence with no elements is just its count of 0. It serves as the complete reply of
// operations that return a single list.
void emptyList(QEL_Codec& c) {
    u32(c, 0);
}

// One row of the table: an operation with the octets expected from it and the octets it is given
// back. An empty sends means the request must have no body, and an empty reply means the result
// carries no values. The call is kept as a function, so a failed ASSERT inside it leaves that one
// call and the loop goes on with the next row.
struct Call {
    const char* operation;
    std::function<void(QEL_Codec&)> sends;                        // the request's body
    std::function<void(QEL_Codec&)> reply;                        // the reply's body
    std::function<void(SaragonService_SaragonService_0_0*)> call; // calls and checks the result
};

} // namespace

// Every operation the bank API calls on the service object: its text, the octets of its
// body and what it makes of a reply.
TEST(IdlStubs, EveryOperationTheLibraryCallsSendsItsTextAndBody) {
    // The order of the rows matters in one way: requests are compared with them by index, so each
    // row must cause exactly one request. The first string is the full operation text, suffix
    // included, since it is both the key for the fake's answer and the text expected in the
    // request.
    std::vector<Call> calls = {
        {"logout!eb0dce7b12a436d1100", nullptr, nullptr, [](auto* s) { s->logout(); }},
        {"changePassword!39822a2e121afbaa470",
         [](QEL_Codec& c) {
             // The password strings have a bound of 256 characters. The bound is part of the
             // declared type, so the writer names it as well; a later test shows that 257
             // characters are refused.
             c.put_string("old", 256);
             c.put_string("new", 256);
         },
         nullptr, [](auto* s) { s->changePassword("old", "new"); }},
        {"getCustomerList!1038328112050183200", nullptr,
         [](QEL_Codec& c) {
             // The count of the sequence, followed by the members of its one customer without any
             // separators.
             u32(c, 1);
             chars(c, "762", 7);
             chars(c, "4711", 9);
             text(c, "");
             // The second argument of put_enum is the number of enumerators, so a valid value lies
             // below it: here 2 out of 0 to 4.
             c.put_enum(2, 5);
             chars(c, "0001", 4);
             flag(c, 1);
             text(c, "Muster AG");
             c.put_enum(1, 4);
             s16(c, 3);
             s16(c, 1);
             s16(c, 0);
             c.put_enum(3, 4);
             c.put_enum(4, 5);
         },
         [](auto* s) {
             // Out lists start as null pointers and come back allocated by the proxy, so the
             // caller has to delete them. The same pattern holds for the other pointer results in
             // this table.
             SessionService_CustomerList* list = nullptr;
             s->getCustomerList(list);
             ASSERT_NE(list, nullptr);
             ASSERT_EQ(list->length(), 1u);
             EXPECT_STREQ((*list)[0].customerName.in(), "Muster AG");
             EXPECT_EQ((*list)[0].contractNr.contractType, 2u);
             EXPECT_EQ((*list)[0].nrOfAccounts, 3);
             // The last value in the reply. Reading 4 here shows that every member before it was
             // taken with the right width, because a slip earlier would shift this one.
             EXPECT_EQ((*list)[0].authorisation.accessRight, 4u);
             delete list;
         }},
        {"setCustomers!cf76e9e112047f69e60",
         [](QEL_Codec& c) {
             // A union goes out as its discriminator followed by the chosen member. The 0 selects
             // the list of contracts, and the 1 after it is the length of that list.
             c.put_enum(0, 3);
             u32(c, 1);
             customerId(c);
             c.put_enum(1, 5);
             chars(c, "0002", 4);
         },
         nullptr,
         [](auto* s) {
             SessionService_TBContractNrList contracts;
             // The length has to be set before an element is touched, since that is what creates
             // the element.
             contracts.length(1);
             contracts[0].customerId = makeCustomerId();
             contracts[0].contractType = 1;
             fill(contracts[0].consecutiveNr, "0002");
             SessionService_CustomerSelection selection;
             // Setting the member through its accessor also sets the discriminator, which is why
             // no separate selector is assigned and the expected body still starts with 0.
             selection.contracts(contracts);
             s->setCustomers(selection);
         }},
        {"setLanguage!85b7bdc8129dc10f1c0", [](QEL_Codec& c) { c.put_enum(3, 6); }, nullptr,
         [](auto* s) { s->setLanguage(SessionService_English); }},
        {"getCurrencyList!4f6efa6b12646f2c6c0", nullptr, emptyList,
         [](auto* s) {
             SessionService_CurrencyInfoList* list = nullptr;
             s->getCurrencyList(list);
             // An empty list in the reply still gives an allocated list of length 0, not a null
             // pointer.
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->length(), 0u);
             delete list;
         }},
        {"updateDisclaimer!52c13e22127372c5130", [](QEL_Codec& c) { flag(c, 1); }, nullptr,
         [](auto* s) { s->updateDisclaimer(5); }},
        {"messageToTheBank!391c7642129a30e1330",
         [](QEL_Codec& c) {
             c.put_string("Subject", 256);
             c.put_string("Desk", 256);
             // The message body has a much larger bound than the other strings, 4194304
             // characters, which is 4 times 1024 times 1024. The 300 characters used here would be
             // refused by a field bounded at 256.
             c.put_string(std::string(300, 'm').c_str(), 4194304);
             c.put_string("a@b.ch", 256);
             c.put_string("031", 256);
         },
         nullptr,
         [](auto* s) {
             SessionService_MailMessage mail;
             mail.subject = CORBA_string_dup("Subject");
             mail.receiver = CORBA_string_dup("Desk");
             mail.message = CORBA_string_dup(std::string(300, 'm').c_str());
             mail.mailAddress = CORBA_string_dup("a@b.ch");
             mail.phone = CORBA_string_dup("031");
             s->messageToTheBank(mail);
         }},
        {"getAccountList_1_1!8a325a3b12a4faada80", nullptr,
         [](QEL_Codec& c) {
             u32(c, 1);
             accountNr(c);
             chars(c, "12345678", 9);
             text(c, "Privat");
             text(c, "Anna Muster");
             monetary(c, 1250.5);
             chars(c, "CHF", 4);
             s16(c, 2);
             date(c, 15, 3, 2001);
             s16(c, 158);
             // The flags need a 32-bit field: 0x40042 has a bit set above the lowest 16, which
             // would be lost if it were read as a short.
             s32(c, 0x40042);
         },
         [](auto* s) {
             AccountService_AccountList_1_1* list = nullptr;
             s->getAccountList_1_1(list);
             ASSERT_NE(list, nullptr);
             ASSERT_EQ(list->length(), 1u);
             const AccountService_Account_1_1& a = (*list)[0];
             EXPECT_EQ(a.accountType, 158);
             EXPECT_EQ(a.authorisationFlags, 0x40042);
             // Exact comparison of doubles is sound here because 1250.5 has an exact binary form
             // and travels as eight unchanged octets. The other fractions in this file, such as
             // 99.75 and -7.5, are chosen alike.
             EXPECT_EQ(a.prevDayBalance.amount.value, 1250.5);
             EXPECT_EQ(a.nextWorkingDay.year, 2001);
             EXPECT_STREQ(a.accountHolder.in(), "Anna Muster");
             delete list;
         }},
        {"getBalanceOverview_1_1!ad61cb6f12622220c40", nullptr,
         [](QEL_Codec& c) {
             // Three out values follow one another in the order of the parameters: a list with one
             // account, a list with one currency total, and a single amount with no count in
             // front. The figures differ from each other, so a swapped member shows up in the
             // checks.
             u32(c, 1);
             accountNr(c);
             text(c, "Anna");
             monetary(c, 10);
             monetary(c, 11);
             s16(c, 158);
             u32(c, 1);
             monetary(c, 20);
             monetary(c, 21);
             monetary(c, 99.75);
         },
         [](auto* s) {
             AccountService_BalanceOverview_1_1* overview = nullptr;
             AccountService_TotalsPerCurrency* totals = nullptr;
             Global_Monetary* total = nullptr;
             s->getBalanceOverview_1_1(overview, totals, total);
             ASSERT_TRUE(overview && totals && total);
             EXPECT_EQ((*overview)[0].accountType, 158);
             // The total carries two balances, 20 and then 21, and this member is the second of
             // them.
             EXPECT_EQ((*totals)[0].valueDateBalance.amount.value, 21);
             EXPECT_EQ(total->amount.value, 99.75);
             delete overview;
             delete totals;
             delete total;
         }},
        {"getAccountStatementList!f24dbe01121a505f520",
         [](QEL_Codec& c) {
             // The arguments are written one after another in the order of the parameters; the
             // period contributes its two dates and nothing else.
             accountNr(c);
             date(c, 1, 1, 2001);
             date(c, 31, 1, 2001);
             monetary(c, 0);
             monetary(c, 1000);
             c.put_enum(1, 5);
             flag(c, 1);
         },
         [](QEL_Codec& c) {
             u32(c, 1);
             monetary(c, 5);
             date(c, 2, 1, 2001);
             date(c, 3, 1, 2001);
             monetary(c, -7.5);
             text(c, "Std");
             text(c, "t1");
             text(c, "t2");
             chars(c, "0123456789012345678", 19);
             // The statement item ends with a nested sequence; its count of 0 is needed even
             // though no details follow.
             u32(c, 0);
         },
         [](auto* s) {
             Global_DateInterval period;
             period.from = {1, 1, 2001};
             period.to = {31, 1, 2001};
             AccountService_Statement* items = nullptr;
             s->getAccountStatementList(makeAccountNr(), period, makeMonetary(0),
                                        makeMonetary(1000), AccountService_Option1, 1, items);
             ASSERT_NE(items, nullptr);
             EXPECT_EQ((*items)[0].amount.amount.value, -7.5);
             // The number fills all 19 characters of its field and has no terminator, so the
             // string is built with an explicit length. Reading it as a C string would run on into
             // the next member.
             EXPECT_EQ(std::string((*items)[0].transactionNr, 19), "0123456789012345678");
             EXPECT_EQ((*items)[0].details.length(), 0u);
             delete items;
         }},
        {"getAssetAndLiabilitiesReport!f874e41312ec1ad7840",
         [](QEL_Codec& c) {
             customerId(c);
             u16(c, 1);
         },
         [](QEL_Codec& c) {
             date(c, 1, 2, 2001);
             chars(c, "CHF", 4);
             // Three tables of the same shape follow each other without a count, as they are
             // separate members and not a sequence. The loop index becomes the first value of each
             // table, giving 0, 1 and 2, and the other amounts are 0.
             for (int table = 0; table < 3; ++table) {
                 monetary(c, table);
                 text(c, "total");
                 monetary(c, 0);
                 monetary(c, 0);
                 monetary(c, 0);
                 amount(c, 0);
                 amount(c, 0);
                 u32(c, 0);
             }
         },
         [](auto* s) {
             AssetReportService_AssetAndLiabilitiesReport* report = nullptr;
             s->getAssetAndLiabilitiesReport(makeCustomerId(), 1, report);
             ASSERT_NE(report, nullptr);
             // The 2 can come only from the last pass of the loop, so this check also shows that
             // the first two tables were read to their exact end.
             EXPECT_EQ(report->table3.total.amount1.amount.value, 2);
             delete report;
         }},
        {"getInvestmentCategoriesReport!8fb357781265199ae20",
         [](QEL_Codec& c) {
             customerId(c);
             u16(c, 2);
         },
         [](QEL_Codec& c) {
             date(c, 1, 2, 2001);
             chars(c, "CHF", 4);
             // Each 0 stands for an empty sequence, so the text between them is the header of the
             // total line, which is checked below.
             u32(c, 0);
             text(c, "all");
             u32(c, 0);
             u32(c, 0);
         },
         [](auto* s) {
             AssetReportService_InvestmentCategoriesReport* report = nullptr;
             s->getInvestmentCategoriesReport(makeCustomerId(), 2, report);
             ASSERT_NE(report, nullptr);
             EXPECT_STREQ(report->table.total.header.in(), "all");
             delete report;
         }},
        {"getCurrencyOverviewReport!d13d594212245050690",
         [](QEL_Codec& c) {
             customerId(c);
             u16(c, 3);
         },
         [](QEL_Codec& c) {
             date(c, 1, 2, 2001);
             chars(c, "EUR", 4);
             // Two tables with their lists empty; the single text in each is the only content, and
             // the second table is found only if the first was read completely.
             for (int table = 0; table < 2; ++table) {
                 u32(c, 0);
                 text(c, "t");
                 u32(c, 0);
                 u32(c, 0);
             }
         },
         [](auto* s) {
             AssetReportService_CurrencyOverviewReport* report = nullptr;
             s->getCurrencyOverviewReport(makeCustomerId(), 3, report);
             ASSERT_NE(report, nullptr);
             // The code is compared by its three letters with an explicit length, so the check
             // does not rely on a terminator in the four-character field.
             EXPECT_EQ(std::string(report->currencyCode, 3), "EUR");
             delete report;
         }},
        {"getIncomeAndCapitalMaturitiesReport!c6f69fab1254609d780",
         [](QEL_Codec& c) {
             customerId(c);
             u16(c, 4);
         },
         [](QEL_Codec& c) {
             date(c, 1, 2, 2001);
             chars(c, "CHF", 4);
             for (int table = 0; table < 2; ++table) {
                 // Each table has one column title, so its total also has one amount in a sequence
                 // of its own: the count of 1 below and the 3 after it. The final 0 is an empty
                 // sequence that closes the table.
                 u32(c, 1);
                 text(c, "2001");
                 text(c, "income");
                 monetary(c, 1);
                 amount(c, 2);
                 u32(c, 1);
                 amount(c, 3);
                 u32(c, 0);
             }
         },
         [](auto* s) {
             AssetReportService_IncomeAndCapitalMaturitiesReport* report = nullptr;
             s->getIncomeAndCapitalMaturitiesReport(makeCustomerId(), 4, report);
             ASSERT_NE(report, nullptr);
             EXPECT_STREQ(report->table2.currencyTitles[0], "2001");
             EXPECT_EQ(report->table2.total.amounts[0].value, 3);
             delete report;
         }},
        {"getAssetList!4f5f1198127b795d2a0", customerId,
         [](QEL_Codec& c) {
             u32(c, 1);
             // The largest unsigned short. If the field were read as signed, the check below would
             // see -1 instead of 65535.
             u16(c, 65535);
             c.put_string("Depot", 24);
             chars(c, "CHF", 4);
             s16(c, 2);
             c.put_string("T-1", 9);
         },
         [](auto* s) {
             AssetReportService_AssetList* list = nullptr;
             s->getAssetList(makeCustomerId(), list);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ((*list)[0].assetNumber, 65535);
             EXPECT_STREQ((*list)[0].trusteeReference.in(), "T-1");
             delete list;
         }},
        {"getCustodyAccountList!47b14aa0121eb8f51d0", nullptr, emptyList,
         [](auto* s) {
             CustodyAccountService_CustodyAccountDetailList* list = nullptr;
             s->getCustodyAccountList(list);
             ASSERT_NE(list, nullptr);
             delete list;
         }},
        {"getPositions!88ced5c212afc64a2c0",
         [](QEL_Codec& c) {
             custodyNr(c);
             c.put_enum(2, 4);
             chars(c, "123", 10);
             // Ten characters in a field of ten: this value leaves no terminator, while the one
             // before it is padded with seven zeros.
             chars(c, "1234567890", 10);
             chars(c, "CHF", 4);
         },
         [](QEL_Codec& c) {
             custodyNr(c);
             customerId(c);
             text(c, "Anna");
             text(c, "Depot");
             date(c, 1, 1, 2001);
             text(c, "Berater");
             monetary(c, 5);
             u32(c, 0);
         },
         [](auto* s) {
             CustodyAccountService_PositionsByCustodyAccount* positions = nullptr;
             // Fixed-size arguments are sent at full length, so the literal must supply that many
             // octets. Here it has 3 digits, 6 written zeros and the literal's own terminator, 10
             // in all; a plain "123" would be read past its end.
             s->getPositions(makeCustodyNr(), CustodyAccountService_Criteria2, "123\0\0\0\0\0\0",
                             "1234567890", "CHF", positions);
             ASSERT_NE(positions, nullptr);
             EXPECT_STREQ(positions->advisor.in(), "Berater");
             delete positions;
         }},
        {"getHoldingsBySecurity!74f89e30126b8c6c960",
         [](QEL_Codec& c) {
             chars(c, "1234567", 10);
             amount(c, 100);
             flag(c, 0);
             chars(c, "USD", 4);
         },
         [](QEL_Codec& c) {
             chars(c, "1234567", 10);
             text(c, "short");
             // The three long texts are a fixed array, so they come without a count, unlike the
             // sequences, which begin with one.
             text(c, "l1");
             text(c, "l2");
             text(c, "l3");
             chars(c, "USD", 4);
             s16(c, 2);
             chars(c, "ABCD", 4);
             date(c, 1, 1, 2001);
             s32(c, 1);
             monetary(c, 1);
             monetary(c, 2);
             s32(c, 0);
             u32(c, 0);
         },
         [](auto* s) {
             CustodyAccountService_PositionsBySecurity* holdings = nullptr;
             // Again padded to the field of 10: seven digits, two written zeros and the
             // terminator. The currency needs no padding, since "USD" with its terminator is
             // already the four octets sent.
             s->getHoldingsBySecurity("1234567\0\0", makeAmount(100), 0, "USD", holdings);
             ASSERT_NE(holdings, nullptr);
             EXPECT_STREQ(holdings->security.longText[2].in(), "l3");
             EXPECT_EQ(holdings->totalHoldings.amount.value, 2);
             delete holdings;
         }},
        {"getValuation!52b26fb7120f7c904b0",
         [](QEL_Codec& c) {
             custodyNr(c);
             c.put_enum(1, 5);
             chars(c, "CHF", 4);
         },
         [](QEL_Codec& c) {
             date(c, 1, 1, 2001);
             text(c, "B");
             // The discriminator of the report's union; 1 selects the member read back through
             // genericReport1. The value after it is the number of lines in that report's table.
             c.put_enum(1, 5);
             u32(c, 1);
             text(c, "Aktien");
             monetary(c, 3);
             amount(c, 50);
             u32(c, 0);
         },
         [](auto* s) {
             CustodyAccountService_ValuationReport* report = nullptr;
             s->getValuation(makeCustodyNr(), CustodyAccountService_ValuationGeneric1, "CHF",
                             report);
             ASSERT_NE(report, nullptr);
             EXPECT_STREQ(report->data.genericReport1().table1[0].description.in(), "Aktien");
             delete report;
         }},
        {"getMovements!45b4497e12eec69de50",
         [](QEL_Codec& c) {
             custodyNr(c);
             date(c, 1, 1, 2001);
             date(c, 2, 2, 2002);
             c.put_enum(0, 4);
             chars(c, "", 10);
             chars(c, "", 10);
             chars(c, "", 4);
         },
         [](QEL_Codec& c) {
             date(c, 5, 5, 2005);
             custodyNr(c);
             customerId(c);
             text(c, "a");
             text(c, "b");
             text(c, "c");
             u32(c, 0);
         },
         [](auto* s) {
             Global_DateInterval period;
             period.from = {1, 1, 2001};
             period.to = {2, 2, 2002};
             // One zeroed buffer serves for three fixed-size arguments. It has to be as long as
             // the longest of them, 10 characters; the currency takes just its first four octets.
             char none[10] = {};
             CustodyAccountService_MovementsByCustodyAccount* movements = nullptr;
             s->getMovements(makeCustodyNr(), period, CustodyAccountService_Criteria0, none, none,
                             none, movements);
             ASSERT_NE(movements, nullptr);
             EXPECT_EQ(movements->valuationDate.year, 2005);
             delete movements;
         }},
        {"getQuotesSecurityInfo!6d74386f123b4bf4bf0",
         [](QEL_Codec& c) {
             // The two structures of the request are flattened one after the other, with nothing
             // to mark where the first ends. The flag written as 0 further down belongs to a
             // member the call does not set, so it relies on the constructor's default.
             c.put_enum(1, 6);
             text(c, "");
             text(c, "");
             text(c, "");
             c.put_enum(2, 3);
             text(c, "NESN");
             flag(c, 0);
             s32(c, 100);
             s32(c, 200);
             text(c, "NES*");
             s32(c, 77);
         },
         [](QEL_Codec& c) {
             u32(c, 1);
             text(c, "Nestle");
             text(c, "NESN");
             text(c, "123");
             u32(c, 1);
             text(c, "CUR");
             text(c, "CHF");
             // These two numbers are the second out value and follow directly after the list.
             s32(c, 250);
             s32(c, 78);
         },
         [](auto* s) {
             Quotes2Module_SecuritySearchCriteria criteria;
             criteria.instrumentType = 1;
             criteria.text1 = CORBA_string_dup("");
             criteria.text2 = CORBA_string_dup("");
             criteria.text3 = CORBA_string_dup("");
             criteria.searchMode = 2;
             criteria.text4 = CORBA_string_dup("NESN");
             Quotes2Module_ResultSetCriteria window;
             window.maxCount = 100;
             window.fromIndex = 200;
             window.pattern = CORBA_string_dup("NES*");
             window.recallToken = 77;
             Quotes2Module_SecurityInfoList* list = nullptr;
             // This result is the caller's own object and is filled in place, so unlike the list
             // it is not deleted.
             Quotes2Module_ResultSetInfo info;
             s->getQuotesSecurityInfo(criteria, window, list, info);
             ASSERT_NE(list, nullptr);
             EXPECT_STREQ((*list)[0].attributes[0].text.in(), "CHF");
             EXPECT_EQ(info.value1, 250);
             EXPECT_EQ(info.value2, 78);
             delete list;
         }},
        {"submitPayment!8e5137e912f87728de0", nullptr,
         [](QEL_Codec& c) {
             // The submit data is a union: 3 selects the member reached through general(), whose
             // payment id and signature status follow.
             c.put_enum(3, 6);
             text(c, "P-9");
             c.put_enum(2, 4);
         },
         [](auto* s) {
             PaymentHeader_SubmitData* result = nullptr;
             s->submitPayment(result);
             ASSERT_NE(result, nullptr);
             EXPECT_STREQ(result->general().paymentId.id.in(), "P-9");
             EXPECT_EQ(result->general().signatureStatus, 2u);
             delete result;
         }},
        {"getPaymentList!e7d86b5312ad40d1270",
         [](QEL_Codec& c) {
             c.put_enum(2, 4);
             c.put_enum(2, 4);
             c.put_enum(0, 4);
         },
         emptyList,
         [](auto* s) {
             // The selection goes out in the type's own order: salary, signature, type.
             PaymentService_PaymentSelection selection;
             selection.salarySelection = 2;
             selection.signatureSelection = 2;
             selection.paymentTypeSelection = 0;
             PaymentHeader_PaymentList* list = nullptr;
             s->getPaymentList(selection, list);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->length(), 0u);
             delete list;
         }},
        {"uploadFile!c5e3b97e12962cd81a0",
         [](QEL_Codec& c) {
             chars(c, "PAY0001.DTA", 13);
             c.put_enum(1, 5);
             // The file text is a sequence of characters: a count and then the raw octets, without
             // a terminator. The line feed has to arrive as the single octet it is.
             u32(c, 5);
             c.put_char("01\n23", 5);
         },
         [](QEL_Codec& c) {
             chars(c, "F000000000042", 13);
             s32(c, 3);
             s32(c, 2);
             s32(c, 1);
         },
         [](auto* s) {
             FileTransferService_FileText content;
             // Setting the length provides the buffer that the copy below writes into, so it has
             // to come first and be at least as large as the copy.
             content.length(5);
             std::memcpy(content.get_buffer(), "01\n23", 5);
             FileTransferService_UploadResult result;
             // The file name field has 13 characters: 11 in the name, one written zero and the
             // literal's terminator. The result is a caller's object, filled in place.
             s->uploadFile("PAY0001.DTA\0", 1, content, result);
             EXPECT_EQ(std::string(result.fileNr, 13), "F000000000042");
             EXPECT_EQ(result.numberOK, 3);
             EXPECT_EQ(result.numberChanged, 2);
             EXPECT_EQ(result.numberBad, 1);
         }},
        {"getDTAFileList!d635d2e8127c0202e20", [](QEL_Codec& c) { c.put_enum(5, 6); }, emptyList,
         [](auto* s) {
             FileTransferService_DTAFileList* list = nullptr;
             s->getDTAFileList(5, list);
             ASSERT_NE(list, nullptr);
             delete list;
         }},
        {"initialFile!af6e123012f695dbc20", [](QEL_Codec& c) { chars(c, "F1", 13); }, nullptr,
         [](auto* s) { s->initialFile("F1\0\0\0\0\0\0\0\0\0\0"); }},
        {"deleteFile!c2551f2712f695dbc20", [](QEL_Codec& c) { chars(c, "F2", 13); }, nullptr,
         [](auto* s) { s->deleteFile("F2\0\0\0\0\0\0\0\0\0\0"); }},
        {"getBESRFileList!f0e1fdbc12027b042b0",
         [](QEL_Codec& c) {
             c.put_enum(1, 3);
             accountNr(c);
         },
         emptyList,
         [](auto* s) {
             FileTransferService_BESRFileSelection selection;
             selection.kind = 1;
             selection.accountNr = makeAccountNr();
             FileTransferService_BESRFileList* list = nullptr;
             s->getBESRFileList(selection, list);
             ASSERT_NE(list, nullptr);
             delete list;
         }},
        {"downloadFile!c9d9ed021222104f340",
         [](QEL_Codec& c) {
             chars(c, "BESR", 5);
             chars(c, "ESR01", 9);
             chars(c, "20010315", 9);
             chars(c, "7", 9);
             accountNr(c);
         },
         [](QEL_Codec& c) {
             u32(c, 4);
             // Carriage return and line feed are to be kept as they are, so four octets go in and
             // the same four must come out.
             c.put_char("a\r\nb", 4);
         },
         [](auto* s) {
             FileTransferService_BESRFileKey key;
             fill(key.recordType, "BESR");
             fill(key.fileName, "ESR01");
             fill(key.date, "20010315");
             fill(key.number, "7");
             key.accountNr = makeAccountNr();
             FileTransferService_FileText* content = nullptr;
             s->downloadFile(key, content);
             ASSERT_NE(content, nullptr);
             EXPECT_EQ(std::string(content->get_buffer(), content->length()), "a\r\nb");
             // The sequence type has a fixed bound, which maximum() reports whatever was received:
             // 4194304 although just 4 characters came.
             EXPECT_EQ(content->maximum(), 4194304u);
             delete content;
         }},
        {"getWIZAL!7b35833a12aa9d59f10", nullptr,
         [](QEL_Codec& c) {
             u32(c, 3);
             // The zero octet in the middle shows that the data is taken by its count: treated as
             // text, it would end after the first octet.
             c.put_octet(reinterpret_cast<const unsigned char*>("\x01\x00\x02"), 3);
         },
         [](auto* s) {
             FileTransferService_FileData* data = nullptr;
             s->getWIZAL(data);
             ASSERT_NE(data, nullptr);
             ASSERT_EQ(data->length(), 3u);
             EXPECT_EQ((*data)[1], 0);
             EXPECT_EQ((*data)[2], 2);
             delete data;
         }},
    };

    Service s;
    // The answers for the whole table are in place before the first call is made.
    for (const Call& call : calls)
        s.gateway.answer(call.operation, Gateway::result(call.reply));
    for (const Call& call : calls) {
        SCOPED_TRACE(call.operation);
        call.call(s.service);
    }
    auto requests = s.gateway.requests();
    // This has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(requests.size(), calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].operation);
        EXPECT_EQ(requests[i].operation, calls[i].operation);
        EXPECT_EQ(requests[i].objectKey, "Service");
        // A new message for each row, so that the octets of one request cannot run into the next.
        // Where the row has no writer it stays empty, and the request's body must then be empty
        // too.
        Wire expected;
        if (calls[i].sends)
            calls[i].sends(expected.c);
        EXPECT_EQ(s.body(requests[i]), expected.bytes());
    }
}

TEST(IdlStubs, ValidationSendsThePaymentAndReadsTheServersVersionBack) {
    Service s;
    // Writes a whole payment with the reference number as its one variable. The same writer serves
    // for the reply, with "999", and for the expected request, with "123", so any other difference
    // between the two directions would show.
    auto payment = [](QEL_Codec& c, const char* reference) {
        text(c, "P-1");
        customerId(c);
        text(c, "client");
        c.put_enum(0, 3);
        // Two unions sit inside the payment. This 2 selects the ESR data, whose reference and
        // account follow; the 0 after them selects the single payment, whose status is the 1 that
        // comes next.
        c.put_enum(2, 6); // ESR
        text(c, reference);
        text(c, "01-1-1");
        c.put_enum(0, 3); // single
        c.put_enum(1, 4);
        flag(c, 0);
        accountNr(c);
        // The four text lines are a fixed array and are written without a count, here and again
        // after the booking text.
        for (int i = 0; i < 4; ++i)
            text(c, "");
        monetary(c, 12.5);
        date(c, 1, 4, 2001);
        c.put_enum(2, 5);
        text(c, "booking");
        for (int i = 0; i < 4; ++i)
            text(c, "");
        c.put_enum(0, 4);
        flag(c, 1);
    };
    s.gateway.answer("validateNewPayment!f1856ebb126e8ade3b0", Gateway::result([&](QEL_Codec& c) {
                         // The payment is an inout argument, so the reply returns it in full
                         // before the list of errors. Leaving it out would make the proxy read the
                         // errors as a payment.
                         payment(c, "999");
                         u32(c, 1);
                         c.put_enum(18, 19);
                         c.put_enum(9, 10);
                         text(c, "reference wrong");
                     }));

    PaymentHeader_Payment p;
    p.paymentKey.paymentId.id = CORBA_string_dup("P-1");
    p.paymentKey.customerId = makeCustomerId();
    p.paymentKey.clientId = CORBA_string_dup("client");
    PaymentHeader_EsrData esr;
    esr.referenceNr = CORBA_string_dup("123");
    esr.postAccountNr = CORBA_string_dup("01-1-1");
    // Assigning the member through the accessor selects this branch of the union; the
    // discriminator 2 in the expected octets comes from here.
    p.data.esr(esr);
    PaymentHeader_SingleData single;
    single.status = 1;
    p.category.single(single);
    p.debitAccount = makeAccountNr();
    // Every line needs a string of its own, as each member takes over the memory it is given. The
    // wire has an empty string for each of the four.
    for (auto& line : p.textLines1)
        line = CORBA_string_dup("");
    p.transferredAmount = makeMonetary(12.5);
    p.executionDate = {1, 4, 2001};
    p.notification = 2;
    p.bookingText = CORBA_string_dup("booking");
    for (auto& line : p.textLines2)
        line = CORBA_string_dup("");
    p.signInfo.approvalMissing = 1;

    PaymentService_PaymentErrList* errors = nullptr;
    s.service->validateNewPayment(p, errors);
    ASSERT_NE(errors, nullptr);
    ASSERT_EQ(errors->length(), 1u);
    EXPECT_EQ((*errors)[0].errorField, 18u);
    EXPECT_EQ((*errors)[0].errorType, 9u);
    EXPECT_STREQ((*errors)[0].errorMessage.in(), "reference wrong");
    // The caller's payment is the server's version now.
    EXPECT_STREQ(p.data.esr().referenceNr.in(), "999");
    delete errors;

    Wire expected;
    // Built with the caller's original reference, since the request left before the reply replaced
    // it in the structure.
    payment(expected.c, "123");
    auto requests = s.gateway.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(s.body(requests[0]), expected.bytes());
}

TEST(IdlStubs, UserExceptionsAreMatchedInTheListedOrder) {
    Service s;
    const char* accountException = "IDL:Saragon3/AccountService/AccountServiceException:1.0";
    const char* technical = "IDL:Saragon3/Global/TechnicalException:1.0";
    // The body of the exception after its id: a code, the text and the detail. The same three
    // members are written for every id in the table, including those the proxy does not know.
    auto members = [](QEL_Codec& c) {
        s32(c, 12);
        c.put_string("cust text", 0);
        c.put_string("internal text", 0);
    };
    const char* accounts = "getAccountList_1_1!8a325a3b12a4faada80";
    const char* quotes = "getQuotesCurrencyList!11683b91120218b23c0";
    const char* countries = "getCountryList!5ae9126912eddd752e0";
    // Which catch block below has to be reached: the module's own exception, the general technical
    // one, or the exception that stands for an id the operation does not list.
    enum Expect { Module, Technical, Unknown };
    struct Case {
        const char* operation;
        const char* id;
        Expect expect;
    } cases[] = {
        {accounts, accountException, Module},
        {accounts, technical, Technical},
        {accounts, "IDL:Saragon3/PaymentService/PaymentServiceException:1.0", Unknown},
        {accounts, "idl:Saragon3/AccountService/AccountServiceException:1.0", Unknown},
        {accounts, "IDL:Saragon3/AccountService/AccountServiceException:1.1", Unknown},
        // The quotes interface knows its own exception only, the country list none.
        {quotes, technical, Unknown},
        {countries, "IDL:Saragon3/StockExchangeService/StockOrderException:1.0", Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.id);
        // The answer is set again before each call, so the same operation can be given a different
        // exception from row to row.
        s.gateway.answer(c.operation, Gateway::userException(c.id, members));
        try {
            // This compares pointers, not text. It works because the rows were filled from these
            // same variables; a row with its own literal might fall through to the last branch.
            if (c.operation == accounts) {
                AccountService_AccountList_1_1* list = nullptr;
                s.service->getAccountList_1_1(list);
            } else if (c.operation == quotes) {
                Quotes2Module_CodeTextList* list = nullptr;
                s.service->getQuotesCurrencyList(list);
            } else {
                StockExchangeService_CountryCodeList* list = nullptr;
                s.service->getCountryList(list);
            }
            ADD_FAILURE() << "no exception";
        } catch (const AccountService_AccountServiceException& e) {
            EXPECT_EQ(c.expect, Module);
            EXPECT_EQ(e.errorCode, 12);
            EXPECT_STREQ(e.errorText.in(), "cust text");
            EXPECT_STREQ(e.errorDetail.in(), "internal text");
        } catch (const Global_TechnicalException& e) {
            EXPECT_EQ(c.expect, Technical);
            EXPECT_STREQ(e.errorDetail.in(), "internal text");
        } catch (const CORBA_UnknownUserException&) {
            // An unlisted id gives no access to the members that were sent, so there is nothing
            // further to check than the type.
            EXPECT_EQ(c.expect, Unknown);
        }
    }
}

TEST(IdlStubs, OutValuesAreFreedWhenAReplyDoesNotDecode) {
    Service s;
    // The third out value is cut short: the two made before it go, and the caller's
    // pointers are null.
    s.gateway.answer("getBalanceOverview_1_1!ad61cb6f12622220c40",
                     Gateway::result([](QEL_Codec& c) {
                         u32(c, 0);
                         u32(c, 0);
                         // A monetary value starts with a double and goes on with its decimal
                         // places. The reply ends after the double, so decoding fails on the next
                         // member and raises MARSHAL.
                         double cut = 1;
                         c.put_double(&cut, 1);
                     }));
    // A pointer value that is deliberately not null, so that the null check below proves the proxy
    // wrote to it. It must not be followed or deleted.
    AccountService_BalanceOverview_1_1* overview =
        reinterpret_cast<AccountService_BalanceOverview_1_1*>(1);
    AccountService_TotalsPerCurrency* totals = nullptr;
    Global_Monetary* total = nullptr;
    EXPECT_THROW(s.service->getBalanceOverview_1_1(overview, totals, total), CORBA_MARSHAL);
    EXPECT_EQ(overview, nullptr);
    EXPECT_EQ(totals, nullptr);
    EXPECT_EQ(total, nullptr);

    // An enumeration out value at its bound: BAD_PARAM from the codec. The server answered
    // that it ran the call: completed.
    s.gateway.answer("requestOrderCancellation!10eb74e312b27b8ee20",
                     Gateway::result([](QEL_Codec& c) { c.put_enum(5, 6); }));
    // The key is sent as its constructor left it; this step is about the reply alone.
    StockExchangeService_OrderKey key;
    Global_Enum5 outcome = 0;
    orbtest::expectSystem<CORBA_BAD_PARAM>(
        [&] { s.service->requestOrderCancellation(key, outcome); }, 0x51450034, COMPLETED_YES);

    // A string longer than its bound in a reply.
    s.gateway.answer("getAssetList!4f5f1198127b795d2a0", Gateway::result([](QEL_Codec& c) {
                         u32(c, 1);
                         u16(c, 1);
                         // The same field is written with a bound of 24 in the table of calls.
                         // Here the bound is 0, so 25 characters pass the writer and are refused
                         // by the reader. The rest of the asset is left out because decoding stops
                         // at this string.
                         c.put_string(std::string(25, 'x').c_str(), 0);
                     }));
    AssetReportService_AssetList* assets = nullptr;
    orbtest::expectSystem<CORBA_BAD_PARAM>(
        [&] { s.service->getAssetList(makeCustomerId(), assets); }, 0x51450035, COMPLETED_YES);
    EXPECT_EQ(assets, nullptr);

    // Marshalling failures send nothing: 257 characters into a string of 256.
    std::string long257(257, 'p');
    EXPECT_THROW(s.service->changePassword(long257.c_str(), "x"), CORBA_BAD_PARAM);
    // The three requests are the balance overview, the order cancellation and the asset list; the
    // refused password change has added none.
    EXPECT_EQ(s.gateway.requests().size(), 3u);

    // An inout unsigned short goes out as the caller's value and comes back as the server's.
    s.gateway.answer("getNextAccountStatements!f65bc9e912c515cd6c0",
                     Gateway::result([](QEL_Codec& c) {
                         // The operation's return value comes first in the reply, before the inout
                         // position and the list.
                         flag(c, 1);
                         u16(c, 40);
                         u32(c, 0);
                     }));
    std::uint16_t position = 20;
    AccountService_Statement* items = nullptr;
    EXPECT_EQ(s.service->getNextAccountStatements(10, position, items), 1);
    EXPECT_EQ(position, 40);
    delete items;
    auto requests = s.gateway.requests();
    Wire sent;
    // The request holds the two input numbers, with the position still at 20. The list is an out
    // value, so nothing is written for it.
    s16(sent.c, 10);
    u16(sent.c, 20);
    EXPECT_EQ(s.body(requests.back()), sent.bytes());
}

TEST(IdlStubs, ProxiesShareTheirObjectAndTheHalvesCanBeUsedApart) {
    Service s;
    // Two interface views of the composite reach one reference part.
    AccountService_AccountService* accounts = s.service;
    AssetReportService_AssetReportService* assets = s.service;
    // Both views are converted to the common base. Equal addresses mean that the base exists once
    // in the object, so its reference count and target are shared by every interface.
    EXPECT_EQ(static_cast<CORBA_Object_1_0*>(accounts), static_cast<CORBA_Object_1_0*>(assets));
    EXPECT_EQ(SaragonService_SaragonService_0_0::_narrow(nullptr), nullptr);
    EXPECT_EQ(SaragonService_SaragonService_0_0::_duplicate(nullptr), nullptr);
    SaragonService_SaragonService_0_0::_release(nullptr);

    // A duplicate outlives the proxy it was made from.
    SaragonService_SaragonService_0_0* copy =
        SaragonService_SaragonService_0_0::_duplicate(s.service);
    // A duplicate is a new proxy with its own address, not the same pointer counted twice, so each
    // of the two has to be released.
    ASSERT_NE(copy, s.service);
    SaragonService_SaragonService_0_0::_release(s.service);
    // The destructor of Service releases this pointer again, so it must be null from here on.
    s.service = nullptr;
    // One registered answer serves the three logouts of this test.
    s.gateway.answer("logout!eb0dce7b12a436d1100", Gateway::result(nullptr));
    copy->logout();

    // Holders: a copy is a proxy of its own; giving a holder the pointer it holds keeps it.
    {
        // The holder takes over the pointer it is given, so it gets a duplicate; handing it copy
        // itself would release that proxy at the end of the block while it is still needed below.
        SaragonService_SaragonService_0_0_var held(
            SaragonService_SaragonService_0_0::_duplicate(copy));
        SaragonService_SaragonService_0_0_var second(held);
        EXPECT_NE(second.in(), held.in());
        // Assigning a holder its own pointer must not release it first, or it would be left
        // holding a proxy already gone. The next line would then copy from it.
        held = held.in();
        second = held;
        EXPECT_NE(second.in(), held.in());
        second->logout();
    }

    // Send now, collect later; the caller of the halves releases the request.
    auto* proxy = dynamic_cast<SessionService_SessionService_async*>(copy);
    ASSERT_NE(proxy, nullptr);
    CORBA_Request_1_0* request = proxy->_send_logout();
    // The request is needed until its reply has been collected, so it is released only after this.
    proxy->_receive_logout(request);
    CORBA_release(request);
    SaragonService_SaragonService_0_0::_release(copy);
    // One logout from the duplicate, one from the second holder and one sent in two halves.
    // Duplicating and releasing proxies cause no traffic.
    EXPECT_EQ(s.gateway.requests().size(), 3u);
}

TEST(IdlStubs, NamingLookupAndLoginThroughTheGeneratedProxies) {
    Gateway gateway;
    orbsupport::OrbSession session;
    session.set("ServerProxyURL", gateway.url().c_str());
    session.set("AllowPlainHttp", "yes"); // a plain test gateway
    std::string naming = [] {
        CiProperties none;
        // The object key is seven octets long and ends in a zero, so the length is given
        // explicitly; built from the literal alone, the string would stop after six.
        return orbsupport::qelIor(std::string("Naming\0", 7), none);
    }();
    std::string entry = orbsupport::iiopIor("srg.example", 2809, "SrgEntry",
                                            "IDL:Saragon3/SrgFactory/SrgEntry_1_0:1.0");
    std::string service = orbsupport::iiopIor("srg.example", 2809, "Service",
                                              "IDL:Saragon3/SaragonService/SaragonService_0_0:1.0");
    // Puts the naming reference where resolve_initial_references looks for it, so this has to
    // happen before that call.
    session.current->context()->qel_set_value(session.current, "BootObjects", "NamingService",
                                              naming.c_str());
    gateway.answer("resolve_str!3ca25a25122322ace60", Gateway::result([entry](QEL_Codec& c) {
                       CORBA_Object_1_0* ref = nullptr;
                       {
                           // The reference as the server marshals it: type id and profiles.
                           CiIOR ior(entry.c_str());
                           IOP_IOR record;
                           record.type_id = CORBA_string_dup(ior.type_id());
                           record.profiles = ior.profiles();
                           record._put(c);
                       }
                       (void)ref;
                   }));
    gateway.answer("javaLogin!57d63a8112d114ad440", Gateway::result([service](QEL_Codec& c) {
                       // The return value, the service's reference as text, comes before the two
                       // out values: the client information and then the list of names and values.
                       text(c, service.c_str());
                       for (const char* t : {"Frau", "Anna Muster", "Bern"})
                           c.put_string(t, 256);
                       c.put_enum(0, 6);
                       c.put_string("Deutsch", 256);
                       c.put_enum(0, 4);
                       date(c, 15, 3, 2001);
                       // Three more shorts, written through the date helper because the shape is
                       // the same.
                       date(c, 10, 30, 0);
                       s16(c, 2);
                       s16(c, 1);
                       s16(c, 1);
                       s16(c, 0);
                       flag(c, 1);
                       text(c, "");
                       u32(c, 1);
                       text(c, "SESSION");
                       text(c, "42");
                   }));
    gateway.answer("logout!eb0dce7b12a436d1100", Gateway::result(nullptr));
    // The same exception id is registered for bind and for rebind. The two calls below differ in
    // outcome because bind lists it and rebind does not.
    gateway.answer("bind!fa111cbe12c9569c180",
                   Gateway::userException("IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0"));
    gateway.answer("rebind!9a276eb512c9569c180",
                   Gateway::userException("IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0"));
    gateway.answer("resolve!4e67d1b8125047baa70",
                   Gateway::userException("IDL:omg.org/CosNaming/NamingContext/NotFound:1.0",
                                          [](QEL_Codec& c) {
                                              // The reason comes first, 2 being the highest that a
                                              // limit of 3 allows, and then the rest of the name
                                              // as a sequence of id and kind pairs.
                                              c.put_enum(2, 3);
                                              u32(c, 1);
                                              text(c, "SRG");
                                              text(c, "");
                                          }));

    CORBA_Object_1_0* bootRef = session.orb->resolve_initial_references("NamingService");
    ASSERT_NE(bootRef, nullptr);
    // The holder releases the narrowed proxy at the end of the test. The reference it was narrowed
    // from is separate and is released by hand below.
    CosNaming_NamingContextExt_var context(CosNaming_NamingContextExt::_narrow(bootRef));
    ASSERT_NE(context.in(), nullptr);
    CORBA_Object_1_0* mapper = context->resolve_str("SRG_MapperObject");
    ASSERT_NE(mapper, nullptr);
    SrgFactory_SrgEntry_1_0* gatewayEntry = SrgFactory_SrgEntry_1_0::_narrow(mapper);
    ASSERT_NE(gatewayEntry, nullptr);

    SessionService_ClientInfo* info = nullptr;
    QELWEB_NameValueList* values = nullptr;
    // The returned string belongs to the caller; the manager takes it over and frees it, so it
    // must outlive the uses of serviceText further down.
    CORBA_String_mgr_1_0 serviceText(gatewayEntry->javaLogin(info, values));
    ASSERT_TRUE(info && values);
    EXPECT_EQ(std::string(serviceText.in()), service);
    EXPECT_STREQ(info->name.in(), "Anna Muster");
    EXPECT_EQ(info->nrOfContracts, 1);
    EXPECT_EQ(info->infoFlag, 1);
    EXPECT_STREQ((*values)[0].value.in(), "42");
    delete info;
    delete values;

    // The login gives the service as text, so it has to be turned into an object before it can be
    // narrowed and called.
    CORBA_Object_1_0* serviceRef = session.orb->string_to_object(serviceText.in());
    SaragonService_SaragonService_0_0* srg = SaragonService_SaragonService_0_0::_narrow(serviceRef);
    ASSERT_NE(srg, nullptr);
    srg->logout();

    // Naming exceptions: each operation knows its own list only.
    CosNaming_Name name;
    name.length(1);
    name[0].id = CORBA_string_dup("SRG");
    name[0].kind = CORBA_string_dup("");
    EXPECT_THROW(context->bind(name, nullptr), CosNaming_NamingContext::AlreadyBound);
    EXPECT_THROW(context->rebind(name, nullptr), CORBA_UnknownUserException);
    try {
        // No result is expected, but if one came back it would be released here before the failure
        // is recorded.
        CORBA_release(context->resolve(name));
        ADD_FAILURE() << "no exception";
    } catch (const CosNaming_NamingContext::NotFound& e) {
        EXPECT_EQ(e.why, 2u);
        EXPECT_STREQ(e.rest_of_name[0].id.in(), "SRG");
    }

    auto requests = gateway.requests();
    // In order: resolve_str, javaLogin, logout, bind, rebind and resolve. Finding the initial
    // reference, parsing a reference and narrowing send nothing.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].objectKey, std::string("Naming\0", 7));
    Wire resolveBody;
    text(resolveBody.c, "SRG_MapperObject");
    EXPECT_EQ(Bytes(requests[0].giop.begin() + requests[0].bodyOffset, requests[0].giop.end()),
              resolveBody.bytes());
    EXPECT_EQ(requests[1].objectKey, "SrgEntry");
    EXPECT_EQ(requests[1].operation, "javaLogin!57d63a8112d114ad440");
    EXPECT_EQ(requests[1].bodyOffset, requests[1].giop.size()) << "javaLogin sends no body";
    // The logout reached the object named in the login's reply, which shows that the key was taken
    // from that text.
    EXPECT_EQ(requests[2].objectKey, "Service");
    Wire bindBody;
    u32(bindBody.c, 1);
    text(bindBody.c, "SRG");
    text(bindBody.c, "");
    text(bindBody.c, ""); // the null reference: an empty type id
    u32(bindBody.c, 0);   // and no profiles
    EXPECT_EQ(Bytes(requests[3].giop.begin() + requests[3].bodyOffset, requests[3].giop.end()),
              bindBody.bytes());

    SaragonService_SaragonService_0_0::_release(srg);
    CORBA_release(serviceRef);
    SrgFactory_SrgEntry_1_0::_release(gatewayEntry);
    CORBA_release(mapper);
    CORBA_release(bootRef);
}

TEST(IdlStubs, NamingListsIteratorsAndTheContextOfCannotProceed) {
    Gateway gateway;
    orbsupport::OrbSession session;
    session.set("ServerProxyURL", gateway.url().c_str());
    session.set("AllowPlainHttp", "yes"); // a plain test gateway
    std::string rootIor = orbsupport::iiopIor("srg.example", 2809, "Root",
                                              "IDL:omg.org/CosNaming/NamingContextExt:1.0");
    CORBA_Object_1_0* reference = session.orb->string_to_object(rootIor.c_str());
    CosNaming_NamingContextExt_var context(CosNaming_NamingContextExt::_narrow(reference));
    ASSERT_NE(context.in(), nullptr);

    // list of 0 sends the 0 and hands out the (empty) list and a null iterator.
    gateway.answer("list!6db34841120ee15d7e0", Gateway::result([](QEL_Codec& c) {
                       // The count of the empty list, followed by a null reference: an empty type
                       // id and no profiles.
                       u32(c, 0);
                       text(c, "");
                       u32(c, 0);
                   }));
    // Both pointers start with a value that is not null, so the checks show that the proxy set the
    // list and cleared the iterator itself.
    CosNaming_BindingList* list = reinterpret_cast<CosNaming_BindingList*>(1);
    CosNaming_BindingIterator* iterator = reinterpret_cast<CosNaming_BindingIterator*>(1);
    context->list(0, list, iterator);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->length(), 0u);
    EXPECT_EQ(iterator, nullptr);
    delete list;

    // next_one hands out the binding also when its result is false.
    std::string iteratorText = orbsupport::iiopIor("srg.example", 2809, "Iterator",
                                                   "IDL:omg.org/CosNaming/BindingIterator:1.0");
    CORBA_Object_1_0* iteratorRef = session.orb->string_to_object(iteratorText.c_str());
    CosNaming_BindingIterator_var bindings(CosNaming_BindingIterator::_narrow(iteratorRef));
    gateway.answer("next_one!5de05c96128d3001910", Gateway::result([](QEL_Codec& c) {
                       // The result, false, comes before the binding: a name with one component
                       // and then its type.
                       flag(c, 0);
                       u32(c, 1);
                       text(c, "SRG_MapperObject");
                       text(c, "");
                       c.put_enum(1, 2);
                   }));
    CosNaming_Binding* binding = nullptr;
    EXPECT_EQ(bindings->next_one(binding), 0);
    ASSERT_NE(binding, nullptr);
    EXPECT_STREQ(binding->binding_name[0].id.in(), "SRG_MapperObject");
    EXPECT_EQ(binding->binding_type, CosNaming_ncontext);
    delete binding;

    // CannotProceed carries a context reference (null here) and the rest of the name; a
    // binding type of 2 is refused by the codec.
    gateway.answer("unbind!07d4ccdc12ff3128250",
                   Gateway::userException("IDL:omg.org/CosNaming/NamingContext/CannotProceed:1.0",
                                          [](QEL_Codec& c) {
                                              // A null reference takes two values, the empty type
                                              // id and the count of 0; the next 1 is already the
                                              // length of the remaining name.
                                              text(c, "");
                                              u32(c, 0);
                                              u32(c, 1);
                                              text(c, "rest");
                                              text(c, "kind");
                                          }));
    CosNaming_Name name;
    name.length(1);
    name[0].id = CORBA_string_dup("x");
    name[0].kind = CORBA_string_dup("");
    try {
        context->unbind(name);
        ADD_FAILURE() << "no exception";
    } catch (const CosNaming_NamingContext::CannotProceed& e) {
        EXPECT_EQ(e.cxt.in(), nullptr);
        EXPECT_STREQ(e.rest_of_name[0].kind.in(), "kind");
    }
    gateway.answer("next_one!5de05c96128d3001910", Gateway::result([](QEL_Codec& c) {
                       // This replaces the earlier answer for the same operation. The type 2 is
                       // written with a limit of 3 to get past the writer, while the proxy accepts
                       // 0 and 1.
                       flag(c, 1);
                       u32(c, 0);
                       c.put_enum(2, 3);
                   }));
    binding = reinterpret_cast<CosNaming_Binding*>(1);
    orbtest::expectSystem<CORBA_BAD_PARAM>([&] { bindings->next_one(binding); }, 0x51450034,
                                           COMPLETED_YES);
    // The binding had been started when decoding failed; the caller must get null and not the
    // value it passed in or a half-filled object.
    EXPECT_EQ(binding, nullptr);

    // A name component without its kind cannot be sent: nothing goes out.
    CosNaming_Name unset;
    // This creates a component whose two strings are unset; just the id is filled in next. An
    // empty kind has to be set explicitly, as the names above do.
    unset.length(1);
    unset[0].id = CORBA_string_dup("y");
    EXPECT_THROW(context->unbind(unset), CORBA_BAD_PARAM);

    auto requests = gateway.requests();
    // The list, next_one, unbind and next_one again; the refused unbind is not among them.
    ASSERT_EQ(requests.size(), 4u);
    Wire listBody;
    u32(listBody.c, 0);
    EXPECT_EQ(Bytes(requests[0].giop.begin() + requests[0].bodyOffset, requests[0].giop.end()),
              listBody.bytes());
    // The iterator's proxy calls its own object key, although it shares host and session with the
    // context.
    EXPECT_EQ(requests[1].objectKey, "Iterator");

    // Assigning null makes the holder give up its proxy now, before the reference behind it is
    // released and while the session still exists.
    bindings = nullptr;
    CORBA_release(iteratorRef);
    context = nullptr;
    CORBA_release(reference);
}
