// The quotes search: its options on the wire, the security information classes, the list
// that keeps their classes, and the handler's paging against the fake gateway.

#include "ApiTestSupport.h"
#include "HandlerTestSupport.h"
#include "CustodySupport.h"

#include "CORBA_Exception.h"
#include "OrbSupport.h"
#include "QuotesHandler.h"

#include <atomic>
#include <functional>

namespace {

using namespace custodytest;
using Gateway = FakeBankGateway;

// Runs the call and returns a copy of the SaragonException it throws, so that a test can check
// several fields of it. If nothing is thrown, the failure is recorded without stopping the test
// and a default exception comes back, so the caller's own checks still run. An exception of
// another class passes through to the test framework.
template <class F> SaragonException saragonFailure(F&& call) {
    try {
        call();
    } catch (const SaragonException& e) {
        return e;
    }
    ADD_FAILURE() << "no SaragonException";
    return SaragonException();
}

using Type = SecurityInfo::InstrumentType;
using Mode = QuotesSearchOptions::SearchMode;

class QuotesValues : public srgtest::ApiTest {};

// Converts each row into a fresh criteria structure. The wire counts instrument types from one, so
// INSTRUMENT_3 goes out as 4, while the search mode goes out as it is. An enum value out of range
// must throw, and the row then tells what the structure holds at that moment.
TEST_F(QuotesValues, SearchOptionsOnTheWire) {
    struct Row {
        const char* what;
        QuotesSearchOptions options;
        int code; // 0: converts
        // For a row that fails, this is what the aborted conversion leaves behind: 0 when the type
        // itself is refused, 3 when INSTRUMENT_2 was already written and the mode is refused.
        std::uint32_t type;
        std::uint32_t mode;
        // The year travels as text: 2001 becomes "2001" and ALL_YEARS an empty text. Failing rows
        // hold a null pointer here because they never reach the comparison.
        const char* year;
        // The flag is reduced to 0 or 1 on the wire, as the row with flag 5 shows by expecting 1.
        std::int32_t flag;
    };
    const Row rows[] = {
        {"default", QuotesSearchOptions(), 0, 1, 1, "", 0},
        {"funds of 2001, flag 5",
         QuotesSearchOptions(SecurityInfo::INSTRUMENT_3, QuotesSearchOptions::MODE_0, "a", "b", "c",
                             2001, 5),
         0, 4, 0, "2001", 1},
        {"type 1 of all years",
         QuotesSearchOptions(SecurityInfo::INSTRUMENT_1, QuotesSearchOptions::MODE_1, "", "", "",
                             QuotesSearchOptions::ALL_YEARS, 0),
         0, 2, 1, "", 0},
        {"type 4",
         QuotesSearchOptions(static_cast<Type>(4), QuotesSearchOptions::MODE_0, "", "", "", 0, 0),
         77000, 0, 0, nullptr, 0},
        {"type -1",
         QuotesSearchOptions(static_cast<Type>(-1), QuotesSearchOptions::MODE_0, "", "", "", 0, 0),
         77000, 0, 0, nullptr, 0},
        {"mode 2",
         QuotesSearchOptions(SecurityInfo::INSTRUMENT_2, static_cast<Mode>(2), "", "", "", 0, 0),
         77001, 3, 0, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new structure for each row, since the failure checks rely on finding untouched fields
        // in it.
        Quotes2Module_SecuritySearchCriteria criteria;
        if (row.code) {
            SaragonException e = saragonFailure([&] { row.options.toCorbaStructure(criteria); });
            EXPECT_EQ(e.getErrorCode(), row.code);
            // A bad mode is reported with the same text as a bad type; the codes 77000 and 77001
            // are what tells the two apart.
            EXPECT_EQ(e.getMessage(), "Illegal security type encountered.");
            // A search backwards from position 0 can match just at the start, so this is a prefix
            // check. The line number that follows the prefix is left open, and moving code in that
            // source does not break the test.
            EXPECT_EQ(
                e.getInternalMessage().rfind("File: srgapis/handlers/QuotesTypes.cpp line: ", 0),
                0u);
            EXPECT_EQ(criteria.instrumentType, row.type); // written before a bad mode
            // A null text shows that the conversion throws before it writes the first text, for a
            // bad mode as well as for a bad type.
            EXPECT_EQ(criteria.text1.in(), nullptr);
            continue;
        }
        row.options.toCorbaStructure(criteria);
        EXPECT_EQ(criteria.instrumentType, row.type);
        EXPECT_EQ(criteria.searchMode, row.mode);
        EXPECT_STREQ(criteria.text4.in(), row.year);
        EXPECT_EQ(criteria.flag, row.flag);
    }
    QuotesSearchOptions options(SecurityInfo::INSTRUMENT_0, QuotesSearchOptions::MODE_1, "Nestle",
                                "second", "third", 0, 0);
    Quotes2Module_SecuritySearchCriteria criteria;
    options.toCorbaStructure(criteria);
    EXPECT_STREQ(criteria.text1.in(), "Nestle");
    EXPECT_STREQ(criteria.text2.in(), "second");
    EXPECT_STREQ(criteria.text3.in(), "third");
    options.setFromIndex(300);
    options.setRecallToken(77);
    // The overload for the result window carries the paging state instead of the search terms. The
    // page size of 100 comes from the conversion itself, as nothing in this test sets it.
    Quotes2Module_ResultSetCriteria window;
    options.toCorbaStructure(window);
    EXPECT_EQ(window.maxCount, 100);
    EXPECT_EQ(window.fromIndex, 300);
    EXPECT_STREQ(window.pattern.in(), "");
    EXPECT_EQ(window.recallToken, 77);
    // A copy carries the state of the search.
    QuotesSearchOptions copy = options;
    EXPECT_EQ(copy.getFromIndex(), 300);
}

// Views an element as class T, or gives null when it is of another class, so it serves as a class
// check too. The pointer stays owned by whoever owns the element.
template <class T> const T* as(const SecurityInfo* info) {
    return dynamic_cast<const T*>(info);
}

// Elements are handled through base pointers everywhere in the list, so a copy made by the static
// type would cut off the derived fields. The test follows objects through clone, list copy,
// insertion and replacement, and checks both the class and a field that belongs to the derived
// class.
TEST_F(QuotesValues, SecurityInformationKeepsItsClassThroughCopies) {
    BondInfo bond("Bund", "B", "111", "EUR", SecurityInfo::INSTRUMENT_1, "99.5", "13.12.2026", "99",
                  "100", "99.7", "17:30", "XETR", "Xetra", "2035");
    StockTypeInfo stock("Nestle N", "NESN", "3886335", "CHF", SecurityInfo::INSTRUMENT_0, "108",
                        "13.12.2026", "107.9", "108.1", "108.02", "17:31", "SIX", "SIX Swiss",
                        "107.5", "+0.4%", "108.6", "107.2");
    FundsInfo funds("Fonds", "F", "222", "CHF", "12.1", "12.12.2026");
    const std::vector<std::pair<const SecurityInfo*, std::string>> rows = {
        {&bond, "bond"}, {&stock, "stock"}, {&funds, "funds"}};
    for (const auto& [info, what] : rows) {
        SCOPED_TRACE(what);
        // The clone belongs to the caller, and the smart pointer frees it through the base class
        // of the list elements.
        std::unique_ptr<SrgListElem> copy(info->clone());
        // Applied to a dereferenced polymorphic pointer, typeid gives the class of the object
        // itself, so a clone reduced to its base class would fail here.
        EXPECT_EQ(typeid(*copy), typeid(*info));
        const SecurityInfo* s = dynamic_cast<const SecurityInfo*>(copy.get());
        EXPECT_EQ(s->getSecurityName(), info->getSecurityName());
        EXPECT_EQ(s->getCurrency(), info->getCurrency());
    }
    EXPECT_EQ(bond.getMaturity(), "2035");
    EXPECT_EQ(bond.getTradingPlaceName(), "Xetra");
    EXPECT_EQ(stock.getLowPrice(), "107.2");
    EXPECT_EQ(stock.getCurrency(), "CHF");
    EXPECT_EQ(stock.getSecuritySymbol(), "NESN");
    stock.setCurrency("USD");
    EXPECT_EQ(stock.getCurrency(), "USD");
    // The funds constructor takes no instrument type; the class sets INSTRUMENT_3 itself, and its
    // default constructor does the same.
    EXPECT_EQ(funds.getInstrumentType(), SecurityInfo::INSTRUMENT_3);
    EXPECT_EQ(FundsInfo().getInstrumentType(), SecurityInfo::INSTRUMENT_3);
    EXPECT_EQ(StockTypeInfo().getInstrumentType(), SecurityInfo::INSTRUMENT_0);

    SecurityInfoList list;
    list.addSecurityInfo(stock);
    list.addSecurityInfo(bond);
    // Inserting at 1 moves the bond back, which gives the order stock, funds, bond that the checks
    // below expect.
    list.insertSecurityInfoAt(funds, 1);
    // The original is emptied right after the copy. If both lists shared their elements, the reads
    // from the copy below would fail.
    SecurityInfoList copy(list);
    list.removeAllSecurityInfos();
    ASSERT_EQ(copy.size(), 3u);
    std::unique_ptr<SecurityInfo> first(copy.firstSecurityInfo());
    std::unique_ptr<SecurityInfo> middle(copy.SecurityInfoAt(1));
    std::unique_ptr<SecurityInfo> last(copy.lastSecurityInfo());
    // This check must stop the test on failure, because the next line dereferences the result of
    // the same cast.
    ASSERT_NE(as<StockTypeInfo>(first.get()), nullptr);
    EXPECT_EQ(as<StockTypeInfo>(first.get())->getOpenPrice(), "107.5");
    EXPECT_NE(as<FundsInfo>(middle.get()), nullptr);
    ASSERT_NE(as<BondInfo>(last.get()), nullptr);
    EXPECT_EQ(as<BondInfo>(last.get())->getMaturity(), "2035");
    // What the list hands out is the caller's.
    first->setSecurityName("changed");
    std::unique_ptr<SecurityInfo> again(copy.firstSecurityInfo());
    EXPECT_EQ(again->getSecurityName(), "Nestle N");
    // Replacing keeps the length: the stock at index 0 gives way to the bond and the size stays 3.
    copy.setSecurityInfoAt(bond, 0);
    EXPECT_EQ(copy.size(), 3u);
    std::unique_ptr<SecurityInfo> replaced(copy.firstSecurityInfo());
    EXPECT_NE(as<BondInfo>(replaced.get()), nullptr);
    try {
        // This list was emptied after it was copied, so asking for its first element must throw
        // instead of returning null.
        list.firstSecurityInfo();
        ADD_FAILURE() << "first of an empty list";
    } catch (const NoSuchElementException& e) {
        EXPECT_EQ(e.getMessage(), "List is empty");
    }
    try {
        // With three elements, index 4 lies beyond the position just behind the last one. The
        // insertion must throw and, as the size check afterwards shows, leave the list as it was.
        copy.insertSecurityInfoAt(bond, 4);
        ADD_FAILURE() << "inserted past the end";
    } catch (const ArrayIndexOutOfBoundsException& e) {
        EXPECT_EQ(e.getMessage(), "Sorry this index is out of bound");
    }
    EXPECT_EQ(copy.size(), 3u);
}

// The answers do not say which class they belong to, so setData takes it from the instrument type
// in the options. The same two answers therefore become different classes from row to row.
TEST_F(QuotesValues, ListFromAnswersByTheSearchedKind) {
    Quotes2Module_SecurityInfoList answers;
    answers.length(2);
    for (std::uint32_t i = 0; i < 2; ++i) {
        // The string members of the structure take over the duplicated text and free it, hence the
        // copy of a temporary string.
        answers[i].names.name1 = CORBA_string_dup(name(static_cast<int>(i)).c_str());
        answers[i].names.name2 = CORBA_string_dup("SYM");
        answers[i].names.name3 = CORBA_string_dup("12345");
    }
    struct Row {
        Type type;
        // Held by reference because type_info objects cannot be copied; those that typeid yields
        // live until the program ends.
        const std::type_info& kind;
    };
    const Row rows[] = {
        {SecurityInfo::INSTRUMENT_0, typeid(StockTypeInfo)},
        {SecurityInfo::INSTRUMENT_1, typeid(SecurityInfo)},
        {SecurityInfo::INSTRUMENT_2, typeid(SecurityInfo)},
        {SecurityInfo::INSTRUMENT_3, typeid(FundsInfo)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        QuotesSearchOptions options(row.type, QuotesSearchOptions::MODE_1, "x", "", "", 0, 0);
        SecurityInfoList list;
        // An entry from before the search. With a from index of 0 setData starts the list anew, so
        // the size below must be 2 and not 3.
        list.addSecurityInfo(SecurityInfo());
        list.setData(answers, options);
        ASSERT_EQ(list.size(), 2u);
        std::unique_ptr<SecurityInfo> first(list.firstSecurityInfo());
        EXPECT_EQ(typeid(*first), row.kind);
        EXPECT_EQ(first->getInstrumentType(), row.type);
        EXPECT_EQ(first->getSecurityName(), "Security 0");
        EXPECT_EQ(first->getSecuritySymbol(), "SYM");
        EXPECT_EQ(first->getSecurityNumber(), "12345");
        // A continued search appends.
        options.setFromIndex(2);
        // The from index is now 2, so the same two answers are added behind the present ones and
        // make four.
        list.setData(answers, options);
        EXPECT_EQ(list.size(), 4u);
    }
}

class QuotesHandlerTest : public handlertest::HandlerTest<QuotesHandler> {
protected:
    // Picks the quotes calls out of everything the gateway has recorded and decodes them. The
    // record grows throughout a test, so a test with several searches has to compare with the
    // count it took before.
    std::vector<QuotesRequest> requests() {
        std::vector<QuotesRequest> result;
        for (const Gateway::Request& r : gateway.requests())
            if (r.operation == QUOTES)
                result.push_back(quotesRequest(r));
        return result;
    }
};

// Reads the list through its index access. Each element handed out is a copy owned by the caller,
// so it is put into a smart pointer at once.
std::vector<std::string> names(const SecurityInfoList& list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.size(); ++i) {
        std::unique_ptr<SecurityInfo> info(list.SecurityInfoAt(static_cast<int>(i)));
        out.push_back(info->getSecurityName());
    }
    return out;
}

// Covers from up to but not including to, so equal bounds give an empty list, which fits a search
// without matches.
std::vector<std::string> expectedNames(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i)
        out.push_back(name(i));
    return out;
}

// The handler goes on asking until the list holds the number of matches the server reports. With
// 101 matches a second request at 100 fetches the single one left, while exactly 100 matches need
// no further request. A search without matches still sends one.
TEST_F(QuotesHandlerTest, PagesOfAHundredUntilEveryMatchIsIn) {
    struct Row {
        int matches;
        std::vector<int> firstIndexes;
        int endIndex; // the options' from index afterwards
    };
    const Row rows[] = {
        {0, {0}, 0},
        {100, {0}, 0},
        {101, {0, 100}, 100},
        {250, {0, 100, 200}, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.matches);
        gateway.answer(QUOTES, quotesServer(row.matches));
        // The gateway keeps the requests of the earlier rows, so their number is noted here and
        // cut off the front after the search.
        const std::size_t before = requests().size();
        QuotesSearchOptions options(SecurityInfo::INSTRUMENT_0, QuotesSearchOptions::MODE_1,
                                    "Nestle", "", "", 2026, 1);
        SecurityInfoList list;
        // A leftover of an earlier search. It must be gone afterwards, because a search from index
        // 0 replaces the contents of the list.
        list.addSecurityInfo(SecurityInfo("old", "", "", "", SecurityInfo::INSTRUMENT_0));
        handler->getSecurityInfoList(options, list);
        std::vector<QuotesRequest> sent = requests();
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
        // Stops the row on a mismatch, since the loop uses one index for both the sent requests
        // and the expected ones.
        ASSERT_EQ(sent.size(), row.firstIndexes.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].window.fromIndex, row.firstIndexes[i]);
            EXPECT_EQ(sent[i].window.maxCount, 100);
            // Each request carries the recall token of the answer before it.
            EXPECT_EQ(sent[i].window.recallToken, i == 0 ? 0 : 1000 + row.firstIndexes[i - 1]);
            EXPECT_STREQ(sent[i].criteria.text1.in(), "Nestle");
            EXPECT_STREQ(sent[i].criteria.text4.in(), "2026");
            EXPECT_EQ(sent[i].criteria.flag, 1);
        }
        EXPECT_EQ(names(list), expectedNames(0, row.matches));
        // The index stays at the start of the last page asked for and does not move behind the
        // last match: with 250 matches it ends at 200.
        EXPECT_EQ(options.getFromIndex(), row.endIndex);
        // The options hold the last token: a further search continues from there.
        Quotes2Module_ResultSetCriteria window;
        options.toCorbaStructure(window);
        // The fake server's token is 1000 plus the index of the page. For 250 matches the requests
        // carry 0, 1000 and 1100, and the options are left with 1200.
        EXPECT_EQ(window.recallToken, 1000 + row.firstIndexes.back());
    }
    std::vector<std::string> texts = log.texts();
    // Looks for each line somewhere in the log, whatever the order. The comparison is exact, so
    // the spacing of these texts counts, including the two blanks after the first "entering".
    for (const char* line :
         {"entering  QuotesHandler::getSecurityInfoList", "call to server: getSecurityInfoList",
          "call to server:getSecurityInfoList successful",
          "leaving QuotesHandler::getSecurityInfoList", "entering SecurityInfoList::setData"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
}

TEST_F(QuotesHandlerTest, AContinuedSearchAsksForTheAnswersAfterThoseItHas) {
    gateway.answer(QUOTES, quotesServer(250));
    QuotesSearchOptions options(SecurityInfo::INSTRUMENT_0, QuotesSearchOptions::MODE_1, "N", "",
                                "", 0, 0);
    SecurityInfoList list;
    options.setFromIndex(0);
    // The caller took the first 120 earlier and goes on from there.
    Quotes2Module_SecurityInfoList earlier;
    earlier.length(120);
    for (std::uint32_t i = 0; i < 120; ++i) {
        earlier[i].names.name1 = CORBA_string_dup(name(static_cast<int>(i)).c_str());
    }
    // The from index is still 0 at this point, so these 120 answers form the start of the list.
    // Had it been set to 120 before, they would count as an appended page.
    list.setData(earlier, options);
    options.setFromIndex(120);
    // A token set by the caller has to go out with the first request; later ones come from the
    // server's answers.
    options.setRecallToken(5);
    handler->getSecurityInfoList(options, list);
    std::vector<QuotesRequest> sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].window.fromIndex, 120);
    EXPECT_EQ(sent[0].window.recallToken, 5);
    // The first page covers 120 to 219, the second starts at 220 and brings the remaining 30.
    EXPECT_EQ(sent[1].window.fromIndex, 220);
    // Every match once, in order.
    EXPECT_EQ(names(list), expectedNames(0, 250));
    EXPECT_EQ(options.getFromIndex(), 220);
}

