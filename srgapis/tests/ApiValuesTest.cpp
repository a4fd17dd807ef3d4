// The API's value types and login records against the server's structures.

#include "ApiTestSupport.h"

#include "AccountValues.h"
#include "ApiMapper.h"
#include "CORBA_String.h"
#include "CustomerValues.h"
#include "LoginRecords.h"
#include "MoneyValues.h"
#include "SaragonCalendar.h"
#include "saragon.h"

#include <cstring>

using srgtest::ApiTest;

namespace {

// Turns the outcome of a call into one number, so a test can compare it in a single EXPECT_EQ: 0
// when f returns, the error code when it raises SaragonException, and -2 for an exception of
// another type. An expected 73005 therefore fails both when nothing is raised and when the wrong
// type is.
int codeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const SaragonException& e) {
        return e.getErrorCode();
    } catch (...) {
        return -2;
    }
    return 0;
}

} // namespace

// ---- money ----

TEST_F(ApiTest, CurrencyCodes) {
    Currency currency;
    EXPECT_EQ(currency.getCode(), "CHF");
    EXPECT_EQ(currency.getDecimalPlaces(), 2u);
    // setCode cuts to three characters, while the constructor used below keeps four or five. A
    // shorter code such as "E" is taken as it is, without padding.
    currency.setCode("EURO");
    EXPECT_EQ(currency.getCode(), "EUR");
    currency.setCode("E");
    EXPECT_EQ(currency.getCode(), "E");

    Global_Currency server;
    // Four characters fill the server's code field completely, so no zero byte follows them and
    // the check has to read the field by length.
    Currency(RWCString("ABCD"), 3).toCorbaStructure(server);
    EXPECT_EQ(std::string(server.code, 4), "ABCD");
    EXPECT_EQ(server.decimalPlaces, 3);
    // Building a currency with an overlong code succeeds and the getter returns it whole. The
    // limit of four applies only at conversion, so the exception comes later than the bad value.
    Currency five(RWCString("ABCDE"), 2);
    EXPECT_EQ(five.getCode(), "ABCDE");
    EXPECT_THROW(five.toCorbaStructure(server), ArrayIndexOutOfBoundsException);
    // A Monetary converts its currency as part of its own conversion, so the overlong code raises
    // the same exception through it.
    Global_Monetary monetary;
    EXPECT_THROW(Monetary(Amount(1.0), five).toCorbaStructure(monetary),
                 ArrayIndexOutOfBoundsException);

    // Back from the server: the code field read up to its zero byte or its end.
    std::memcpy(server.code, "USD\0", 4);
    server.decimalPlaces = 0;
    Currency read;
    read.setData(server);
    EXPECT_EQ(read.getCode(), "USD");
    EXPECT_EQ(read.getDecimalPlaces(), 0u);
    EXPECT_TRUE(read == Currency(RWCString("USD"), 0));
    // The comparison of codes is case-sensitive.
    EXPECT_FALSE(read == Currency(RWCString("usd"), 0));
}

TEST_F(ApiTest, AmountsAndMonetaries) {
    Amount a(10.5, 2), b(10.5, 2);
    // The formatted text takes no part in equality: "10.50" and "10,50" still compare equal,
    // whereas different decimal places or a different third constructor argument do not.
    a.setFormattedAmount("10.50");
    b.setFormattedAmount("10,50");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == Amount(10.5, 3));
    EXPECT_FALSE(a == Amount(10.5, 2, 1));

    Global_Amount server;
    a.toCorbaStructure(server);
    EXPECT_EQ(server.value, 10.5);
    EXPECT_EQ(server.decimalPlaces, 2);
    EXPECT_EQ(server.overflow, 0);
    // The text "10.50" set on the amount is not sent: conversion to the server structure leaves
    // the formatted field empty.
    EXPECT_STREQ(server.formatted.in(), "");

    // A Monetary built from a bare number takes the default currency, CHF, and that currency's two
    // decimal places.
    Monetary m(12.5);
    EXPECT_EQ(m.getCurrency().getCode(), "CHF");
    EXPECT_EQ(m.getAmount().getDecimalPlaces(), 2);
    EXPECT_EQ(m.getAmount().getValue(), 12.5);
    EXPECT_EQ(m.getAmount().isOverflow(), 0);
    // Setting a currency also passes its decimal places on to the amount, here 2 to 0. setAmount
    // works the other way: it keeps the places of the given amount, 4, whatever the currency has.
    // The order of the two calls therefore decides the result.
    m.setCurrency(Currency(RWCString("JPY"), 0));
    EXPECT_EQ(m.getAmount().getDecimalPlaces(), 0);
    m.setAmount(Amount(3.0, 4));
    EXPECT_EQ(m.getAmount().getDecimalPlaces(), 4);
}

