// The API layer's base: log, exceptions and their classes, owning lists and the mapper.

#include "ApiTestSupport.h"

#include "AccountValues.h"
#include "ApiLogger.h"
#include "ApiMapper.h"
#include "CORBA_String.h"
#include "SrgException.h"
#include "saragon.h"

#include <cstring>
#include <ctime>
#include <regex>

using srgtest::ApiLogFolder;
using srgtest::ApiTest;

namespace {

// ctime_r ends its text with a line feed, which the last substr drops so the stamp can sit in the
// middle of a log line. The 64 bytes leave ample room for the 26 that ctime_r needs, terminator
// included.
std::string ctimeStamp(std::time_t t) {
    char buffer[64];
    std::string s = ctime_r(&t, buffer);
    return s.substr(0, s.size() - 1);
}

} // namespace

// ---- log ----

TEST(ApiLog, LineFormatIsLineFeedCtimeLevelWordBlankText) {
    ApiLogFolder log("2");
    // The two clock readings enclose the write, so the second that the logger stamped must lie
    // between them even if the clock ticks during the call.
    std::time_t before = std::time(nullptr);
    ApiLogger::Instance()->writeToLog(2, "x", -5);
    std::time_t after = std::time(nullptr);
    std::string text = log.text();
    // Golden form: "\n" + ctime without its line feed + " TRACE:" + " " + text, stamped with a
    // second of the write.
    bool stamped = false;
    for (std::time_t t = before; t <= after; ++t)
        stamped = stamped || text == "\n" + ctimeStamp(t) + " TRACE: x: -5";
    EXPECT_TRUE(stamped) << text;
    // A second look at the shape alone, independent of the clock. The day of the month may start
    // with a blank because ctime pads it to two places.
    EXPECT_TRUE(std::regex_match(
        text, std::regex("\n[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-3][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} "
                         "[0-9]{4} TRACE: x: -5")))
        << text;
}

// The level is tested as a set of bits: an entry is written when level and mask share one. Level 3
// is 1 + 2, so it appears under the masks 1, 2, 6 and 7 but not under 4, and it carries no level
// word.
TEST(ApiLog, MaskChoosesEntriesByLevelBits) {
    struct Row {
        const char* mask;
        const char* expected; // level words written for the levels 1, 2, 3, 4 in order
    };
    // The mask is read as a leading number: "4junk" acts as 4, while "abc" has no digits and acts
    // as 0, which lets nothing through.
    const Row rows[] = {
        {"1", "WARNING:|three"},
        {"2", "TRACE:|three"},
        {"4", "ERROR:"},
        {"6", "TRACE:|three|ERROR:"},
        {"7", "WARNING:|TRACE:|three|ERROR:"},
        {"0", ""},
        {"abc", ""},
        {"4junk", "ERROR:"},
    };
    for (const Row& row : rows) {
        ApiLogFolder log(row.mask);
        ApiLogger* logger = ApiLogger::Instance();
        logger->writeToLog(1, "one");
        logger->writeToLog(2, "two");
        logger->writeToLog(3, "three");
        logger->writeToLog(4, "four");
        std::string got;
        for (const std::string& e : log.entries()) {
            // Dropping the 24 characters of the ctime stamp leaves, for example, " TRACE: two".
            // The colon is at index 6, and six characters taken from index 1 give "TRACE:", colon
            // included. Level 3 has no colon to look for and is therefore recognised by its whole
            // text first.
            std::string rest = e.substr(24);
            std::string word = rest == " three" ? "three" : rest.substr(1, rest.find(':'));
            got += (got.empty() ? "" : "|") + word;
        }
        EXPECT_EQ(got, row.expected) << "SRGLOGLEVEL=" << row.mask;
    }
}

// The file comes into being with the first write call, not with the folder, and it does so even
// when the mask then suppresses the entry.
TEST(ApiLog, UnsetMaskCreatesTheFileButWritesNothing) {
    ApiLogFolder log(nullptr);
    EXPECT_FALSE(srgtest::exists(log.path()));
    ApiLogger::Instance()->writeToLog(4, "four");
    EXPECT_TRUE(srgtest::exists(log.path()));
    EXPECT_EQ(log.text(), "");
}

