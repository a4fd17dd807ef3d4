// The custody value classes read from the server's structures and written into its request
// fields: every field from its own member, the limits of the fixed fields, the errors of
// unknown server values and what they leave behind.

#include "ApiTestSupport.h"
#include "CustodySupport.h"

#include "CustodyAccount.h"
#include "MovementList.h"
#include "PositionList.h"
#include "PositionsPerSecurity.h"
#include "ValuationReport.h"

#include <functional>

namespace {

using namespace custodytest;

// Runs the call and returns a copy of the exception, so that the caller can check its code and
// texts. If nothing is thrown, the failure is recorded without ending the test and a default
// exception comes back, which lets the later checks run. An exception of another type passes
// through and fails the test.
template <class F> SaragonException saragonFailure(F&& call) {
    try {
        call();
    } catch (const SaragonException& e) {
        return e;
    }
    ADD_FAILURE() << "no SaragonException";
    return SaragonException();
}

// Returns the message instead of the exception. No failure is recorded here: when nothing is
// thrown, the returned text differs from the expected message, so the caller's comparison fails
// and shows why.
template <class F> std::string boundsFailure(F&& call) {
    try {
        call();
    } catch (const ArrayIndexOutOfBoundsException& e) {
        return e.getMessage();
    }
    return "no ArrayIndexOutOfBoundsException";
}

// Day, month and year without leading zeros, as in "2.1.2020".
std::string date(const SaragonCalendar& c) {
    return std::to_string(c.getDay()) + "." + std::to_string(c.getMonth()) + "." +
           std::to_string(c.getYear());
}

// Joins the currency code, the number with six decimals and the display text. With an empty
// display text the result ends in a blank, as in "CHF 1500.000000 ".
std::string money(const Monetary& m) {
    return m.getCurrency().getCode() + " " + std::to_string(m.getAmount().getValue()) + " " +
           m.toString();
}

class CustodyValues : public srgtest::ApiTest {};

TEST_F(CustodyValues, AccountNumberGoesIntoItsThreeFieldsAndNeverSendsTheFormattedText) {
    struct Row {
        // The four expected texts describe the fields after the call, including a call that
        // raises, so each row also fixes what a failed conversion leaves behind.
        const char* what;
        CustodyAccountNumber number;
        const char* clearing; // nullptr: the field keeps its old bytes
        const char* master;
        const char* extension;
        const char* formatted;
        bool raises;
    };
    // The failing rows reveal the order of writing: clearing number, extension, formatted text,
    // master number. An extension of 3 stops after the clearing number with the formatted text
    // still old, while a master of 9 stops only after the formatted text was emptied. A request
    // field needs room for its NUL, so the longest texts are 6, 8 and 2 characters in fields of 7,
    // 9 and 3 bytes.
    const Row rows[] = {
        {"default", CustodyAccountNumber(), "", "", "", "", false},
        {"full widths", CustodyAccountNumber("123456", "12345678", "12", "762-1"), "123456",
         "12345678", "12", "", false},
        {"clearing of 7", CustodyAccountNumber("1234567", "1", "1", "f"), nullptr, nullptr, nullptr,
         nullptr, true},
        {"master of 9", CustodyAccountNumber("762", "123456789", "01", "f"), "762", nullptr, "01",
         "", true},
        {"extension of 3", CustodyAccountNumber("762", "1", "012", "f"), "762", nullptr, nullptr,
         nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Global_CustodyAccountNr sent;
        // The X bytes tell a field that was never written from one that was written empty, which
        // zeroed memory could not show.
        std::memset(sent.clearingNr, 'X', sizeof sent.clearingNr);
        std::memset(sent.masterAccNr, 'X', sizeof sent.masterAccNr);
        std::memset(sent.accountExtension, 'X', sizeof sent.accountExtension);
        // Old text to start with, so that the conversion has to replace it with an empty one to
        // pass.
        sent.formatted = CORBA_string_dup("old");
        if (row.raises)
            EXPECT_EQ(boundsFailure([&] { row.number.toCorbaStructure(sent); }),
                      "RWCString doesn't fit into char - Array");
        else
            row.number.toCorbaStructure(sent);
        auto field = [](const char* f, std::size_t n) { return std::string(f, n); };
        auto expect = [&](const char* f, std::size_t n, const char* want) {
            // A written field is compared up to its NUL, with strnlen keeping the read inside the
            // field if there is none. An untouched field must still hold X in each of its bytes.
            if (want)
                EXPECT_EQ(std::string(f, strnlen(f, n)), want);
            else
                EXPECT_EQ(field(f, n), std::string(n, 'X'));
        };
        expect(sent.clearingNr, 7, row.clearing);
        expect(sent.masterAccNr, 9, row.master);
        expect(sent.accountExtension, 3, row.extension);
        EXPECT_STREQ(sent.formatted.in(), row.formatted ? row.formatted : "old");
    }
    // What the server sends back is read again without its formatted text.
    Global_CustodyAccountNr sent;
    // The number starts with a display text, but the conversion sends it empty. After the round
    // trip the three parts are back and the display text is lost.
    CustodyAccountNumber("762", "12345678", "01", "762-12345678-01").toCorbaStructure(sent);
    CustodyAccountNumber back;
    back.setData(sent);
    EXPECT_EQ(back.getClearingNr(), "762");
    EXPECT_EQ(back.getMasterAccNr(), "12345678");
    EXPECT_EQ(back.getAccountExtension(), "01");
    EXPECT_EQ(back.getFormattedCustodyAccountNumber(), "");
}

TEST_F(CustodyValues, AccountAndDetailFromTheServer) {
    CustodyAccountService_CustodyAccountDetail record = detail("12345678", "Depot Anna", 1500);
    // 300 characters, more than the reader keeps: the label is expected to be cut to 255.
    record.custodyAccount.accountLabel = CORBA_string_dup(std::string(300, 'L').c_str());
    // Fixed fields filled to their width arrive whole and end there.
    fill(record.custodyAccount.custodyAccountNr.clearingNr, "7620000");
    // Nine digits fill this field to the last byte, so the reader must stop at the width and not
    // look for a NUL.
    fill(record.custodyAccount.customerId.masterCustomerNr, "123456789");
    CustodyAccountDetail d;
    d.setData(record);
    EXPECT_EQ(d.getAccountNumber().getClearingNr(), "7620000");
    EXPECT_EQ(d.getAccountNumber().getMasterAccNr(), "12345678");
    EXPECT_EQ(d.getAccountNumber().getAccountExtension(), "01");
    // The display text still shows 762 although the clearing number was changed to 7620000. It is
    // taken from the server's text and not put together again from the parts.
    EXPECT_EQ(d.getAccountNumber().getFormattedCustodyAccountNumber(), "762-12345678-01");
    EXPECT_EQ(d.getCustomerClearingNumber(), "762");
    EXPECT_EQ(d.getCustomerMasterNumber(), "123456789");
    EXPECT_EQ(d.getCustomerName(), "Anna Muster");
    EXPECT_EQ(d.getAccountLabel(), std::string(255, 'L'));
    EXPECT_EQ(d.toString(), "12345678");
    // The blank at the end is followed by the display text, which is empty for this amount.
    EXPECT_EQ(money(d.getMarketValue()), "CHF 1500.000000 ");

    struct Flags {
        std::int32_t submit, request;
        SrgBoolean maySubmit, mayRequest;
    };
    // The third row sends 2 as the first flag and expects 0: the reader takes 1 as yes, not just
    // any value other than zero.
    for (const Flags& f : {Flags{1, 0, 1, 0}, Flags{0, 1, 0, 1}, Flags{2, 1, 0, 1}}) {
        record.flag1 = f.submit;
        record.flag2 = f.request;
        // The same object is filled again for each row, so a flag set by an earlier row must also
        // be cleared.
        d.setData(record);
        EXPECT_EQ(d.maySubmit(), f.maySubmit);
        EXPECT_EQ(d.mayRequest(), f.mayRequest);
        // The clone comes back as a pointer to the base class and is owned here. The cast proves
        // that the copy kept its full type and did not shrink to a plain account.
        std::unique_ptr<SrgListElem> copy(d.clone());
        CustodyAccountDetail* cloned = dynamic_cast<CustodyAccountDetail*>(copy.get());
        // This check ends the test at once, because the lines below use the pointer.
        ASSERT_NE(cloned, nullptr);
        EXPECT_EQ(cloned->maySubmit(), f.maySubmit);
        EXPECT_EQ(cloned->mayRequest(), f.mayRequest);
        EXPECT_EQ(cloned->getAccountLabel(), d.getAccountLabel());
    }
    // The text of an account is its master number alone. With an empty master number it stays
    // empty, even though a display text "f" is present.
    EXPECT_EQ(
        CustodyAccount(CustodyAccountNumber("762", "", "01", "f"), "1", "2", "n", "l").toString(),
        "");
}

// Works through the labels that the position builder planted. The number, text or date expected by
// a getter belongs to one particular member, so a reader that takes a neighbour's value fails
// here.
TEST_F(CustodyValues, PositionTakesEveryFieldFromItsOwnMember) {
    Position p;
    p.setData(position("1234567", "Nestle N", 100, 10850));
    PositionInfo info = p.getPositionInfo();
    EXPECT_EQ(info.getCustodyAccount().toString(), "12345678");
    EXPECT_EQ(info.getSecurity().getSecurityNr(), "1234567");
    EXPECT_EQ(info.getSecurity().getSecurityShortText(), "Nestle N");
    // Filled beforehand, so that a line the getter leaves alone would show as "a" or "c".
    RWCString lines[3] = {"a", "b", "c"};
    info.getSecurity().getSecurityLongText(lines);
    EXPECT_EQ(lines[0], "line one");
    EXPECT_EQ(lines[2], "line three");
    EXPECT_EQ(info.getSecurity().getCurrencyCode(), "CHF");
    // The builder's default note 0 is the server's number for no note.
    EXPECT_EQ(info.getNoteType().isNO_NOTE(), 1);
    EXPECT_EQ(info.getNctc(), "NCTC-1");
    EXPECT_EQ(info.mayBeTraded(), 1);
    EXPECT_EQ(info.isNumber(), 0);
    // An amount's text is the label given in the builder, so these comparisons check which member
    // was read and not how numbers are formatted.
    EXPECT_EQ(info.getHoldings().toString(), "holdings");
    EXPECT_EQ(info.getCountryTxt(), "CH");
    EXPECT_EQ(date(info.getCreationDate()), "2.1.2020");
    EXPECT_EQ(date(info.getLastModificationDate()), "3.2.2021");

    PositionValue value = p.getPositionValue();
    EXPECT_EQ(value.getPrice().toString(), "price");
    EXPECT_EQ(value.isPriceInPercent(), 1);
    EXPECT_EQ(value.getPurchasePrice().toString(), "purchase");
    EXPECT_EQ(value.getPriceOfUnderlying().toString(), "underlying");
    EXPECT_EQ(value.getMarketValue().toString(), "market");
    EXPECT_EQ(value.getMarketValue1000().toString(), "per1000");

    EXPECT_EQ(p.getMarketCurrencyRate().getFromCurrencyCode(), "USD");
    EXPECT_DOUBLE_EQ(p.getMarketCurrencyRate().getValue().getValue(), 0.91);
    EXPECT_EQ(p.getPurchaseCurrencyRate().getFromCurrencyCode(), "EUR");
    // The nominal and trading currencies come from the position's own text members. They hold the
    // same codes as the source currencies of the two rates checked above.
    EXPECT_EQ(p.getNominalCurrency(), "USD");
    EXPECT_EQ(p.getTradingCurrency(), "EUR");
    EXPECT_DOUBLE_EQ(p.getInterestRate().getValue(), 3.25);
    // The pair is taken as day first, then month: 15 and 6.
    EXPECT_EQ(p.getDayOfFirstInterest(), 15);
    EXPECT_EQ(p.getMonthOfFirstInterest(), 6);
    EXPECT_DOUBLE_EQ(p.getNrOfInterestPayments().getValue(), 2);
    EXPECT_EQ(date(p.getInterestStartDate()), "15.6.2019");

    PositionDetail d = p.getPositionDetail();
    EXPECT_EQ(d.getCoverage(), "coverage");
    EXPECT_EQ(d.getTOFFVersion(), "toff-7");
    EXPECT_EQ(d.getLastDividend().toString(), "dividend");
    EXPECT_DOUBLE_EQ(d.getNrOfContracts().getValue(), 12);
    EXPECT_EQ(date(d.getTermFrom()), "1.1.2022");
    EXPECT_EQ(date(d.getDeliveryDate()), "2.2.2022");
    EXPECT_EQ(date(d.getExpiryDate()), "3.3.2023");
    EXPECT_EQ(date(d.getMaturityDate()), "4.4.2024");
    // The getter fills an array of three supplied by the caller.
    Amount yields[3];
    d.getYieldToMaturity(yields);
    EXPECT_DOUBLE_EQ(yields[0].getValue(), 1.1);
    EXPECT_DOUBLE_EQ(yields[2].getValue(), 3.3);
    EXPECT_EQ(d.getBusinessType(), "business");
    EXPECT_EQ(d.getEDVNumber(), "EDV-9");

    // A copy answers the same.
    std::unique_ptr<SrgListElem> cloned(p.clone());
    // A cast to a reference throws if the clone is of another class, so no separate null check is
    // needed.
    Position& copy = dynamic_cast<Position&>(*cloned);
    EXPECT_EQ(copy.getPositionDetail().getEDVNumber(), "EDV-9");
    EXPECT_EQ(copy.getPositionInfo().getNctc(), "NCTC-1");
    EXPECT_EQ(copy.getMonthOfFirstInterest(), 6);
}

TEST_F(CustodyValues, NotesAndAnUnknownNoteStopsThePositionBeforeItsValues) {
    struct Row {
        NoteType::Note note;
        SrgBoolean toff;
        // Points to the predicate that must be true for this note.
        SrgBoolean (NoteType::*own)() const;
    };
    const Row rows[] = {
        {NoteType::NO_NOTE, 0, &NoteType::isNO_NOTE},
        {NoteType::WITHOUT_VALUATION, 0, &NoteType::isWITHOUT_VALUATION},
        {NoteType::NON_NEGOTIABLE, 0, &NoteType::isNON_NEGOTIABLE},
        {NoteType::NON_NEGOTIABLE_AND_WITHOUT_VALUATION, 0,
         &NoteType::isNON_NEGOTIABLE_AND_WITHOUT_VALUATION},
        {NoteType::CALL_NOTE, 1, &NoteType::isCALL_NOTE},
        {NoteType::PUT_NOTE, 1, &NoteType::isPUT_NOTE},
        {NoteType::FUTURE_NOTE, 1, &NoteType::isFUTURE_NOTE},
        {NoteType::LIQ_NOTE, 0, &NoteType::isLIQ_NOTE},
    };
    // Holds the eight predicates, so that each note can be put to all of them and not only to its
    // own.
    const std::vector<SrgBoolean (NoteType::*)() const> all = {
        &NoteType::isNO_NOTE,        &NoteType::isWITHOUT_VALUATION,
        &NoteType::isNON_NEGOTIABLE, &NoteType::isNON_NEGOTIABLE_AND_WITHOUT_VALUATION,
        &NoteType::isCALL_NOTE,      &NoteType::isPUT_NOTE,
        &NoteType::isFUTURE_NOTE,    &NoteType::isLIQ_NOTE};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        NoteType fromServer;
        // The enum value is sent as the server's number, so the test also ties the two numberings
        // together. Changing the order of the enum would change what a server number means.
        fromServer.setData(static_cast<std::uint32_t>(row.note));
        EXPECT_EQ(fromServer.getNoteType(), row.note);
        EXPECT_EQ(fromServer.isTOFF(), row.toff);
        // Exactly one predicate may answer yes, and the check after the count makes sure it is the
        // right one. The combined note, for example, must not also count as plain non-negotiable
        // or as plain without valuation.
        int trueCount = 0;
        for (auto predicate : all)
            trueCount += (fromServer.*predicate)();
        EXPECT_EQ(trueCount, 1);
        EXPECT_EQ((fromServer.*row.own)(), 1);
    }
    NoteType note(NoteType::PUT_NOTE);
    // 8 is the first number after the known notes 0 to 7. The largest unsigned value would be -1
    // if it were read as signed, so it also covers a range check that only looks at the upper end.
    for (std::uint32_t bad : {8u, 9u, 0xFFFFFFFFu}) {
        SaragonException e = saragonFailure([&] { note.setData(bad); });
        EXPECT_EQ(e.getErrorCode(), 75002);
        EXPECT_EQ(e.getMessage(), "Unknown Note type received from host!");
        // Searching backwards from position 0 can only match at the start, which makes this a test
        // for the prefix. The line number after it is left open, so edits in the handler do not
        // break the test.
        EXPECT_EQ(e.getInternalMessage().rfind("File: srgapis/handlers/PositionList.cpp line: ", 0),
                  0u);
        // A refused number must leave the earlier note in place.
        EXPECT_EQ(note.getNoteType(), NoteType::PUT_NOTE);
    }

    Position p;
    // The last argument is the note; 8 stops the reading partway through the position.
    SaragonException e = saragonFailure([&] { p.setData(position("1", "X", 1, 2, 8)); });
    EXPECT_EQ(e.getErrorCode(), 75002);
    // The interest terms, the detail and the info up to the note are set; the values are not.
    EXPECT_EQ(p.getNominalCurrency(), "USD");
    EXPECT_EQ(p.getPositionDetail().getEDVNumber(), "EDV-9");
    EXPECT_EQ(p.getPositionInfo().getNctc(), "NCTC-1");
    // The security is read after the note, unlike the NCTC text, so it is still empty although the
    // server sent "1". Moving either one across the note check changes what callers find after an
    // error.
    EXPECT_EQ(p.getPositionInfo().getSecurity().getSecurityNr(), "");
    EXPECT_EQ(p.getPositionValue().getMarketValue().toString(), "");
}

TEST_F(CustodyValues, MovementTakesEveryFieldAndStopsAtAnUnknownUnityOrNote) {
    Movement m;
    // Unity 3 is the highest accepted one, and note 6 is the future note.
    m.setData(movement("T-1", 3, 6));
    EXPECT_EQ(m.getTransactionID(), "T-1");
    EXPECT_EQ(m.getUnityType(), Movement::UNITY_3);
    EXPECT_EQ(date(m.getMovementDate()), "5.5.2025");
    EXPECT_EQ(m.getLabel(), "Kauf");
    EXPECT_EQ(m.getPrice().toString(), "price");
    EXPECT_EQ(m.isPriceInPercent(), 1);
    EXPECT_EQ(m.getSecurity().getSecurityShortText(), "Nestle N");
    EXPECT_EQ(m.getNoteType().isFUTURE_NOTE(), 1);
    EXPECT_EQ(m.getNctc(), "NCTC-M");
    // What the movement calls its amount is handed out as holdings; the label proves the link.
    EXPECT_EQ(m.getHoldings().toString(), "holdings");
    MovementDetail d = m.getMovementDetail();
    EXPECT_EQ(date(d.getLastModified()), "6.5.2025");
    EXPECT_EQ(d.getBookingText(), "Kauf Nestle");
    EXPECT_EQ(date(d.getValueDate()), "7.5.2025");
    EXPECT_EQ(d.getCountry(), "CHE");
    EXPECT_EQ(d.getPriceOfUnderlying().toString(), "underlying");
    EXPECT_EQ(d.getBookingCode(), "KAU");
    EXPECT_EQ(d.getGenBusinessType(), "SE");
    EXPECT_EQ(d.getNominalCurrency(), "USD");
    EXPECT_EQ(d.getTradingCurrency(), "EUR");
    EXPECT_DOUBLE_EQ(d.getInterestRate().getValue(), 1.75);
    // The day -1 is passed on without a range check.
    EXPECT_EQ(d.getDayOfFirstInterest(), -1);
    EXPECT_EQ(d.getMonthOfFirstInterest(), 12);
    EXPECT_DOUBLE_EQ(d.getNrOfInterestPayments().getValue(), 4);
    EXPECT_EQ(date(d.getInterestStartDate()), "4.4.2027");
    EXPECT_EQ(d.getCoverage(), "cov-m");
    EXPECT_EQ(d.getTOFFVersion(), "toff-m");
    // The years show the mapping: term start, delivery, expiry and maturity come from the members
    // numbered 5, 3, 2 and 1.
    EXPECT_EQ(date(d.getTermFrom()), "5.5.2026");
    EXPECT_EQ(date(d.getDeliveryDate()), "3.3.2028");
    EXPECT_EQ(date(d.getExpiryDate()), "2.2.2029");
    EXPECT_EQ(date(d.getMaturityDate()), "1.1.2030");
    EXPECT_EQ(d.getBusinessType(), "biz-m");
    EXPECT_EQ(d.getEDVNumber(), "EDV-m");
    EXPECT_DOUBLE_EQ(d.getNrOfContracts().getValue(), 4);

    // Fixed fields filled to their width end there.
    CustodyAccountService_Movement full = movement("T-2");
    fill(full.country, "ABCDEFG");
    fill(full.bookingCode, "XYZ");
    fill(full.genBusinessType, "QRS");
    // The already filled movement is used again, so "CHE", "KAU" and "SE" must be replaced
    // completely by the longer texts.
    m.setData(full);
    EXPECT_EQ(m.getMovementDetail().getCountry(), "ABCDEFG");
    EXPECT_EQ(m.getMovementDetail().getBookingCode(), "XYZ");
    EXPECT_EQ(m.getMovementDetail().getGenBusinessType(), "QRS");

    // A new object, so that values left from an earlier reading cannot pass for freshly read ones.
    Movement unity;
    // Unity 4 is the first number above the accepted range.
    SaragonException e = saragonFailure([&] { unity.setData(movement("T-3", 4)); });
    EXPECT_EQ(e.getErrorCode(), 75000);
    EXPECT_EQ(e.getMessage(), "Unknown Unitytype encountered!");
    EXPECT_EQ(e.getInternalMessage().rfind("File: srgapis/handlers/MovementList.cpp line: ", 0),
              0u);
    // The transaction id and the label are read before the unity and therefore survive the error,
    // while the security is read later and stays empty.
    EXPECT_EQ(unity.getTransactionID(), "T-3");
    EXPECT_EQ(unity.getLabel(), "Kauf");
    EXPECT_EQ(unity.getSecurity().getSecurityNr(), "");

    Movement note;
    // Unity 2 is accepted, so this time the reading gets as far as the note.
    e = saragonFailure([&] { note.setData(movement("T-4", 2, 9)); });
    EXPECT_EQ(e.getErrorCode(), 75002);
    EXPECT_EQ(note.getUnityType(), Movement::UNITY_2);
    // In a movement the security comes before the note and the NCTC text after it, the reverse of
    // a position. The two readers leave different remains after the same error 75002.
    EXPECT_EQ(note.getSecurity().getSecurityNr(), "1234567");
    EXPECT_EQ(note.getNctc(), "");
}

TEST_F(CustodyValues, ReportsFillTheirListsAndHandOutCopies) {
    CustodyAccountService_MovementsByCustodyAccount record;
    record.valuationDate = {30, 6, 2025};
    record.custodyAccount = account("87654321", "Depot B");
    record.advisor = CORBA_string_dup("Hans Berater");
    record.movements.length(2);
    record.movements[0] = movement("A");
    record.movements[1] = movement("B");
    MovementsByCustodyAccount report;
    report.setData(record);
    EXPECT_EQ(date(report.getValuationDate()), "30.6.2025");
    EXPECT_EQ(report.getAdvisor(), "Hans Berater");
    EXPECT_EQ(report.toString(), "87654321");
    MovementList list;
    report.getMovementList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.lastMovement().getTransactionID(), "B");
    // Empties the caller's list only. The second fetch must still find two movements, which shows
    // that the report hands out a copy and not its own list.
    list.removeAllMovements();
    MovementList again;
    report.getMovementList(again);
    EXPECT_EQ(again.size(), 2u);
    // An empty sequence empties the list and still sets the account.
    record.movements.length(0);
    record.custodyAccount = account("11111111", "Depot C");
    report.setData(record);
    // The list passed in still holds two movements from the last fetch, so a size of 0 means that
    // the getter replaces its content.
    report.getMovementList(again);
    EXPECT_EQ(again.size(), 0u);
    EXPECT_EQ(report.toString(), "11111111");