TEST_F(ApiTest, AmountFromTheServerLeavesTenTraceEntries) {
    Global_Amount server;
    server.value = 1234.5;
    server.decimalPlaces = 2;
    // Any non-zero value would do here; 7 shows that the flag is reduced to 1 when it is read.
    server.overflow = 7;
    server.formatted = CORBA_string_dup("1'234.50");
    Amount amount;
    // Empties the log after the objects are built, so the count below covers setData alone. The
    // number also depends on the fixture's level 7, and adding or removing a trace call on this
    // path changes it.
    log.clear();
    amount.setData(server);
    EXPECT_EQ(log.texts().size(), 10u);
    EXPECT_EQ(log.texts().front(), "entering Amount::setData");
    EXPECT_EQ(log.texts().back(), "leaving Amount::setData");
    // toString gives back the server's text, grouping mark included, and does not format the value
    // 1234.5 anew.
    EXPECT_EQ(amount.toString(), "1'234.50");
    EXPECT_EQ(amount.isOverflow(), 1);
    EXPECT_EQ(amount.getValue(), 1234.5);

    Global_CurrencyRate rate;
    // Copying four bytes of "EUR" includes its zero byte, while "CHFX" fills the field with none.
    // The reader has to stop at whichever comes first, the zero or the end of the field.
    std::memcpy(rate.fromCurrency, "EUR", 4);
    std::memcpy(rate.toCurrency, "CHFX", 4);
    rate.rate.value = 1.08;
    CurrencyRate r;
    r.setData(rate);
    EXPECT_EQ(r.getFromCurrencyCode(), "EUR");
    EXPECT_EQ(r.getToCurrencyCode(), "CHFX");
    EXPECT_EQ(r.getValue().getValue(), 1.08);
    Global_CurrencyRate back;
    r.toCorbaStructure(back);
    EXPECT_EQ(std::string(back.toCurrency, 4), "CHFX");
}

// ---- accounts ----

TEST(AccountAuthFlagsTest, ServerBits) {
    struct Row {
        long server;
        long flags;
    };
    // Each row gives the server's bits and the flags expected from them; the two sides number
    // their bits differently. In the first row 0x2 becomes 0x1, and 0x40 and 0x40000 together
    // supply 0x2000 and 0x4000, giving 0x6001. Bits without a counterpart, such as 0x1 or 0x200,
    // are dropped, which is why -1, with every bit set, yields just the eleven mapped flags.
    const Row rows[] = {
        {0x40000 | 0x40 | 0x2, 0x6001},
        {0x1, 0},
        {0x2, AccountAuthFlags::VIEW_ACCOUNT_STATEMENT_ALLOWED},
        {0x4, AccountAuthFlags::PAYMENT_MANIPULATION_IS_ALLOWED},
        {0x8, AccountAuthFlags::VIEW_PAYMENT_IS_ALLOWED},
        {0x10, AccountAuthFlags::PAYROLL_MANIPULATION_IS_ALLOWED},
        {0x20, AccountAuthFlags::VIEW_PAYROLL_IS_ALLOWED},
        {0x80, AccountAuthFlags::ACCOUNT_TRANSFER_TO_IS_ALLOWED},
        {0x100, AccountAuthFlags::STOCK_ORDER_ENTRY_IS_ALLOWED},
        {0x200 | 0x400 | 0x2000 | 0x20000, 0},
        {0x800, AccountAuthFlags::SINGLE_SIGN_IS_ALLOWED},
        {0x1000, AccountAuthFlags::COLLECTIVE_SIGN_IS_ALLOWED},
        {-1, 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x80 | 0x200 | 0x400 | 0x2000 | 0x4000},
    };
    // This test is not built on the fixture, so it makes its own log folder, with the level
    // variable unset.
    srgtest::ApiLogFolder log(nullptr);
    for (const Row& row : rows) {
        AccountAuthFlags flags;
        flags.set(AccountAuthFlags::LIBERTY_ACCT); // cleared first
        flags.setFlags(row.server);
        EXPECT_EQ(flags.getFlags(), row.flags) << std::hex << row.server;
    }
    AccountAuthFlags f;
    f.setFlags(0x40000 | 0x40 | 0x2);
    EXPECT_EQ(f.isBESRAccount(), 1);
    EXPECT_EQ(f.isAccountTransferFromAllowed(), 1);
    EXPECT_EQ(f.isFundsAccount(), 0);

    AccountAuthFlags one, two;
    one.set(0x1);
    two.set(0x1);
    EXPECT_EQ(two.set(0x2).getFlags(), 0x3); // set answers a copy after the change
    // A subset test: 0x1 lies within 0x3 but not the reverse, and an empty set lies within any
    // other.
    EXPECT_EQ(one.isContainedIn(two), 1);
    EXPECT_EQ(two.isContainedIn(one), 0);
    EXPECT_EQ(AccountAuthFlags().isContainedIn(one), 1);
    // A second argument of 0 removes the bit instead of adding it: 0x3 without 0x2 leaves 0x1.
    EXPECT_EQ(two.set(0x2, 0).getFlags(), 0x1);
    EXPECT_EQ(two.clearAll().getFlags(), 0);
}