TEST(ApiLog, DumpLines) {
    struct Row {
        std::vector<unsigned char> bytes;
        std::vector<std::string> lines;
    };
    // A dump line covers up to eight bytes: first as text, then after a gap of five blanks as two
    // upper-case hex digits and a blank each. The gap is constant, so the hex part of a short line
    // starts further left. Bytes outside blank to '~' show as a dot, 0x7F and 0x80 among them. The
    // nine-byte row spills its last byte into a second line, and no bytes give no line at all.
    const Row rows[] = {
        {{0x41, 0x0A, 0xFF}, {"[Dump: ]A..     41 0A FF "}},
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0x7F},
         {"[Dump: ]abcdefg.     61 62 63 64 65 66 67 7F "}},
        {{' ', '~', 0x1F, 0x80, 'h', 'i', 'j', 'k', 'I'},
         {"[Dump: ] ~..hijk     20 7E 1F 80 68 69 6A 6B ", "[Dump: ]I     49 "}},
        {{}, {}},
    };
    for (const Row& row : rows) {
        ApiLogFolder log("4");
        ApiLogger::Instance()->writeDump(4, row.bytes.data(), static_cast<int>(row.bytes.size()));
        EXPECT_EQ(log.texts(), row.lines);
    }
}

TEST(ApiLog, SecretValuesAreMaskedWhateverTheLevel) {
    // Mask 7 has the bits of both levels used here, so a secret absent from the text was masked
    // and not merely filtered out with its entry.
    ApiLogFolder log("7");
    ApiLogger::Instance()->writeToLog(
        4, "answer: qelwebuserid=u1&qelwebpasswd=Geheim1&onetime-pw=471147&qelweblang=DE&");
    ApiLogger::Instance()->writeToLog(2, "sessionId=ABCSESSION42;path=/");
    // The exception is built just for the entries its constructor writes; its internal message has
    // to pass through the same masking as a direct write.
    SaragonException e(70009, RWCString("Login failed for unknown reasons!"),
                       RWCString("Authentication-Info=tokenXYZ"));
    std::string text = log.text();
    for (const char* secret : {"Geheim1", "471147", "ABCSESSION42", "tokenXYZ"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    // The value is replaced up to the '&' that ends it, so the neighbouring fields and the
    // separators survive and the line stays readable.
    EXPECT_NE(text.find("qelwebuserid=u1&qelwebpasswd=***&onetime-pw=***&qelweblang=DE&"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("path=/"), std::string::npos);
}

// ---- exceptions ----

TEST(SaragonExceptionClass, Table) {
    struct Row {
        int code;
        int minor;
        const char* id;
        int expected;
    };
    // For code 79999 the id and the minor code decide together: minor 10 under CORBA_INITIALIZE
    // gives 2, while 9 gives 3. The id may be embedded in a longer one, and lower case is accepted
    // too. For 73005 and 12 a negative minor gives 4, whereas 73005 with minor 7 gives 5. Code
    // 79998 yields 0 in spite of its minor of -1, so the code has to be looked at before the
    // minor.
    const Row rows[] = {
        {79997, 1, "", 5},
        {79998, -1, "", 0},
        {79999, 1, "IDL:CORBA_COMM_FAILURE:1.0", 2},
        {79999, 12, "CORBA_COMM_FAILURE", 2},
        {79999, 15, "CORBA_COMM_FAILURE", 2},
        {79999, 13, "corba_comm_failure", 1},
        {79999, 14, "CORBA_COMM_FAILURE", 1},
        {79999, 5, "CORBA_COMM_FAILURE", 3},
        // The standard id joins module and name by a slash and so matches none of the four.
        {79999, 1, "IDL:omg.org/CORBA/COMM_FAILURE:1.0", 3},
        {79999, 8, "CORBA_NO_PERMISSION", 2},
        {79999, 9, "CORBA_NO_PERMISSION", 3},
        {79999, 253, "CORBA_INTERNAL", 2},
        {79999, 257, "CORBA_INTERNAL", 3},
        {79999, 4041, "CORBA_INTERNAL", 2},
        {79999, 278, "CORBA_INTERNAL", 1},
        {79999, 4010, "CORBA_INTERNAL", 1},
        {79999, 10, "CORBA_INITIALIZE", 2},
        {79999, 9, "CORBA_INITIALIZE", 3},
        {79999, -1, "", 3},
        {73005, -1, "", 4},
        {12, -2, "IDL:Srg/Refused:1.0", 4},
        {12, -3, "", 4},
        {73005, 7, "", 5},
        {70000, 0, "", 5},
    };
    ApiLogFolder log(nullptr);
    for (const Row& row : rows) {
        // The cast turns the table's -1 into 0xFFFFFFFF, the value a default-built exception also
        // holds as its minor code.
        SaragonException e(row.code, RWCString("c"), RWCString("i"),
                           static_cast<std::uint32_t>(row.minor), RWCString(row.id));
        EXPECT_EQ(e.getErrorClass(), row.expected) << row.code << " " << row.minor << " " << row.id;
    }
}

TEST(SaragonExceptionFatal, Bounds) {
    ApiLogFolder log(nullptr);
    struct Row {
        int code;
        SrgBoolean fatal;
    };
    // Both ends of the range 70000 to 79999 count as fatal; the rows beside them, 69999 and 80000,
    // fix the limits exactly.
    for (Row row :
         {Row{70000, 1}, Row{79999, 1}, Row{69999, 0}, Row{80000, 0}, Row{12, 0}, Row{-1, 0}}) {
        SaragonException e(row.code, RWCString(""), RWCString(""));
        EXPECT_EQ(e.isFatal(), row.fatal) << row.code;
    }
}

// The completion of a system exception as the caller reads it; a value the ORB does not know
// is read as maybe, never as safe to repeat.
TEST(SaragonExceptionCompletion, FromTheSystemExceptionsValue) {
    ApiLogFolder log(nullptr);
    struct Row {
        std::uint32_t completed;
        SaragonException::Completion expected;
        const char* text;
    } rows[] = {
        {0, SaragonException::COMPLETED, "completed"},
        {1, SaragonException::NOT_COMPLETED, "not completed"},
        {2, SaragonException::MAYBE_COMPLETED, "maybe completed"},
        {7, SaragonException::MAYBE_COMPLETED, "maybe completed"},
    };
    for (const Row& row : rows) {
        // A new exception starts as NOT_COMPLETED, so the rows 0, 2 and 7 are the ones that show
        // setCompletion taking effect. The copy made further down must carry the value along.
        SaragonException e(79999, RWCString("c"), RWCString("i"));
        EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED);
        e.setCompletion(SaragonException::completionOf(row.completed));
        EXPECT_EQ(e.getCompletion(), row.expected) << row.completed;
        EXPECT_STREQ(e.getCompletionText(), row.text) << row.completed;
        SaragonException copy = e;
        EXPECT_EQ(copy.getCompletion(), row.expected);
    }
}

TEST_F(ApiTest, ExceptionLogsSixEntriesOnConstructionAndNoneOnCopy) {
    // SRG_POS supplies the source position as the internal message. Its line number moves with
    // edits to this test, which is why the pattern below accepts any digits there.
    SaragonException e(73005, RWCString("Illegal date!"), SRG_POS, 17, RWCString("IDL:x:1.0"));
    std::vector<std::string> texts = log.texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "Exception created: ");
    EXPECT_EQ(texts[1], "[code]: 73005");
    EXPECT_TRUE(std::regex_match(
        texts[2],
        std::regex(R"(\[internal msg\]: File: srgapis/tests/ApiBaseTest\.cpp line: \d+)")))
        << texts[2];
    EXPECT_EQ(texts[3], "[customer msg]: Illegal date!");
    EXPECT_EQ(texts[4], "[CORBA id]: IDL:x:1.0");
    EXPECT_EQ(texts[5], "[minor Code]: 17");
    for (const std::string& entry : log.entries())
        EXPECT_NE(entry.find(" ERROR: "), std::string::npos);

    log.clear();
    SaragonException copy(e);
    SaragonException assigned;
    // The default constructor above writes entries of its own. They are removed here so that the
    // empty text expected below speaks for the assignment.
    log.clear();
    assigned = e;
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(copy.getErrorCode(), 73005);
    EXPECT_EQ(assigned.getMinor(), 17u);
    EXPECT_EQ(assigned.getInternalMessage(), e.getInternalMessage());
}

TEST_F(ApiTest, DefaultExceptionAndTheMessageKeyForm) {
    SaragonException e;
    EXPECT_EQ(e.getErrorCode(), -1);
    EXPECT_EQ(e.getMinor(), 0xFFFFFFFFu);
    EXPECT_EQ(e.getErrorClass(), SaragonException::USEREXCEPTION);
    // The minor code is held unsigned but logged as signed, so 0xFFFFFFFF reads as -1.
    EXPECT_EQ(log.texts().back(), "[minor Code]: -1");

    log.clear();
    // This two-string form takes the text first and the key second, and sets the code to 70000
    // itself. The key is available through its getter but stays out of the log.
    SaragonException keyed(RWCString("Text"), RWCString("key.1"));
    EXPECT_EQ(keyed.getErrorCode(), 70000);
    EXPECT_EQ(keyed.getMessageKey(), "key.1");
    EXPECT_EQ(keyed.getMessage(), "Text");
    EXPECT_EQ(log.text().find("key.1"), std::string::npos);
}

TEST_F(ApiTest, ServerStringsAreCutTo255AndAnyExceptionIsCaughtAsSrgException) {
    CORBA_String_mgr_1_0 customer(CORBA_string_dup(std::string(300, 'c').c_str()));
    CORBA_String_mgr_1_0 internal;
    try {
        // The customer text arrives with 300 characters and is cut to 255 on construction.
        // Catching by reference to the base keeps the thrown object whole, so getMessage still
        // answers for the derived type.
        throw SaragonException(12, customer, internal, 0xFFFFFFFEu, RWCString("IDL:S/E:1.0"));
    } catch (const SrgException& e) {
        EXPECT_EQ(e.getMessage(), std::string(255, 'c'));
    }
    try {
        throw NoSuchElementException("List is empty");
    } catch (const SrgException& e) {
        EXPECT_EQ(e.getMessage(), "List is empty");
    }
}

// ---- lists ----

namespace {

// The accounts built here share one account number and differ in the holder alone. Tests that
// search by equality depend on that.
Account account(const char* holder) {
    Account a;
    AccountNumber number;
    number.setData("700", "1234567", "01", "", '5', "700-1234567-01");
    a.setAccountNr(number);
    a.setAccountHolder(holder);
    return a;
}

// Reads the list through its public index access and in index order, so one comparison covers
// size, order and content together.
std::vector<std::string> holders(const AccountList& list) {
    std::vector<std::string> result;
    for (unsigned i = 0; i < list.size(); ++i)
        result.push_back(list.accountAt(static_cast<int>(i)).getAccountHolder());
    return result;
}

// Folds type and message into one comparable string: the message if E or a class derived from it
// was thrown, "other exception" for a different type, "nothing" if f returned. E must be named by
// the caller and needs a getMessage; F is deduced.
template <class E, class F> std::string thrown(F f) {
    try {
        f();
    } catch (const E& e) {
        return e.getMessage();
    } catch (...) {
        return "other exception";
    }
    return "nothing";
}

} // namespace

TEST_F(ApiTest, ListIndexesAndEmptyList) {
    // An empty list has its own message, even for index 0. The exception type depends on the call:
    // access by index raises the index exception, first and last raise NoSuchElementException.
    AccountList list;
    EXPECT_EQ(thrown<ArrayIndexOutOfBoundsException>([&] { list.removeAccountAt(0); }),
              "List is empty");
    EXPECT_EQ(thrown<NoSuchElementException>([&] { list.firstAccount(); }), "List is empty");
    EXPECT_EQ(thrown<NoSuchElementException>([&] { list.lastAccount(); }), "List is empty");
    EXPECT_EQ(thrown<ArrayIndexOutOfBoundsException>([&] { list.setAccountAt(account("x"), 0); }),
              "List is empty");

    list.addAccount(account("a"));
    list.insertAccountAt(account("c"), 1); // size(): appends
    // Inserting at an occupied index pushes the later elements back: "a", "c" becomes "a", "b",
    // "c".
    list.insertAccountAt(account("b"), 1);
    EXPECT_EQ(holders(list), (std::vector<std::string>{"a", "b", "c"}));
    const char* const OUT = "Sorry this index is out of bound";
    // With three elements an insert accepts 0 to 3, since 3 appends, so 4 is the first index
    // refused. Reading and removing stop one earlier, at 2.
    EXPECT_EQ(
        thrown<ArrayIndexOutOfBoundsException>([&] { list.insertAccountAt(account("d"), 4); }),
        OUT);
    EXPECT_EQ(
        thrown<ArrayIndexOutOfBoundsException>([&] { list.insertAccountAt(account("d"), -1); }),
        OUT);
    EXPECT_EQ(thrown<ArrayIndexOutOfBoundsException>([&] { list.accountAt(3); }), OUT);
    EXPECT_EQ(thrown<ArrayIndexOutOfBoundsException>([&] { list.accountAt(-1); }), OUT);
    EXPECT_EQ(thrown<ArrayIndexOutOfBoundsException>([&] { list.removeAccountAt(3); }), OUT);
    // The subscript operator reports a bad index with RWBoundsErr, not with the list's own
    // exception, so callers who use it must catch a different type.
    EXPECT_THROW(list[3], RWBoundsErr);
    EXPECT_EQ(list.firstAccount().getAccountHolder(), "a");
    EXPECT_EQ(list.lastAccount().getAccountHolder(), "c");
    list.setAccountAt(account("B"), 1);
    list.setAccountAt(account("C"), 2);
    EXPECT_EQ(holders(list), (std::vector<std::string>{"a", "B", "C"}));
    list.removeAccountAt(0);
    EXPECT_EQ(holders(list), (std::vector<std::string>{"B", "C"}));
    // An index set-at refuses leaves both elements in place.
    EXPECT_EQ(thrown<ArrayIndexOutOfBoundsException>([&] { list.setAccountAt(account("x"), 5); }),
              OUT);
    EXPECT_EQ(holders(list), (std::vector<std::string>{"B", "C"}));
}

TEST_F(ApiTest, CopiedListHoldsIndependentCopies) {
    AccountList source;
    for (const char* h : {"a", "b", "c"})
        source.addAccount(account(h));
    AccountList copy(source);
    // getInfoAt hands out the list's own element as a base pointer, so a change through it alters
    // the list. The downcast is valid because this list was filled with Account objects.
    static_cast<Account*>(copy.getInfoAt(1))->setAccountHolder("changed");
    EXPECT_EQ(holders(source), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(holders(copy), (std::vector<std::string>{"a", "changed", "c"}));
    AccountList assigned;
    // The old element shows that assignment replaces the content and does not append to it.
    assigned.addAccount(account("old"));
    assigned = copy;
    // Emptying the source after the assignment would leave dangling or missing elements in the
    // target if the two shared them.
    copy.removeAllAccounts();
    EXPECT_EQ(holders(assigned), (std::vector<std::string>{"a", "changed", "c"}));
    // find and remove answer through the element's equality.
    Account key = account("changed");
    // The number is the same in all elements, so equality must take the holder into account;
    // otherwise the search would stop at index 0.
    EXPECT_EQ(assigned.find(&key), assigned.getInfoAt(1));
    // remove takes the element out of the list and passes ownership to the caller, hence the
    // unique_ptr that deletes it at the end of the test.
    std::unique_ptr<SrgListElem> removed(assigned.remove(&key));
    EXPECT_NE(removed, nullptr);
    EXPECT_EQ(holders(assigned), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(assigned.find(&key), nullptr);
}

TEST_F(ApiTest, ClearingAnEmptyListWritesOnlyItsTwoTraceEntries) {
    AccountList list;
    // Discards whatever setting up the list has logged, so the comparison covers the clearing call
    // alone.
    log.clear();
    list.removeAllAccounts();
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"entering SrgList::clearList",
                                                     "leaving SrgList::clearList"}));
}