    // An unknown unity ends the list after the account was set; what came before stays.
    record.movements.length(3);
    record.movements[0] = movement("A");
    // The second of three movements has the unknown unity 4. "A" has been added by then, "B" is
    // refused and "C" is never reached, which leaves a list of one.
    record.movements[1] = movement("B", 4);
    record.movements[2] = movement("C");
    record.custodyAccount = account("22222222", "Depot D");
    EXPECT_EQ(saragonFailure([&] { report.setData(record); }).getErrorCode(), 75000);
    report.getMovementList(again);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.firstMovement().getTransactionID(), "A");
    // The new account number shows that the account is taken before the list is read, so after the
    // error the report combines the new account with part of its movements.
    EXPECT_EQ(report.toString(), "22222222");

    CustodyAccountService_PositionsByCustodyAccount positions;
    positions.custodyAccount = account("12345678", "Depot");
    positions.date = {1, 7, 2025};
    positions.advisor = CORBA_string_dup("Berater");
    positions.valueOfPositions = monetary(20000, "CHF", "total");
    positions.positions.length(1);
    positions.positions[0] = position("1234567", "Nestle N", 100, 10850);
    PositionsByCustodyAccount byAccount;
    byAccount.setData(positions);
    EXPECT_EQ(byAccount.getAccountLabel(), "Depot");
    EXPECT_EQ(date(byAccount.getDate()), "1.7.2025");
    EXPECT_EQ(byAccount.getAdvisor(), "Berater");
    EXPECT_EQ(byAccount.getValueOfPosition().toString(), "total");
    PositionList held;
    // One default position is put in first. Had the getter appended, the size below would be 2.
    held.addPosition(Position());
    byAccount.getPositionList(held);
    // Ends the test if the size is wrong, because the next line reads element 0.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held.positionAt(0).getPositionInfo().getSecurity().getSecurityNr(), "1234567");

    CustodyAccountService_PositionsBySecurity bySecurity;
    // Another number, name and currency than in the position above, so that values from there
    // cannot pass here.
    bySecurity.security = security("7654321", "UBS N", "USD");
    bySecurity.valuationDate = {2, 7, 2025};
    bySecurity.nrOfToffPositions = 3;
    bySecurity.totalToffPositions = monetary(30, "USD", "toff total");
    bySecurity.totalHoldings = monetary(300, "USD", "holdings total");
    // A count of 5 is sent without any positions. The report must give the server's number and not
    // the length of its list, which is 0.
    bySecurity.nrOfPositions = 5;
    PositionsPerSecurity perSecurity;
    perSecurity.setData(bySecurity);
    EXPECT_EQ(perSecurity.getSecurity().getSecurityNr(), "7654321");
    EXPECT_EQ(perSecurity.getSecurity().getCurrencyCode(), "USD");
    EXPECT_EQ(date(perSecurity.getValuationDate()), "2.7.2025");
    EXPECT_EQ(perSecurity.getNrOfTOFFPositions(), 3);
    EXPECT_EQ(perSecurity.getTotalTOFFPositions().toString(), "toff total");
    EXPECT_EQ(perSecurity.getTotalHoldings().toString(), "holdings total");
    EXPECT_EQ(perSecurity.getNrOfPositions(), 5);
    // The list still holds the position from the account report and must come back empty.
    perSecurity.getPositionList(held);
    EXPECT_EQ(held.size(), 0u);
}