TEST_F(ApiTest, AccountNumbers) {
    AccountNumber empty;
    EXPECT_EQ(empty.isEmpty(), 1);
    // A number that was never filled equals nothing, not even itself. The pair below is filled
    // with empty texts through setData and does compare equal, so being filled counts, not having
    // content. The differing last argument, the formatted text, is ignored.
    EXPECT_EQ(empty == empty, 0);
    AccountNumber a, b;
    a.setData("", "", "", "", '\0', "");
    b.setData("", "", "", "", '\0', "x");
    EXPECT_EQ(a == b, 1);

    struct DkrRow {
        const char* formatted;
        SrgBoolean dkr;
    };
    // The parts are the same in every row, so the formatted text alone decides: a comma anywhere
    // in it makes isDKR answer 1, even when the comma is the whole text.
    for (DkrRow row :
         {DkrRow{"12,345.6", 1}, DkrRow{"700-1234-01", 0}, DkrRow{",", 1}, DkrRow{"", 0}}) {
        AccountNumber n;
        n.setData("1", "2", "3", "4", '5', row.formatted);
        EXPECT_EQ(n.isDKR(), row.dkr) << row.formatted;
    }

    // Conversion limits: clearing 6, master 8, supplement 2, consecutive 5.
    struct LimitRow {
        AccountNumber number;
        bool raises;
    };
    // The first row sits exactly on all four limits and must pass. Each later row exceeds one
    // limit by a single character, so a failure points to one field.
    const LimitRow rows[] = {
        {AccountNumber("123456", "12345678", "12", "12345", 'K'), false},
        {AccountNumber("1234567", "1", "1", "1", 'K'), true},
        {AccountNumber("1", "123456789", "1", "1", 'K'), true},
        {AccountNumber("1", "1", "123", "1", 'K'), true},
        {AccountNumber("1", "1", "1", "123456", 'K'), true},
    };
    for (const LimitRow& row : rows) {
        Global_AccountNr server;
        bool raised = false;
        try {
            row.number.toCorbaStructure(server);
        } catch (const ArrayIndexOutOfBoundsException&) {
            raised = true;
        }
        EXPECT_EQ(raised, row.raises) << row.number.getClearingNr();
    }
    Global_AccountNr server;
    rows[0].number.toCorbaStructure(server);
    // The explicit length 7 takes in the zero byte after the six digits. The consecutive number is
    // compared over its five characters alone, as a text of full length need not be followed by a
    // zero.
    EXPECT_EQ(std::string(server.clearingNr, 7), std::string("123456\0", 7));
    EXPECT_EQ(std::string(server.consecutiveNr, 5), "12345");
    EXPECT_EQ(server.checkPosition[0], 'K');
    AccountNumber back;
    back.setData(server);
    EXPECT_EQ(back == rows[0].number, 1);
    EXPECT_EQ(back.getConsecutiveNr(), "12345");
}

namespace {

// Builds a complete server record in which only the account type and the authorisation bits vary.
// The tests below rely on the constant parts, so a change here must be matched in their expected
// values.
AccountService_Account_1_1 serverAccount(std::int16_t type, std::int32_t flags) {
    AccountService_Account_1_1 a;
    std::memcpy(a.accountNr.clearingNr, "700\0", 4);
    std::memcpy(a.accountNr.masterAccNr, "12345678\0", 9);
    std::memcpy(a.accountNr.suppl, "01\0", 3);
    a.accountNr.checkPosition[0] = '7';
    a.accountNr.formatted = CORBA_string_dup("700-12345678-01");
    std::memcpy(a.customerMasterAccNr, "123456789", 9); // full field, no zero byte
    a.accountCategory = CORBA_string_dup("Kontokorrent");
    a.accountHolder = CORBA_string_dup("Muster AG");
    std::memcpy(a.currency.code, "CHF\0", 4);
    a.currency.decimalPlaces = 2;
    a.prevDayBalance.amount.value = 100.25;
    a.prevDayBalance.amount.decimalPlaces = 2;
    std::memcpy(a.prevDayBalance.currency.code, "CHF\0", 4);
    // The server's date lists day, month, year, the reverse of the SaragonCalendar constructor,
    // which takes the year first.
    a.nextWorkingDay = {15, 12, 2026};
    a.accountType = type;
    a.authorisationFlags = flags;
    return a;
}

} // namespace