TEST_F(QuotesHandlerTest, APageThatBringsNothingEndsTheSearch) {
    // The server reports more matches than it hands out.
    gateway.answer(QUOTES, Gateway::result([](QEL_Codec& c) {
                       // The reply holds the answers first and the result set information after
                       // them, and the handler reads them in that order.
                       Quotes2Module_SecurityInfoList()._put(c);
                       Quotes2Module_ResultSetInfo info;
                       // The first value is the total number of matches, the second the recall
                       // token. A total of 500 with no answers would keep the handler asking
                       // forever if it went by the total alone.
                       info.value1 = 500;
                       info.value2 = 9;
                       info._put(c);
                   }));
    QuotesSearchOptions options;
    SecurityInfoList list;
    handler->getSecurityInfoList(options, list);
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(options.getFromIndex(), 0);

    // Halfway: the answers so far stay, the search ends at the empty page.
    gateway.answer(QUOTES, Gateway::resultFor([](const Gateway::Request& r, QEL_Codec& c) {
                       QuotesRequest q = quotesRequest(r);
                       Quotes2Module_SecurityInfoList list;
                       // Hands out a full page at index 0 and an empty one at any other index, so
                       // the search gets exactly one page further than before.
                       if (q.window.fromIndex == 0) {
                           list.length(100);
                           for (std::uint32_t i = 0; i < 100; ++i)
                               list[i] = securityInfo(int(i));
                       }
                       list._put(c);
                       Quotes2Module_ResultSetInfo info;
                       info.value1 = 500;
                       info.value2 = 9;
                       info._put(c);
                   }));
    handler->getSecurityInfoList(options, list);
    // One request from the first search and two from this one: the full page at 0 and the empty
    // page at 100.
    EXPECT_EQ(requests().size(), 3u);
    EXPECT_EQ(names(list), expectedNames(0, 100));
    // The index had already moved to 100 for the request that brought nothing, and it stays there.
    EXPECT_EQ(options.getFromIndex(), 100);
}