// ---- mapper ----

TEST_F(ApiTest, MapperServerTextsAreCutTo255) {
    // The old content shows that a null server string overwrites the target with an empty text and
    // does not leave it as it was.
    RWCString text = "old";
    CORBA_String_mgr_1_0 null;
    ApiMapper::map(null, text);
    EXPECT_EQ(text, "");
    CORBA_String_mgr_1_0 longText(CORBA_string_dup(std::string(300, 'x').c_str()));
    ApiMapper::map(longText, text);
    EXPECT_EQ(text, std::string(255, 'x'));
    log.clear();
    ApiMapper::map(CORBA_String_mgr_1_0(CORBA_string_dup("abc")), text);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"entering ApiMapper::map(CORBA_String_mgr -> RWCString)",
                                        "leaving ApiMapper::map"}));
}

TEST_F(ApiTest, MapperFixedFields) {
    struct Field {
        char bytes[12];
    };
    struct Row {
        const char* text;
        std::size_t size; // the field's size
        int limit;
        const char* expected; // the field's bytes after the call, '#' untouched
        bool raises;
    };
    // The room is the smaller of size and limit. A text that fills it exactly gets no terminator,
    // as with "12345" in 5; a shorter one gets a single zero byte and the rest of the field stays
    // untouched. A text that is too long raises before the first byte is written, so its row
    // expects twelve '#'.
    const Row rows[] = {
        {"12345", 5, 5, "12345#######", false},
        {"123456", 5, 5, "############", true},
        {"8", 7, 6, "8\0##########", false},
        {"", 4, 4, "\0###########", false},
        {"CHF", 4, 4, "CHF\0########", false},
        // A limit beyond the field's size never writes past it.
        {"12345", 4, 10, "############", true},
        {"1234", 4, 10, "1234########", false},
    };
    for (const Row& row : rows) {
        Field f;
        std::memset(f.bytes, '#', sizeof f.bytes);
        bool raised = false;
        log.clear();
        try {
            ApiMapper::mapField(row.text, f.bytes, row.size, row.limit);
        } catch (const ArrayIndexOutOfBoundsException& e) {
            raised = true;
            EXPECT_EQ(e.getMessage(), "RWCString doesn't fit into char - Array");
            // The leaving entry is absent because the exception ends the call before it is
            // written.
            EXPECT_EQ(log.texts(),
                      (std::vector<std::string>{"entering ApiMapper::map(RWCString -> char[])"}));
        }
        EXPECT_EQ(raised, row.raises) << row.text;
        // Both strings are built with an explicit length of 12, since a comparison that ended at
        // the first zero byte would miss the untouched bytes behind it.
        EXPECT_EQ(std::string(f.bytes, 12), std::string(row.expected, 12)) << row.text;
    }
    // The template form takes the size from the field itself.
    char code[4];
    // The array is 4 long, so five characters are refused although the limit of 99 would allow
    // them.
    EXPECT_THROW(ApiMapper::map(RWCString("ABCDE"), code, 99), ArrayIndexOutOfBoundsException);
}