TEST_F(ApiTest, AccountsFromTheServer) {
    Account fund;
    fund.setData(serverAccount(158, 0));
    EXPECT_EQ(fund.isFund(), 1);
    EXPECT_EQ(fund.getCustomerMasterAccNr(), "123456789");
    EXPECT_EQ(fund.getAccountHolder(), "Muster AG");
    EXPECT_EQ(fund.getFormattedString(), "700-12345678-01");
    EXPECT_EQ(fund.getNextWorkingDay().getDay(), 15u);
    EXPECT_EQ(fund.getNextWorkingDay().getHour(), 0u);
    EXPECT_EQ(fund.getPrevDayBalance().getAmount().getValue(), 100.25);
    EXPECT_EQ(fund.getAccountType(), 158);

    Account plain;
    plain.setData(serverAccount(1, 0x40000));
    EXPECT_EQ(plain.isFund(), 0);
    EXPECT_EQ(plain.isBESR(), 1);
    plain.setAccountType(Account::FUNDS_ACCOUNT);
    // Whether an account is a fund is settled when it is read from the server, as with type 158
    // above. Changing the type afterwards does not alter the answer.
    EXPECT_EQ(plain.isFund(), 0);

    Account a, b;
    a.setData(serverAccount(1, 0x2));
    b = a;
    b.setAccountType(99);
    // The account type is left out of the comparison, so 1 and 99 still count as equal; the
    // holder's name is part of it.
    EXPECT_EQ(a == b, 1);
    b.setAccountHolder("Other");
    EXPECT_EQ(a == b, 0);
}

// ---- calendar and locale ----

TEST_F(ApiTest, CalendarExamples) {
    char out[10];
    // Filling the buffer with a marker shows how much is written: eight digits and a zero byte,
    // with the tenth byte untouched. A caller needs room for at least nine bytes.
    std::memset(out, '#', sizeof out);
    SaragonCalendar(1996, 1, 29).getDateAsString(out);
    EXPECT_EQ(std::string(out, 10), std::string("29011996\0#", 10));

    // A two-digit year is taken as 19xx here: 99 becomes 1999.
    EXPECT_EQ(SaragonCalendar(99, 6, 1).getYear(), 1999u);

    SaragonCalendar feb(2001, 2, 15);
    // 31 February is accepted by the setter without an exception, but the value then counts as no
    // date, and reading or converting it raises 73005. The state is not final: setting day 28
    // makes the same object usable again.
    feb.setDay(31);
    EXPECT_EQ(feb.isNoDate(), 1);
    EXPECT_EQ(codeOf([&] { feb.getDay(); }), 73005);
    EXPECT_EQ(codeOf([&] { (void)static_cast<RWCString>(feb); }), 73005);
    Global_Date date;
    EXPECT_EQ(codeOf([&] { feb.toCorbaStructure(date); }), 73005);
    feb.setDay(28);
    EXPECT_EQ(feb.getDay(), 28u);

    struct AgoRow {
        unsigned y, m, d, ey, em, ed;
    };
    // One month ago means 30 days back, not the same day of the previous month. From 31 March that
    // is 1 March; from 15 March it is 14 February in the leap year 2000 but 13 February in 2001;
    // from 10 January it is 11 December of the year before.
    for (AgoRow row : {AgoRow{2001, 3, 31, 2001, 3, 1}, AgoRow{2000, 3, 15, 2000, 2, 14},
                       AgoRow{2001, 3, 15, 2001, 2, 13}, AgoRow{2001, 1, 10, 2000, 12, 11}}) {
        SaragonCalendar ago = SaragonCalendar(row.y, row.m, row.d).getOneMonthAgo();
        EXPECT_EQ(ago.getYear(), row.ey);
        EXPECT_EQ(ago.getMonth(), row.em);
        EXPECT_EQ(ago.getDay(), row.ed) << row.y << "-" << row.m << "-" << row.d;
    }

    SaragonCalendar cleared(2010, 5, 6);
    cleared.clearDate();
    // Starts from ones so that the zeros checked below must come from the conversion. A cleared
    // date, unlike an invalid one, converts without an exception, and its year can still be read.
    date = {1, 1, 1};
    cleared.toCorbaStructure(date);
    EXPECT_EQ(date.day, 0);
    EXPECT_EQ(date.month, 0);
    EXPECT_EQ(date.year, 0);
    EXPECT_EQ(cleared.getYear(), 2010u);
    EXPECT_EQ(cleared == SaragonCalendar(cleared), 1);
}