TEST_F(CustodyValues, OptionsIntoTheRequestFields) {
    // Statement options: texts first, then the selection.
    struct Row {
        const char* what;
        CustodyAccountStatementOptions options;
        const char* outcome; // "" converts; else the failure
    };
    const CustodyAccountNumber number("762", "12345678", "01", "");
    // Securities of nine characters fill the fields of ten bytes together with the NUL, and ten
    // are refused. In the same way "USD" fits the currency field of four and "USDX" does not. The
    // last row has valid texts, so only the selection can stop it.
    const Row rows[] = {
        {"default", CustodyAccountStatementOptions(), ""},
        {"nine characters",
         CustodyAccountStatementOptions(number, "123456789", "987654321", "USD",
                                        CustodyAccountStatementOptions::SELECTION_2),
         ""},
        {"ten characters",
         CustodyAccountStatementOptions(number, "1234567890", "1", "USD",
                                        CustodyAccountStatementOptions::SELECTION_0),
         "bounds"},
        {"currency of four",
         CustodyAccountStatementOptions(number, "1", "1", "USDX",
                                        CustodyAccountStatementOptions::SELECTION_0),
         "bounds"},
        {"selection 3",
         CustodyAccountStatementOptions(
             number, "1", "2", "EUR",
             static_cast<CustodyAccountStatementOptions::SecuritySelectionType>(3)),
         "75001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Global_CustodyAccountNr account;
        char from[10], to[10], currency[4];
        std::memset(from, 'X', 10);
        // 99 is no valid selection, so finding it afterwards means that the conversion never wrote
        // one.
        std::uint32_t selection = 99;
        // Kept in a lambda so that the three outcomes run the same call, either inside a failure
        // helper or directly.
        auto convert = [&] {
            row.options.toCorbaStructure(account, from, to, currency, selection);
        };
        if (std::string(row.outcome) == "bounds") {
            EXPECT_EQ(boundsFailure(convert), "RWCString doesn't fit into char - Array");
            continue;
        }
        if (std::string(row.outcome) == "75001") {
            SaragonException e = saragonFailure(convert);
            EXPECT_EQ(e.getErrorCode(), 75001);
            EXPECT_EQ(e.getMessage(), "Illegal SecuritySelectiontype encountered.");
            // Written before the refusal.
            EXPECT_STREQ(from, "1");
            EXPECT_STREQ(currency, "EUR");
            EXPECT_STREQ(account.masterAccNr, "12345678");
            // The selection is checked after the texts were written and is not stored when it is
            // refused, so the starting 99 remains.
            EXPECT_EQ(selection, 99u);
            continue;
        }
        convert();
        // Building the string from the array relies on the NUL that the conversion must write,
        // even after nine characters.
        EXPECT_EQ(std::string(from), row.options.getFromSecurityNr());
        EXPECT_EQ(std::string(to), row.options.getToSecurityNr());
        EXPECT_EQ(std::string(currency), row.options.getCurrencyCode());
        EXPECT_EQ(selection, static_cast<std::uint32_t>(row.options.getSecuritySelectionType()));
    }

    // Movement options add the date range.
    CustodyAccountMovementOptions movements(
        TimeIntervall(SaragonCalendar(2025, 1, 1), SaragonCalendar(2025, 6, 30)), number, "", "",
        "CHF", CustodyAccountStatementOptions::SELECTION_1);
    // Begins on 1 January and ends on 30 June, so exchanged ends show in the day, and the month 6
    // can only come from the end.
    Global_DateInterval period;
    Global_CustodyAccountNr account;
    char from[10], to[10], currency[4];
    std::uint32_t selection = 0;
    movements.toCorbaStructure(period, account, from, to, currency, selection);
    EXPECT_EQ(period.from.day, 1);
    EXPECT_EQ(period.to.month, 6);
    EXPECT_EQ(period.to.year, 2025);
    EXPECT_EQ(selection, 1u);
    EXPECT_STREQ(account.accountExtension, "01");

    // Holdings options: the quantity as an amount without places, the flag as 1 or 0.
    Global_Amount quantity;
    // Starts at -1, which is neither of the two values the flag may get.
    int shortOnly = -1;
    char nr[10];
    PositionsPerSecurityOptions(RWCString("123456789"), 1.5, 1, "CHF")
        .toCorbaStructure(nr, currency, quantity, shortOnly);
    EXPECT_STREQ(nr, "123456789");
    EXPECT_DOUBLE_EQ(quantity.value, 1.5);
    // The places stay 0 although the value is 1.5: they are not worked out from the number, and
    // the value is not rounded to them.
    EXPECT_EQ(quantity.decimalPlaces, 0);
    EXPECT_EQ(quantity.overflow, 0);
    EXPECT_STREQ(quantity.formatted.in(), "");
    EXPECT_EQ(shortOnly, 1);
    // Default options must write a 0 over the 1 left by the call before.
    PositionsPerSecurityOptions().toCorbaStructure(nr, currency, quantity, shortOnly);
    EXPECT_EQ(shortOnly, 0);
    // Ten characters need eleven bytes with the NUL, one more than the field has.
    EXPECT_EQ(boundsFailure([&] {
                  PositionsPerSecurityOptions(RWCString("1234567890"), 0, 0, "")
                      .toCorbaStructure(nr, currency, quantity, shortOnly);
              }),
              "RWCString doesn't fit into char - Array");

    // Valuation options: the currency is checked before the type.
    std::uint32_t type = 99;
    // Default options write an empty currency over the earlier "CHF", and type 0 over the 99.
    ValuationReportOptions().toCorbaStructure(account, currency, type);
    EXPECT_STREQ(currency, "");
    EXPECT_EQ(type, 0u);
    ValuationReportOptions(number, "EUR", ValuationReportOptions::GENERIC_3)
        .toCorbaStructure(account, currency, type);
    EXPECT_EQ(type, 3u);
    // The currency is valid here, so the type 4, one above the highest, is what causes the error.
    SaragonException e = saragonFailure([&] {
        ValuationReportOptions(number, "EUR",
                               static_cast<ValuationReportOptions::ValuationReportType>(4))
            .toCorbaStructure(account, currency, type);
    });
    EXPECT_EQ(e.getErrorCode(), 75003);
    EXPECT_EQ(e.getMessage(), "Illegal report type encountered!");
    // Currency and type are both wrong in this call. The bounds message shows that the currency is
    // refused first; with the checks in the other order, error 75003 would come instead.
    EXPECT_EQ(boundsFailure([&] {
                  ValuationReportOptions(
                      number, "EURO", static_cast<ValuationReportOptions::ValuationReportType>(4))
                      .toCorbaStructure(account, currency, type);
              }),
              "RWCString doesn't fit into char - Array");
}

// Collects the descriptions in list order, so that one comparison covers the size, the content and
// the order of a table. An empty table gives an empty vector.
std::vector<std::string> descriptions(const ValuationTable& table) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < table.size(); ++i)
        out.push_back(table.valuationTableEntryAt(static_cast<int>(i)).getDescription());
    return out;
}