TEST_F(ApiTest, MapperSmallMaps) {
    for (int v = 0; v <= 9; ++v)
        EXPECT_EQ(ApiMapper::int2char(v), '0' + v);
    // A value without a single decimal digit yields the character 255 and no exception, so callers
    // have to check for it.
    for (int v : {10, -1, 255})
        EXPECT_EQ(ApiMapper::int2char(v), static_cast<char>(255)) << v;

    struct LanguageRow {
        std::uint32_t code;
        Language expected;
    };
    for (LanguageRow row : {LanguageRow{0, DE}, LanguageRow{1, FR}, LanguageRow{2, IT},
                            LanguageRow{3, EN}, LanguageRow{4, FIFTH_LANGUAGE}}) {
        SessionService_Language server;
        server.code = row.code;
        Language language = FIFTH_LANGUAGE; // unchanged for an unknown code
        ApiMapper::map(server, language);
        EXPECT_EQ(language, row.expected) << row.code;
    }

    Customer::ClientType type = Customer::NORMAL_CLIENT;
    // Each value differs from the one before, so a call that left the type alone would be noticed
    // at the second value at the latest.
    for (std::uint32_t v : {2u, 1u, 0u}) {
        ApiMapper::map(v, type);
        EXPECT_EQ(static_cast<std::uint32_t>(type), v);
    }
    try {
        // Unlike an unknown language code, which leaves the target alone, an unknown client type
        // raises. ADD_FAILURE is reached if the call returns normally.
        ApiMapper::map(std::uint32_t(3), type);
        ADD_FAILURE();
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 72000);
        EXPECT_EQ(e.getMessage(), "Illegal Customer::ClientType encountered.");
    }

    // The start value 5 is not a possible result, so it reveals that 2 is ignored. A true flag
    // becomes -1, not 1, which matters to code that compares it with 1.
    int flag = 5;
    ApiMapper::map(2, flag);
    EXPECT_EQ(flag, 5);
    ApiMapper::map(1, flag);
    EXPECT_EQ(flag, -1);
    ApiMapper::map(0, flag);
    EXPECT_EQ(flag, 0);

    // Five different texts make a mix-up between the fields visible.
    MailMessage message("s", "r", "m", "a@b", "044");
    SessionService_MailMessage server;
    ApiMapper::map(message, server);
    EXPECT_STREQ(server.subject.in(), "s");
    EXPECT_STREQ(server.receiver.in(), "r");
    EXPECT_STREQ(server.message.in(), "m");
    EXPECT_STREQ(server.mailAddress.in(), "a@b");
    EXPECT_STREQ(server.phone.in(), "044");
}