TEST_F(ApiTest, CalendarFromTheServer) {
    SaragonCalendar value(2000, 1, 1, 13, 14, 15);
    log.clear();
    // Reading a date without a time resets the time of day to midnight, so 13:14:15 must not
    // survive.
    value.setData(Global_Date{7, 8, 2009});
    EXPECT_EQ(log.texts().size(), 10u);
    EXPECT_EQ(log.texts().front(), "entering SaragonCalendar::setData");
    EXPECT_EQ(value.getHour(), 0u);
    EXPECT_EQ(value.getMinute(), 0u);
    EXPECT_EQ(value.getSecond(), 0u);
    EXPECT_EQ(value.getDay(), 7u);

    Global_DateTime dateTime{{29, 2, 2024}, {23, 59, 58}};
    value.setData(dateTime);
    Global_DateTime back;
    value.toCorbaStructure(back);
    EXPECT_EQ(back.date.day, 29);
    EXPECT_EQ(back.date.month, 2);
    EXPECT_EQ(back.date.year, 2024);
    EXPECT_EQ(back.time.hour, 23);
    EXPECT_EQ(back.time.minute, 59);
    EXPECT_EQ(back.time.second, 58);

    // An impossible time of day makes the value invalid too.
    value.setData(Global_DateTime{{1, 1, 2024}, {24, 0, 0}});
    EXPECT_EQ(value.isNoDate(), 1);
    EXPECT_EQ(codeOf([&] { value.getYear(); }), 73005);

    TimeIntervall interval(SaragonCalendar(2026, 1, 1), SaragonCalendar(2026, 12, 31));
    Global_DateInterval range;
    interval.toCorbaStructure(range);
    EXPECT_EQ(range.from.day, 1);
    EXPECT_EQ(range.to.month, 12);
}

TEST(LocaleTest, TwoLetterCuts) {
    // Language and country are cut to their first two letters, so "deu" becomes "de"; the variant
    // is kept whole.
    Locale l("deu", "che", "variant");
    EXPECT_EQ(l.getLanguage(), "de");
    EXPECT_EQ(l.getCountry(), "ch");
    EXPECT_EQ(l.getVariant(), "variant");
    EXPECT_EQ(Locale::GERMAN == Locale("de", "", ""), 1);
    EXPECT_EQ(Locale::GERMAN == Locale::FRANCE, 0);
    EXPECT_EQ(Locale::ITALIAN.getLanguage(), "it");
    EXPECT_EQ(Locale::ENGLISH.getLanguage(), "en");
}

// ---- customers and contracts ----

TEST_F(ApiTest, CustomerIdsAndMessages) {
    CustomerID id;
    EXPECT_EQ(id.getClearingNr(), "00");
    EXPECT_EQ(id.getMasterCustomerNr(), "0000");
    EXPECT_EQ(id.getFormattedString(), "00.0000");
    // The constructor shortens the clearing number to six characters and the master number to
    // eight without raising. The given formatted text is stored unchanged, not rebuilt from the
    // shortened parts.
    CustomerID cut("1234567", "123456789", "as given");
    EXPECT_EQ(cut.getClearingNr(), "123456");
    EXPECT_EQ(cut.getMasterCustomerNr(), "12345678");
    EXPECT_EQ(cut.getFormattedString(), "as given");

    // Overlong texts are cut to the limits checked below rather than refused.
    MailMessage message(std::string(300, 's'), "r", std::string(2000, 'm'), std::string(300, 'a'),
                        std::string(100, 'p'));
    EXPECT_EQ(message.getSubject().size(), 256u);
    EXPECT_EQ(message.getMessage().size(), 1024u);
    EXPECT_EQ(message.getMailAddress().size(), 256u);
    EXPECT_EQ(message.getPhone().size(), 64u);
}