// Puts reply kinds to both report classes. A matching pair must fill the tables; a mismatch must
// raise its own error, take the new date and advisor and leave the old table alone.
TEST_F(CustodyValues, ValuationReportKindsAndMismatches) {
    using Strings = std::vector<std::string>;
    struct Row {
        bool market; // the caller's report class
        std::uint32_t kind;
        int code; // 0: filled
        const char* message;
    };
    const char* wantMarket =
        "Received wrong or unknown Report type. GenericValuationReport needed!";
    // The market class answers kinds 1, 3 and 4 with the one error 75006, so it does not tell an
    // unknown kind from a generic one. The generic class does: a market reply gives 75004 and the
    // unknown kind 4 gives 75005.
    const Row rows[] = {
        {true, 0, 0, ""},
        {true, 1, 75006, wantMarket},
        {true, 3, 75006, wantMarket},
        {true, 4, 75006, wantMarket},
        {false, 0, 75004,
         "Wrong data type to map this kind of report, MarketValuationReport needed!"},
        {false, 1, 0, ""},
        {false, 2, 0, ""},
        {false, 3, 0, ""},
        {false, 4, 75005, "Received an unknown Report type from Saragon Server"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.market) + " kind " + std::to_string(row.kind));
        CustodyAccountService_ValuationReport reply;
        // The builder would turn kind 4 into a third generic report, so the unknown kind is put
        // into the reply by hand, along with the date and advisor that are checked later.
        if (row.kind <= 3) {
            reply = valuation(row.kind);
        } else {
            reply.valuationDate = {31, 12, 2025};
            reply.advisor = CORBA_string_dup("Hans Berater");
            reply.data._set_empty(row.kind);
        }
        // A table with the one line "held" shows afterwards whether a report kept its old table or
        // received a new one.
        ValuationTable before;
        before.addValuationTableEntry(ValuationTableEntry("held", Monetary(), Amount()));
        MarketValuationReport market(MarketValuation(), SaragonCalendar(2000, 1, 1), "old", before);
        GenericValuationReport generic(before, SaragonCalendar(2000, 1, 1), "old", before);
        // Both classes are driven through their common base, so the overridden reader is the one
        // that runs. Casting one branch is enough to give the conditional expression the base
        // type; without it the two classes have no common type.
        ValuationReport& report = row.market ? static_cast<ValuationReport&>(market) : generic;
        if (row.code) {
            SaragonException e = saragonFailure([&] { report.setData(reply); });
            EXPECT_EQ(e.getErrorCode(), row.code);
            EXPECT_EQ(e.getMessage(), row.message);
            EXPECT_EQ(e.getInternalMessage().rfind(
                          "File: srgapis/handlers/ValuationReport.cpp line: ", 0),
                      0u);
            // Date and advisor are taken; the tables stay.
            EXPECT_EQ(date(report.getValuationDate()), "31.12.2025");
            EXPECT_EQ(report.getAdvisor(), "Hans Berater");
            ValuationTable table;
            report.getValuationTable(table);
            EXPECT_EQ(descriptions(table), Strings{"held"});
            continue;
        }
        // The objects already hold "held", so the comparisons below also show that reading
        // replaces a table and does not add to it.
        report.setData(reply);
        ValuationTable first, second;
        report.getValuationTable(first);
        if (row.market) {
            EXPECT_EQ(descriptions(first), (Strings{"Aktien", "Obligationen"}));
            // "Aktien" has the value 60, and the builder sends a tenth of it as the share.
            EXPECT_DOUBLE_EQ(first.firstValuationTableEntry().getShare().getValue(), 6);
            MarketValuation v = market.getMarketValuation();
            EXPECT_DOUBLE_EQ(v.getValueWithoutShort().getAmount().getValue(), 100);
            EXPECT_DOUBLE_EQ(v.getValueShort().getAmount().getValue(), -5);
            EXPECT_DOUBLE_EQ(v.getValueTotal().getAmount().getValue(), 95);
            EXPECT_DOUBLE_EQ(v.getValuePreviousYear().getAmount().getValue(), 80);
            EXPECT_DOUBLE_EQ(v.getValuePreviousQuarter().getAmount().getValue(), 90);
            EXPECT_EQ(v.getNrOfPositions(), 7);
            EXPECT_EQ(v.getNrOfShortPositions(), 1);
            EXPECT_EQ(v.getNrOfTOFFPositions(), 2);
            EXPECT_EQ(v.getNrOfPositionsWithoutEval(), 3);
        } else {
            // The second table exists on the generic class only, so it is asked for on the object
            // itself and not through the base reference.
            generic.getValuationTable2(second);
            EXPECT_EQ(descriptions(first), Strings{"first"});
            EXPECT_EQ(descriptions(second), (Strings{"second A", "second B"}));
        }
    }
    // The four-argument constructor takes the second table first.
    ValuationTable a, b;
    a.addValuationTableEntry(ValuationTableEntry("A", Monetary(), Amount()));
    b.addValuationTableEntry(ValuationTableEntry("B", Monetary(), Amount()));
    // The list "A" goes in first and comes out as the second table, and "B" as the first. Callers
    // who pass the tables in reading order get them exchanged.
    GenericValuationReport made(a, SaragonCalendar(), "x", b);
    ValuationTable out;
    made.getValuationTable(out);
    EXPECT_EQ(descriptions(out), Strings{"B"});
    // The output list is used again and must lose "B" before it receives "A".
    made.getValuationTable2(out);
    EXPECT_EQ(descriptions(out), Strings{"A"});
}