TEST_F(ApiTest, MapperClientInfoStopsAtABadClientTypeAfterAddressCountsAndLanguage) {
    SessionService_ClientInfo server;
    server.formOfAddress = CORBA_string_dup("Herr");
    server.name = CORBA_string_dup("Muster");
    server.address = CORBA_string_dup("Bahnhofstrasse 1");
    server.language.code = 3;
    server.nrOfAccounts = 4;
    // The server's count is signed and the client's unsigned, so -1 is not rejected but wraps to
    // 4294967295, which is 2 to the power of 32 minus 1.
    server.nrOfCustodyAccounts = -1;
    server.nrOfContracts = 2;
    server.nrOfAssets = 1;
    // The date is filled in the order day, month, year and the time as hour, minute, second; the
    // checks on year, hour and second depend on it.
    server.loginTime.date = {14, 12, 2026};
    server.loginTime.time = {9, 30, 5};

    ClientInfo info;
    ApiMapper::map(server, info);
    EXPECT_EQ(info.getAddress().getName(), "Muster");
    EXPECT_EQ(info.getAddress().getFormOfAddress(), "Herr");
    EXPECT_EQ(info.getAddress().getAddress(), "Bahnhofstrasse 1");
    EXPECT_EQ(info.getLanguage(), EN);
    EXPECT_EQ(info.getNrOfAccounts(), 4u);
    EXPECT_EQ(info.getNrOfCustodyAccounts(), 4294967295u);
    EXPECT_EQ(info.getNrOfCustomers(), 1u);
    EXPECT_EQ(info.getLoginTime().getYear(), 2026u);
    EXPECT_EQ(info.getLoginTime().getHour(), 9u);
    EXPECT_EQ(info.getLoginTime().getSecond(), 5u);

    // A fresh target shows how far the mapping gets: name, counts and language are already stored
    // when client type 3 raises. After the exception the caller holds a partly filled object, and
    // moving the client type step forward would change what it contains.
    ClientInfo bad;
    server.clientType = 3;
    server.nrOfAccounts = 9;
    EXPECT_THROW(ApiMapper::map(server, bad), SaragonException);
    EXPECT_EQ(bad.getAddress().getName(), "Muster");
    EXPECT_EQ(bad.getNrOfAccounts(), 9u);
    EXPECT_EQ(bad.getLanguage(), EN);
}