TEST_F(ApiTest, ContractTypesBothWays) {
    struct Row {
        std::uint32_t server;
        // A pointer to a member function lets each row name the predicate that must answer 1 for
        // its server number.
        int (ContractNumber::*predicate)() const;
    };
    const Row rows[] = {
        {0, &ContractNumber::isMainContract},
        {1, &ContractNumber::isTBUserAuthorized},
        {2, &ContractNumber::isTBIndividualDirectory},
        {3, &ContractNumber::isTBPseudoContract},
    };
    for (const Row& row : rows) {
        Global_TBContractNr server;
        // Seven characters fill the field without a zero byte. Reading from the server keeps all
        // seven, although the CustomerID constructor would cut them to six, and the way back
        // returns them unchanged.
        std::memcpy(server.customerId.clearingNr, "1234567", 7);
        std::memcpy(server.customerId.masterCustomerNr, "12345678\0", 9);
        server.customerId.formatted = CORBA_string_dup("1234567.12345678");
        std::memcpy(server.consecutiveNr, "0001", 4);
        server.contractType = row.server;
        ContractNumber contract;
        contract.setData(server);
        EXPECT_EQ((contract.*row.predicate)(), 1) << row.server;
        EXPECT_EQ(contract.getConsecutiveNr(), "0001");
        EXPECT_EQ(contract.getCustomerID().getClearingNr(), "1234567");
        Global_TBContractNr back;
        contract.toCorbaStructure(back);
        EXPECT_EQ(back.contractType, row.server);
        EXPECT_EQ(std::string(back.consecutiveNr, 4), "0001");
        EXPECT_EQ(std::string(back.customerId.clearingNr, 7), "1234567");
        EXPECT_STREQ(back.customerId.formatted.in(), "1234567.12345678");
    }
    Global_TBContractNr bad;
    std::memcpy(bad.consecutiveNr, "0009", 4);
    bad.contractType = 4;
    ContractNumber contract;
    // A refused type leaves the object partly filled: the consecutive number is already stored,
    // while the customer ID still has its default "00".
    EXPECT_EQ(codeOf([&] { contract.setData(bad); }), 73001);
    EXPECT_EQ(contract.getConsecutiveNr(), "0009");
    EXPECT_EQ(contract.getCustomerID().getClearingNr(), "00");

    // The constructor accepts a type outside the known ones; the conversion to the server
    // structure is what refuses it, with 73002 instead of the 73001 raised on reading.
    ContractNumber odd(CustomerID(), static_cast<ContractNumber::ContractType>(7), "1");
    EXPECT_EQ(codeOf([&] { odd.toCorbaStructure(bad); }), 73002);

    // Built from values and read from the server: equal (the origin is not compared).
    Global_TBContractNr server;
    std::memcpy(server.customerId.clearingNr, "00\0", 3);
    std::memcpy(server.customerId.masterCustomerNr, "0000\0", 5);
    server.customerId.formatted = CORBA_string_dup("00.0000");
    std::memcpy(server.consecutiveNr, "12\0", 3);
    ContractNumber read;
    // No contract type was assigned to this structure, so the equality below relies on a new one
    // starting at 0, the main contract.
    read.setData(server);
    EXPECT_EQ(read == ContractNumber(CustomerID(), ContractNumber::MAIN_CONTRACT, "12"), 1);

    ContractNumberList list;
    list.addContractNumber(read);
    list.addContractNumber(ContractNumber(CustomerID(), ContractNumber::TB_PSEUDO_CONTRACT, "34"));
    SessionService_TBContractNrList seq;
    // The conversion sets the length of the sequence itself and keeps the order in which the
    // contracts were added.
    list.toCorbaStructure(seq);
    ASSERT_EQ(seq.length(), 2u);
    EXPECT_EQ(seq[1].contractType, 3u);
    EXPECT_EQ(std::string(seq[1].consecutiveNr, 3), std::string("34\0", 3));
}

