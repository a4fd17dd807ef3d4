/*
 * Builds custody replies out of small nested parts and plays a quotes server that serves its
 * result in windows. The amount, currency, security and account builders feed the larger position,
 * movement, table and valuation builders, which return complete structures by value for a test to
 * alter before use. Texts and numbers are chosen as labels: a test recognises the member that a
 * value came from by the value alone. On the quotes side, the server decodes a request, cuts the
 * requested window out of its numbered securities and encodes the list followed by the result
 * info. Reading and writing through the codec must keep that order.
 */
#pragma once
// Server structures of the custody and quotes services as the fake gateway serves them, and
// readers of the arguments that the handlers send.

#include "CORBA_String.h"
#include "FakeBankGateway.h"
#include "QEL_Codec.h"
#include "saragon.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace custodytest {

// Namespace-scope const arrays have internal linkage, so several test sources can include this
// header without clashing definitions.
const char ACCOUNTS[] = "getCustodyAccountList!47b14aa0121eb8f51d0";
const char POSITIONS[] = "getPositions!88ced5c212afc64a2c0";
const char HOLDINGS[] = "getHoldingsBySecurity!74f89e30126b8c6c960";
const char VALUATION[] = "getValuation!52b26fb7120f7c904b0";
const char MOVEMENTS[] = "getMovements!45b4497e12eec69de50";
const char QUOTES[] = "getQuotesSecurityInfo!6d74386f123b4bf4bf0";