// Scripts a user exception reply with the repository id of E and its three fields. The code is
// captured by value because the function that writes the body runs later, when the gateway
// answers, after this call has returned.
template <class E> Gateway::Answer serverError(std::int32_t code) {
    return Gateway::userException(E::_static_rep_id(), [code](QEL_Codec& c) {
        E e;
        e.errorCode = code;
        e.errorText = CORBA_string_dup("Kurse nicht verfügbar");
        e.errorDetail = CORBA_string_dup("quotes down");
        e._put(c);
    });
}

// Checks how each kind of failure is turned into a SaragonException. The service's own exception
// keeps the server's code, text and detail, while the others get a code from 79996 up and the
// handler's source position as internal message.
TEST_F(QuotesHandlerTest, FailuresByTheDefaultCatchList) {
    const std::string position = "File: srgapis/handlers/QuotesHandler.cpp line: ";
    struct Row {
        const char* what;
        Gateway::Answer answer;
        int code;
        // Null stands for the text the ORB builds for the same communication failure, which the
        // check below computes instead of repeating it here.
        const char* message;
        std::uint32_t minor;
        std::string id;
    };
    const Row rows[] = {
        {"service exception", serverError<Quotes2Module_Quotes2ServiceException>(77500), 77500,
         "Kurse nicht verfügbar", 0xFFFFFFFEu,
         Quotes2Module_Quotes2ServiceException::_static_rep_id()},
        // The quotes stub knows only its own exception.
        {"technical exception", serverError<Global_TechnicalException>(12), 79998,
         "Unknown qel exception caught", 0xFFFFFFFFu, "IDL:omg.org/CORBA/UnknownUserException:1.0"},
        {"refused session", Gateway::systemException("IDL:omg.org/CORBA/NO_PERMISSION:1.0", 8, 1),
         79996, "Timeout! Login again first!", 0xFFFFFFFFu, ""},
        {"communication failure",
         Gateway::systemException("IDL:omg.org/CORBA/COMM_FAILURE:1.0", 2, 1), 79999, nullptr, 2,
         "IDL:omg.org/CORBA/COMM_FAILURE:1.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gateway.answer(QUOTES, row.answer);
        QuotesSearchOptions options;
        SecurityInfoList list;
        SaragonException e = saragonFailure([&] { handler->getSecurityInfoList(options, list); });
        EXPECT_EQ(e.getErrorCode(), row.code);
        EXPECT_EQ(e.getMessage(),
                  row.message ? row.message : CORBA_COMM_FAILURE(2, 1).text());
        EXPECT_EQ(e.getMinor(), row.minor);
        // The code separates the two origins: 77500 was sent by the server and brings its detail
        // text, whereas the higher codes are assigned on the client side and bring the position.
        if (row.code >= 79996)
            EXPECT_EQ(e.getInternalMessage().rfind(position, 0), 0u) << e.getInternalMessage();
        else
            EXPECT_EQ(e.getInternalMessage(), "quotes down");
        EXPECT_EQ(e.getID().find(row.id), 0u) << e.getID();
    }

    gateway.answer(QUOTES, quotesServer(250));
    QuotesSearchOptions options;
    SecurityInfoList list;
    // A normal search after the failures shows that the handler still works, and it fills the list
    // whose contents the refused searches below must not touch.
    handler->getSecurityInfoList(options, list);
    const std::size_t before = requests().size();

    // Options the server cannot be asked with: nothing is sent, the error passes unchanged.
    QuotesSearchOptions bad(static_cast<Type>(4), QuotesSearchOptions::MODE_1, "", "", "", 0, 0);
    SaragonException e = saragonFailure([&] { handler->getSecurityInfoList(bad, list); });
    EXPECT_EQ(e.getErrorCode(), 77000);
    // The position still names the source of the conversion and not the handler, so the handler
    // has not wrapped the error in one of its own.
    EXPECT_EQ(e.getInternalMessage().rfind("File: srgapis/handlers/QuotesTypes.cpp", 0), 0u);
    QuotesSearchOptions badMode(SecurityInfo::INSTRUMENT_0, static_cast<Mode>(2), "", "", "", 0, 0);
    EXPECT_EQ(saragonFailure([&] { handler->getSecurityInfoList(badMode, list); }).getErrorCode(),
              77001);
    EXPECT_EQ(requests().size(), before);
    // Both refused searches start at index 0, which would replace the list, but they fail before
    // any answers are put into it.
    EXPECT_EQ(list.size(), 250u);
}

// The pages at 0 and 100 arrive in full and the third reply cannot be read. The test fixes what
// the caller is left with: 200 answers, and options that point at the page that failed.
TEST_F(QuotesHandlerTest, AFailingLaterPageLeavesTheEarlierOnes) {
    QuotesSearchOptions options;
    SecurityInfoList list;
    // Counted inside the gateway's answer function and read by the test, hence atomic. It is
    // captured by reference and so has to outlive the search.
    std::atomic<int> calls{0};
    gateway.answer(QUOTES, Gateway::resultFor([&calls](const Gateway::Request& r, QEL_Codec& c) {
                       QuotesRequest q = quotesRequest(r);
                       ++calls;
                       Quotes2Module_SecurityInfoList list;
                       const bool last = q.window.fromIndex >= 200;
                       list.length(last ? 0 : 100);
                       for (std::uint32_t i = 0; !last && i < 100; ++i)
                           list[i] = securityInfo(q.window.fromIndex + int(i));
                       list._put(c);
                       Quotes2Module_ResultSetInfo info;
                       // The third page is malformed: a count beyond the bytes sent.
                       info.value1 = 1000;
                       info.value2 = 40 + q.window.fromIndex;
                       // The third reply ends after its empty list. Reading the result set
                       // information then runs out of bytes, and the search ends with code 79999.
                       if (!last)
                           info._put(c);
                   }));
    SaragonException e = saragonFailure([&] { handler->getSecurityInfoList(options, list); });
    EXPECT_EQ(e.getErrorCode(), 79999);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(names(list), expectedNames(0, 200));
    EXPECT_EQ(options.getFromIndex(), 200);
    Quotes2Module_ResultSetCriteria window;
    options.toCorbaStructure(window);
    // The second page gave 40 + 100 = 140 and the failed one changed nothing. The same options
    // would therefore ask again for index 200 with the token that belongs to it.
    EXPECT_EQ(window.recallToken, 140);
}

} // namespace