TEST_F(CustodyValues, ListsOfTheCustodyReports) {
    CustodyAccountService_CustodyAccountDetailList details;
    details.length(2);
    details[0] = detail("11111111", "one", 1);
    details[1] = detail("22222222", "two", 2);
    CustodyAccountDetailList list;
    // A default entry put in beforehand: reading two records must give the size 2 and not 3.
    list.addCustodyAccountDetail(CustodyAccountDetail());
    list.setData(details);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.custodyAccountDetailAt(1).getAccountLabel(), "two");
    CustodyAccountDetailList copy(list);
    // Removing from the original must not touch the copy, which still has both entries and still
    // begins with "one".
    list.removeCustodyAccountDetailAt(0);
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.firstCustodyAccountDetail().getAccountLabel(), "one");
    details.length(0);
    // An empty sequence must clear the two entries that the copy still holds.
    copy.setData(details);
    EXPECT_EQ(copy.size(), 0u);

    ValuationTable table;
    // The temporary reply lives until the end of this statement, so its table can be read without
    // keeping the reply in a variable.
    table.setData(valuation(0).data.marketReport().table);
    EXPECT_EQ(table.size(), 2u);
    // Index 2 equals the size here, and inserting at that index appends.
    table.insertValuationTableEntryAt(ValuationTableEntry("end", Monetary(), Amount()), 2);
    EXPECT_EQ(table.lastValuationTableEntry().getDescription(), "end");
    // Setting replaces the entry in place, so the size stays at 3.
    table.setValuationTableEntryAt(ValuationTableEntry("new end", Monetary(), Amount()), 2);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.lastValuationTableEntry().getDescription(), "new end");
    try {
        // With three entries, 3 would be the last index allowed for an insert; 4 leaves a gap and
        // is refused.
        table.insertValuationTableEntryAt(ValuationTableEntry(), 4);
        ADD_FAILURE() << "inserted past the end";
    } catch (const ArrayIndexOutOfBoundsException& e) {
        EXPECT_EQ(e.getMessage(), "Sorry this index is out of bound");
    }
    table.removeAllValuationTableEntrys();
    EXPECT_EQ(table.size(), 0u);
    try {
        // Removing from an empty list raises the same type as a bad index but with its own
        // message, so the emptiness is reported and not the index.
        table.removeValuationTableEntryAt(0);
        ADD_FAILURE() << "removed from an empty list";
    } catch (const ArrayIndexOutOfBoundsException& e) {
        EXPECT_EQ(e.getMessage(), "List is empty");
    }
    try {
        // Asking for the first element of an empty list raises a different type from removing one,
        // though the message is the same. Code that catches only the index exception would miss
        // this one.
        PositionList().firstPosition();
        ADD_FAILURE() << "first of an empty list";
    } catch (const NoSuchElementException& e) {
        EXPECT_EQ(e.getMessage(), "List is empty");
    }
}

} // namespace