// Copies at most the field's width; a text of the full width has no NUL.
template <std::size_t N> void fill(char (&field)[N], const std::string& text) {
    // Clearing the whole field first pads a short text with NULs. In the seven-byte clearing
    // number "762" leaves four of them, while "7620000" takes all seven bytes and has no
    // terminator.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// The display text is independent of the number: it is empty unless the caller passes one, and
// nothing is formatted from value and places.
inline Global_Amount amount(double value, std::int16_t places = 2, const char* text = "") {
    Global_Amount a;
    a.value = value;
    a.decimalPlaces = places;
    a.formatted = CORBA_string_dup(text);
    return a;
}

inline Global_Monetary monetary(double value, const char* currency = "CHF", const char* text = "") {
    Global_Monetary m;
    // The inner amount keeps an empty text of its own. The text argument goes to the outer
    // formatted member only, where it serves the tests as a label for the member being read.
    m.amount = amount(value);
    fill(m.currency.code, currency);
    m.currency.decimalPlaces = 2;
    m.formatted = CORBA_string_dup(text);
    return m;
}

inline Global_Security security(const char* number, const char* shortText,
                                const char* currency = "CHF") {
    Global_Security s;
    fill(s.securityNr, number);
    s.shortText = CORBA_string_dup(shortText);
    // Three different lines, so that a reader mixing up the array elements gives a visibly wrong
    // text.
    s.longText[0] = CORBA_string_dup("line one");
    s.longText[1] = CORBA_string_dup("line two");
    s.longText[2] = CORBA_string_dup("line three");
    fill(s.currency.code, currency);
    s.currency.decimalPlaces = 2;
    return s;
}

inline CustodyAccountService_CustodyAccount account(const char* master, const char* label) {
    CustodyAccountService_CustodyAccount a;
    fill(a.custodyAccountNr.clearingNr, "762");
    fill(a.custodyAccountNr.masterAccNr, master);
    fill(a.custodyAccountNr.accountExtension, "01");
    // The display form is derived from the master number: "12345678" gives "762-12345678-01". The
    // temporary string lives until the end of the statement, long enough for the duplicate to be
    // made.
    a.custodyAccountNr.formatted = CORBA_string_dup((std::string("762-") + master + "-01").c_str());
    fill(a.customerId.clearingNr, "762");
    fill(a.customerId.masterCustomerNr, "4711");
    a.customerId.formatted = CORBA_string_dup("762.4711");
    a.customerName = CORBA_string_dup("Anna Muster");
    a.accountLabel = CORBA_string_dup(label);
    return a;
}

inline CustodyAccountService_CustodyAccountDetail detail(const char* master, const char* label,
                                                         double value) {
    CustodyAccountService_CustodyAccountDetail d;
    d.custodyAccount = account(master, label);
    d.marketValue = monetary(value);
    // The two flags differ, so reading one in place of the other changes both answers.
    d.flag1 = 1;
    d.flag2 = 0;
    return d;
}

// Every field of a position with a value of its own, so that a field read from the wrong
// member shows.
inline CustodyAccountService_Position position(const char* number, const char* shortText,
                                               double holdings, double marketValue,
                                               std::uint32_t note = 0) {
    CustodyAccountService_Position p;
    p.custodyAccount = account("12345678", "Depot");
    p.security = security(number, shortText);
    // The note goes in unchecked, which lets a test pass 8 and see how the reader refuses it.
    p.note = note;
    p.label = CORBA_string_dup("NCTC-1");
    p.flag1 = 1;
    p.isNumber = 0;
    p.nominal = monetary(holdings, "CHF", "holdings");
    fill(p.countryTxt, "CH");
    p.creationDate = {2, 1, 2020};
    p.lastModificationDate = {3, 2, 2021};
    p.price = monetary(108.5, "CHF", "price");
    p.priceInPercent = 1;
    p.purchasePrice = monetary(90, "CHF", "purchase");
    p.priceOfUnderlying = monetary(7, "CHF", "underlying");
    p.marketValue = monetary(marketValue, "CHF", "market");
    p.marketValue1000 = monetary(1085, "CHF", "per1000");
    // The two rates differ in source currency and value but share the target CHF, so the source
    // code and the number tell them apart.
    fill(p.marketCurrencyRate.fromCurrency, "USD");
    fill(p.marketCurrencyRate.toCurrency, "CHF");
    p.marketCurrencyRate.rate = amount(0.91, 4);
    fill(p.purchaseCurrencyRate.fromCurrency, "EUR");
    fill(p.purchaseCurrencyRate.toCurrency, "CHF");
    p.purchaseCurrencyRate.rate = amount(0.97, 4);
    p.text1 = CORBA_string_dup("USD");
    p.text2 = CORBA_string_dup("EUR");
    p.amount1 = amount(3.25);
    // The tests read this pair as day 15 and month 6 of the first interest, in that order.
    p.pair = {15, 6};
    p.amount2 = amount(2, 0);
    p.date1 = {15, 6, 2019};
    p.detailText1 = CORBA_string_dup("coverage");
    p.detailText2 = CORBA_string_dup("toff-7");
    p.lastDividend = monetary(1.2, "CHF", "dividend");
    p.detailAmount = amount(12, 0);
    // Day, month and year rise together from 1.1.2022 to 4.4.2024. The tests expect these four as
    // term start, delivery, expiry and maturity.
    p.detailDate1 = {1, 1, 2022};
    p.detailDate2 = {2, 2, 2022};
    p.detailDate3 = {3, 3, 2023};
    p.detailDate4 = {4, 4, 2024};
    p.rates[0] = amount(1.1);
    p.rates[1] = amount(2.2);
    p.rates[2] = amount(3.3);
    p.detailText3 = CORBA_string_dup("business");
    p.detailText4 = CORBA_string_dup("EDV-9");
    return p;
}

inline CustodyAccountService_Movement movement(const char* id, std::uint32_t unity = 1,
                                               std::uint32_t note = 2) {
    CustodyAccountService_Movement m;
    m.transactionId = CORBA_string_dup(id);
    // Unity and note default to different accepted numbers, 1 and 2. Passing 4 as unity or 9 as
    // note makes a movement that the reader refuses.
    m.note = note;
    m.text1 = CORBA_string_dup("NCTC-M");
    m.unityType = unity;
    m.movementDate = {5, 5, 2025};
    m.security = security("1234567", "Nestle N");
    m.label = CORBA_string_dup("Kauf");
    m.amount = monetary(50, "CHF", "holdings");
    m.price = monetary(100.5, "CHF", "price");
    m.priceInPercent = 1;
    m.lastModified = {6, 5, 2025};
    m.bookingText = CORBA_string_dup("Kauf Nestle");
    m.valueDate = {7, 5, 2025};
    fill(m.country, "CHE");
    m.priceOfUnderlying = monetary(3, "CHF", "underlying");
    m.detailAmount1 = amount(4, 0);
    m.detailText1 = CORBA_string_dup("toff-m");
    // The detail dates run backwards compared with a position: the tests read 1 as maturity
    // (2030), 2 as expiry (2029), 3 as delivery (2028), 4 as interest start (2027) and 5 as term
    // start (2026). Keep the years distinct, since they reveal a swapped member.
    m.detailDate1 = {1, 1, 2030};
    m.detailDate2 = {2, 2, 2029};
    m.detailDate3 = {3, 3, 2028};
    m.detailText2 = CORBA_string_dup("USD");
    m.detailText3 = CORBA_string_dup("EUR");
    m.detailAmount2 = amount(1.75);
    // The day of -1 is deliberate input: the tests expect it to arrive unchanged.
    m.pair = {-1, 12};
    m.detailAmount3 = amount(4, 0);
    m.detailText4 = CORBA_string_dup("cov-m");
    m.detailDate4 = {4, 4, 2027};
    m.detailDate5 = {5, 5, 2026};
    m.detailText5 = CORBA_string_dup("biz-m");
    m.detailText6 = CORBA_string_dup("EDV-m");
    fill(m.bookingCode, "KAU");
    fill(m.genBusinessType, "SE");
    return m;
}

inline CustodyAccountService_ValuationTable
table(const std::vector<std::pair<const char*, double>>& lines) {
    CustodyAccountService_ValuationTable t;
    // The sequence must have its length before its elements are assigned.
    t.length(static_cast<std::uint32_t>(lines.size()));
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
        t[i].description = CORBA_string_dup(lines[i].first);
        t[i].marketValue = monetary(lines[i].second);
        // The share is a tenth of the value, so a line of 60 carries the share 6.
        t[i].share = amount(lines[i].second / 10);
    }
    return t;
}