TEST_F(ApiTest, AuthorisationsAndCustomers) {
    SessionService_Authorisation server;
    server.accessRight = 4;
    server.signatureRight = 9;
    Authorisation a;
    // Both rights are out of range here, and the access right is checked first, so its code is the
    // one reported.
    EXPECT_EQ(codeOf([&] { a.setData(server); }), 73003);
    server.accessRight = 1;
    EXPECT_EQ(codeOf([&] { a.setData(server); }), 73004);
    EXPECT_EQ(a.canWrite(), 1); // the level was stored before the kind failed
    server.accessRight = 2;
    server.signatureRight = 2;
    a.setData(server);
    EXPECT_EQ(a.canReadAndWrite(), 1);
    // The access levels exclude one another: with read and write granted, canRead answers 0. A
    // caller who wants to know whether reading is possible has to ask both.
    EXPECT_EQ(a.canRead(), 0);
    EXPECT_EQ(a.isSingleSignature(), 1);

    SessionService_Customer customer;
    std::memcpy(customer.contractNr.customerId.clearingNr, "00\0", 3);
    std::memcpy(customer.contractNr.customerId.masterCustomerNr, "0000\0", 5);
    customer.contractNr.customerId.formatted = CORBA_string_dup("00.0000");
    std::memcpy(customer.contractNr.consecutiveNr, "1\0", 2);
    customer.selected = 1;
    customer.customerName = CORBA_string_dup("Muster");
    customer.clientType = 1;
    customer.nrOfAccounts = 3;
    customer.nrOfCustodyAccounts = 2;
    customer.nrOfAssets = 1;
    customer.authorisation.accessRight = 0;
    customer.authorisation.signatureRight = 1;
    Customer read;
    read.setData(customer);
    // The server's 1 for a selected customer is reported as -1, so the hand-built customer below
    // has to pass -1 to match in this field.
    EXPECT_EQ(read.isSelected(), -1);
    EXPECT_EQ(read.isTrustee(), 1);
    EXPECT_EQ(read.getNrOfCustodyAccounts(), 2);
    EXPECT_EQ(read.getAuthorisation().isCollectiveSignature(), 1);
    Customer built(ContractNumber(CustomerID(), ContractNumber::MAIN_CONTRACT, "1"), -1, "Muster",
                   Customer::TRUSTEE, 3, 2, 1,
                   Authorisation(Authorisation::COLLECTIVE_SIGNATURE, Authorisation::READ));
    // The values agree, but a customer's equality includes where it came from, unlike that of a
    // contract number. A copy takes the origin over and so stays equal.
    EXPECT_EQ(read == built, 0); // origin markers 1 and -1
    EXPECT_EQ(read == Customer(read), 1);

    customer.clientType = 5;
    Customer bad;
    EXPECT_EQ(codeOf([&] { bad.setData(customer); }), 72000);

    SessionService_CustomerList seq;
    // Type 5 would be refused again, so a valid one is restored before the record is copied into
    // the sequence.
    customer.clientType = 2;
    seq.length(2);
    seq[0] = customer;
    seq[1] = customer;
    CustomerList list;
    list.addCustomer(built);
    // setData replaces the content instead of appending: the customer added before is gone and the
    // size is 2, not 3.
    list.setData(seq);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.lastCustomer().isBankClient(), 1);
}

// ---- login records ----

TEST(LoginRecordsTest, DefaultsMapAndStates) {
    srgtest::ApiLogFolder log(nullptr);
    LoginInfo info;
    EXPECT_EQ(info.isUnAuthorized(), 1);
    // The predicates answer 0 or 1, so a sum of 0 shows that none of the other states holds.
    EXPECT_EQ(info.isAuthorized() + info.isDeprecated() + info.isWeaklyAuthorized() +
                  info.isWeakAndDeprecated(),
              0);
    EXPECT_EQ(info.isNormalClient(), 1);
    EXPECT_EQ(info.getClientInfo().getNrOfCustomers(), 0u);
    EXPECT_EQ(info.getClientInfo().getLanguage(), DE);

    struct Row {
        int type;
        int code; // -1: raises 70000
    };
    // The codes do not simply follow the type: 0 and 3 map to themselves, but 4 gives 5 and 7
    // gives 8. Values just outside the range, 8 and -1, raise 70000.
    for (Row row : {Row{0, 0}, Row{3, 3}, Row{4, 5}, Row{7, 8}, Row{8, -1}, Row{-1, -1}}) {
        int got = codeOf([&] {
            std::int16_t code = LoginInfo::map(static_cast<LoginInfo::ApplicationType>(row.type));
            // This check is skipped when map raises, so the result of codeOf is tested as well.
            EXPECT_EQ(code, row.code) << row.type;
        });
        EXPECT_EQ(got, row.code < 0 ? 70000 : 0) << row.type;
    }

    LoginState state;
    // An unknown state is stored without an exception, and then none of the five predicates holds.
    state.setLoginState(static_cast<LoginState::State>(7));
    EXPECT_EQ(state.isAuthorized() + state.isDeprecated() + state.isUnAuthorized() +
                  state.isWeaklyAuthorized() + state.isWeakAndDeprecated(),
              0);
    info.setLoginState(LoginState::DEPRECATED);
    EXPECT_EQ(info.isDeprecated(), 1);
}

namespace {

// A valid record for the tests below, which copy it and spoil one field at a time. Its values
// differ from the defaults of ClientInfo, such as language 3 against DE, so a field that was not
// taken over can be noticed.
SessionService_ClientInfo_1_1 serverClient() {
    SessionService_ClientInfo_1_1 s;
    s.formOfAddress = CORBA_string_dup("Frau");
    s.name = CORBA_string_dup("Beispiel");
    s.address = CORBA_string_dup("Gasse 2");
    s.language.code = 3;
    s.clientType = 2;
    s.loginTime = {{14, 12, 2026}, {8, 15, 0}};
    s.nrOfAccounts = -1;
    s.nrOfCustodyAccounts = 2;
    s.nrOfContracts = 3;
    s.nrOfAssets = 4;
    s.telNr = CORBA_string_dup("044 000 00 00");
    s.faxNr = CORBA_string_dup("044 000 00 01");
    s.eMail = CORBA_string_dup("b@example.ch");
    s.lockStatus = 2;
    s.totalCalls = 42;
    s.lastCall = {13, 12, 2026};
    s.registrationDate = {1, 2, 2003};
    s.indexOfTAN = 17;
    return s;
}

} // namespace

TEST_F(ApiTest, ClientInfoFromTheServerAndItsPartialFills) {
    ClientInfo info;
    info.setData(serverClient());
    EXPECT_EQ(info.getLanguage(), EN);
    EXPECT_EQ(info.isBankClient(), 1);
    // The server's count is signed and the API's is unsigned, so -1 turns into 2 to the power of
    // 32 less 1.
    EXPECT_EQ(info.getNrOfAccounts(), 4294967295u);
    EXPECT_EQ(info.getNrOfAssets(), 4u);
    // serverClient sets no customer count, yet reading the record moves this value from its
    // default of 0 to 1.
    EXPECT_EQ(info.getNrOfCustomers(), 1u);
    EXPECT_EQ(info.getTelNr(), "044 000 00 00");
    EXPECT_EQ(info.getEMail(), "b@example.ch");
    EXPECT_EQ(info.getTotalCalls(), 42);
    EXPECT_EQ(info.getLockStatus(), ClientInfo::LOCK_STATUS_2);
    EXPECT_EQ(info.getLastCall().getDay(), 13u);
    EXPECT_EQ(info.getRegistrationDate().getYear(), 2003u);
    EXPECT_EQ(info.getIndexOfTAN(), 17);
    EXPECT_EQ(info.getLoginTime().getHour(), 8u);
    EXPECT_EQ(info.getLoginTime().getMinute(), 15u);

    // Language 4: refused after address and counts.
    SessionService_ClientInfo_1_1 badLanguage = serverClient();
    badLanguage.language.code = 4;
    ClientInfo partial;
    EXPECT_EQ(codeOf([&] { partial.setData(badLanguage); }), 70004);
    EXPECT_EQ(partial.getAddress().getName(), "Beispiel");
    EXPECT_EQ(partial.getNrOfContracts(), 3u);
    EXPECT_EQ(partial.getLanguage(), DE);
    // The record says bank client, but the client type is taken after the language, so the failure
    // leaves the default.
    EXPECT_EQ(partial.isNormalClient(), 1);

    // Lock status 3: texts, calls and login time taken; last call, registration and TAN kept.
    SessionService_ClientInfo_1_1 badLock = serverClient();
    badLock.lockStatus = 3;
    badLock.totalCalls = 43;
    badLock.lastCall = {1, 1, 2020};
    badLock.indexOfTAN = 99;
    badLock.telNr = CORBA_string_dup("new");
    try {
        // Reuses the object filled above, so that values kept from the first record can be told
        // from new ones. The test catches the exception itself because it also needs the message,
        // which must name the refused status.
        info.setData(badLock);
        ADD_FAILURE();
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 70017);
        EXPECT_NE(e.getMessage().find('3'), std::string::npos) << e.getMessage();
    }
    EXPECT_EQ(info.getTelNr(), "new");
    EXPECT_EQ(info.getTotalCalls(), 43);
    EXPECT_EQ(info.getLastCall().getDay(), 13u);
    EXPECT_EQ(info.getIndexOfTAN(), 17);
    // The refused status does not overwrite the earlier one.
    EXPECT_EQ(info.getLockStatus(), ClientInfo::LOCK_STATUS_2);
}