// A valuation reply of the kind the discriminator names (0 market, 1 to 3 generic).
inline CustodyAccountService_ValuationReport valuation(std::uint32_t kind) {
    CustodyAccountService_ValuationReport r;
    r.valuationDate = {31, 12, 2025};
    r.advisor = CORBA_string_dup("Hans Berater");
    if (kind == 0) {
        CustodyAccountService_ValuationReportType1 market;
        market.marketValuation.valueWithoutShort = monetary(100);
        market.marketValuation.valueShort = monetary(-5);
        market.marketValuation.valueTotal = monetary(95);
        market.marketValuation.valuePreviousYear = monetary(80);
        market.marketValuation.valuePreviousQuarter = monetary(90);
        market.marketValuation.nrOfPositions = 7;
        market.marketValuation.nrOfShortPositions = 1;
        market.marketValuation.nrOfToffPositions = 2;
        market.marketValuation.nrOfPositionsWithoutEval = 3;
        market.table = table({{"Aktien", 60}, {"Obligationen", 35}});
        r.data.marketReport(market);
    } else {
        CustodyAccountService_ValuationGenericReport generic;
        generic.table1 = table({{"first", 1}});
        // One line in the first table and two in the second, so exchanged tables differ in size as
        // well as in text.
        generic.table2 = table({{"second A", 2}, {"second B", 3}});
        // A number above 3 would also end in the third generic report, so an unknown kind cannot
        // be made here.
        if (kind == 1)
            r.data.genericReport1(generic);
        else if (kind == 2)
            r.data.genericReport2(generic);
        else
            r.data.genericReport3(generic);
    }
    return r;
}

// The arguments of a quotes request.
struct QuotesRequest {
    Quotes2Module_SecuritySearchCriteria criteria;
    Quotes2Module_ResultSetCriteria window;
};

inline QuotesRequest quotesRequest(const FakeBankGateway::Request& request) {
    QuotesRequest q;
    FakeBankGateway::readArguments(request, [&q](QEL_Codec& c) {
        // The codec is read in sequence, so the criteria must be taken before the window.
        q.criteria._get(c);
        q.window._get(c);
    });
    return q;
}

inline std::string name(int index) {
    return "Security " + std::to_string(index);
}

// The answer for the security of the given index; every text set, as the wire needs.
inline Quotes2Module_SecurityInfo securityInfo(int index) {
    Quotes2Module_SecurityInfo info;
    info.names.name1 = CORBA_string_dup(name(index).c_str());
    info.names.name2 = CORBA_string_dup(("S" + std::to_string(index)).c_str());
    // Index 7 gives "Security 7", "S7" and "100007"; the offset keeps the number at six digits for
    // indexes below 900000.
    info.names.name3 = CORBA_string_dup(std::to_string(100000 + index).c_str());
    return info;
}

// A server holding `matches` securities: each request gets at most its maximum of them from
// its first index on, with the recall token 1000 + first index.
inline FakeBankGateway::Answer quotesServer(int matches) {
    // The match count is captured by value because the answer runs after this function has
    // returned.
    return FakeBankGateway::resultFor([matches](const FakeBankGateway::Request& r, QEL_Codec& c) {
        QuotesRequest q = quotesRequest(r);
        const int from = q.window.fromIndex;
        // With 25 matches and a maximum of 10, first index 0 gives 10 securities, 20 gives the
        // remaining 5, and 30 gives -5, which is raised to 0 below.
        int count = matches - from;
        if (count > q.window.maxCount)
            count = q.window.maxCount;
        // A negative count would become a huge length in the unsigned conversion.
        if (count < 0)
            count = 0;
        Quotes2Module_SecurityInfoList list;
        list.length(static_cast<std::uint32_t>(count));
        for (int i = 0; i < count; ++i)
            list[static_cast<std::uint32_t>(i)] = securityInfo(from + i);
        list._put(c);
        Quotes2Module_ResultSetInfo info;
        // The total is that of the whole result, not of this window. A request from index 20 is
        // answered with the token 1020.
        info.value1 = matches;
        info.value2 = 1000 + from;
        info._put(c);
    });
}

} // namespace custodytest
