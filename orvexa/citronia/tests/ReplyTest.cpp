// The reply block reader, the message cleaning, the tokenizer and the request pieces, on the
// vectors the postal server's dialogue gives.
#include "CParser.h"
#include "CitroniaReply.h"

#include <gtest/gtest.h>

using namespace CitroniaReply;

// Positions count from 1, and 0 means not found. In "a;b;c" the separators are at 2 and 4. After
// each hit Current stands one behind the separator (3, then 5) and Start on the separator itself.
// A miss leaves both as they were.
TEST(CParserTest, FindsEachSeparatorAndKeepsThePositionsOnAMiss) {
    CParser p;
    p.setData(QStringLiteral("a;b;c"));
    p.Clear();
    EXPECT_EQ(p.NextToken(QStringLiteral(";")), 2);
    EXPECT_EQ(p.Current(), 3);
    // Without an argument the search goes on with the separator given last.
    EXPECT_EQ(p.NextToken(), 4);
    EXPECT_EQ(p.Start(), 4);
    EXPECT_EQ(p.NextToken(), 0);
    EXPECT_EQ(p.Current(), 5);
    EXPECT_EQ(p.Start(), 4);
    // Current is 5 and the text has 5 characters, so the last one is still to be read. The end is
    // reached only when Current is greater than the length.
    EXPECT_FALSE(p.EOD());
    p.setData(QStringLiteral("abc;"));
    p.Clear();
    EXPECT_EQ(p.NextToken(), 4);
    EXPECT_TRUE(p.EOD()); // Current 5 beyond the 4 characters
    p.Clear();
    EXPECT_EQ(p.NextToken(QStringLiteral("B")), 0); // case-sensitive
    // The separator of a search that found nothing is remembered too.
    EXPECT_EQ(p.Separator(), QStringLiteral("B"));
}

// The markup decides on the line breaks: "<br>" becomes one CR LF and "<P>" two, in either case of
// letters, while line breaks in the raw text vanish. Other tags are dropped and their content
// kept.
TEST(CitroniaReplyTest, CleaningTheLoginMessage) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Of the entities shown, just number 8482 is replaced, also with a leading zero. "&amp;" and
    // number 8483 stay as written. Blanks around a break and at the ends go, so "  a  <P>b" gives
    // "a", two breaks and "b".
    const Case cases[] = {
        {"first line<br>second line&#8482;", "first line\r\nsecond line(TM)"},
        {"  a  <P>b", "a\r\n\r\nb"},
        {"x<b>bold</b>y", "xboldy"},
        {"A &amp; B", "A &amp; B"},
        {"line\r\n one<BR>two\n", "line one\r\ntwo"},
        {"R&#8482<br>x", "R&#8482\r\nx"}, // "<" ends the entity as written
        {"tail &#8482", "tail &#8482"},   // still open at the end
        {"&#08482;", "(TM)"},
        {"&#8483;", "&#8483;"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanMessage(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The reader looks for a line that is exactly BEGIN_TRANSMISSION and then expects known BEGIN and
// END pairs, each line ended by a line feed. A missing END_TRANSMISSION is accepted, but any line
// it does not know makes the whole reply a format error.
TEST(CitroniaReplyTest, LoginReplies) {
    struct Case {
        const char* name;
        const char* reply;
        // False when no opening line was found. That is kept apart from formatError, which means
        // that a block began but could not be read.
        bool block;
        bool formatError;
        const char* session;
        const char* errorNumber; // nullptr: none
        const char* errorMessage;
        const char* message;
    };
    // With CR LF the opening line reads "BEGIN_TRANSMISSION" plus a CR and so does not match,
    // which gives no block instead of a format error. The lines of a longer value are joined
    // without a separator: "Hello<br>you" and "there" become "Hello", a break and "youthere".
    const Case cases[] = {
        {"session",
         "BEGIN_TRANSMISSION\nBEGIN_SESSION_ID\nS123\nEND_SESSION_ID\nEND_TRANSMISSION\n", true,
         false, "S123", nullptr, "", ""},
        {"text before the block, nothing after END_TRANSMISSION matters",
         "<html>hello\nBEGIN_TRANSMISSION\nBEGIN_SESSION_ID\nS1\nEND_SESSION_ID\n"
         "END_TRANSMISSION\ngarbage",
         true, false, "S1", nullptr, "", ""},
        {"no END_TRANSMISSION", "BEGIN_TRANSMISSION\nBEGIN_SESSION_ID\nS9\nEND_SESSION_ID\n", true,
         false, "S9", nullptr, "", ""},
        {"every key, a value of two lines",
         "BEGIN_TRANSMISSION\nBEGIN_MSG\nHello<br>you\nthere\nEND_MSG\nBEGIN_ERROR_MSG\nWrong\n"
         "END_ERROR_MSG\nBEGIN_ERROR_NUMB\n4\nEND_ERROR_NUMB\nBEGIN_STRL_POS\nC7\nEND_STRL_POS\n"
         "END_TRANSMISSION\n",
         true, false, "", "4", "Wrong", "Hello\r\nyouthere"},
        {"an empty value",
         "BEGIN_TRANSMISSION\nBEGIN_MSG\nEND_MSG\nBEGIN_SESSION_ID\nS2\n"
         "END_SESSION_ID\nEND_TRANSMISSION\n",
         true, false, "S2", nullptr, "", ""},
        {"an END line inside a value does not end it",
         "BEGIN_TRANSMISSION\nBEGIN_ERROR_MSG\nsee END_ERROR_MSG\nEND_ERROR_MSG\n"
         "BEGIN_ERROR_NUMB\n1\nEND_ERROR_NUMB\n",
         true, false, "", "1", "see END_ERROR_MSG", ""},
        {"no block", "Service unavailable", false, false, "", nullptr, "", ""},
        {"CRLF lines have no block", "BEGIN_TRANSMISSION\r\nBEGIN_SESSION_ID\r\n", false, false, "",
         nullptr, "", ""},
        {"a blank line", "BEGIN_TRANSMISSION\n\nBEGIN_SESSION_ID\nS\nEND_SESSION_ID\n", true, true,
         "", nullptr, "", ""},
        {"an unknown key", "BEGIN_TRANSMISSION\nBEGIN_OTHER\nx\nEND_OTHER\n", true, true, "",
         nullptr, "", ""},
        {"a value without END", "BEGIN_TRANSMISSION\nBEGIN_SESSION_ID\nS1\n", true, true, "",
         nullptr, "", ""},
        {"a last line without line feed",
         "BEGIN_TRANSMISSION\nBEGIN_SESSION_ID\nS1\nEND_SESSION_ID\nEND_TRANSMISSION", true, true,
         "", nullptr, "", ""},
        {"an upload line in a login reply", "BEGIN_TRANSMISSION\nFILE_ACCEPTED\n", true, true, "",
         nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Login r = ReadLogin(QString::fromUtf8(c.reply));
        EXPECT_EQ(r.block, c.block);
        EXPECT_EQ(r.formatError, c.formatError);
        // The values are compared only for a reply that was read completely.
        if (c.formatError || !c.block)
            continue;
        EXPECT_EQ(r.sessionId, QString::fromUtf8(c.session));
        // A flag of its own tells a reply without an error number from one that has it.
        EXPECT_EQ(r.hasErrorNumber, c.errorNumber != nullptr);
        if (c.errorNumber) {
            EXPECT_EQ(r.errorNumber, QString::fromUtf8(c.errorNumber));
        }
        EXPECT_EQ(r.errorMessage, QString::fromUtf8(c.errorMessage));
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
}

// An upload reply knows the two bare lines FILE_ACCEPTED and FILE_REFUSED besides the error
// message. A session id, valid in a login reply, is a format error here, and so is FILE_ACCEPTED
// with a blank behind it, because lines are compared exactly.
TEST(CitroniaReplyTest, UploadReplies) {
    struct Case {
        const char* reply;
        bool formatError;
        bool accepted;
        bool refused;
        const char* errorMessage;
    };
    const Case cases[] = {
        {"BEGIN_TRANSMISSION\nFILE_ACCEPTED\nEND_TRANSMISSION\n", false, true, false, ""},
        {"BEGIN_TRANSMISSION\nFILE_REFUSED\nBEGIN_ERROR_MSG\nDouble file\nEND_ERROR_MSG\n"
         "END_TRANSMISSION\n",
         false, false, true, "Double file"},
        {"BEGIN_TRANSMISSION\nFILE_REFUSED\n", false, false, true, ""},
        {"BEGIN_TRANSMISSION\nBEGIN_SESSION_ID\nS\nEND_SESSION_ID\n", true, false, false, ""},
        {"BEGIN_TRANSMISSION\nFILE_ACCEPTED \n", true, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const Upload r = ReadUpload(QString::fromUtf8(c.reply));
        EXPECT_TRUE(r.block);
        EXPECT_EQ(r.formatError, c.formatError);
        if (c.formatError)
            continue;
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.errorMessage, QString::fromUtf8(c.errorMessage));
    }
}

TEST(CitroniaReplyTest, LanguageCodesAndTheSessionAddress) {
    // The codes are the bank's own numbering: 7, 12, 16 and 9 become 1, 2, 3 and 4. The ids 1031
    // and 0 give "1", the same code as 7.
    const std::pair<qint16, const char*> codes[] = {{7, "1"}, {12, "2"},   {16, "3"},
                                                    {9, "4"}, {1031, "1"}, {0, "1"}};
    for (const auto& [language, code] : codes)
        EXPECT_EQ(LanguageCode(language), QString::fromLatin1(code)) << language;
    EXPECT_EQ(SessionAddress(QStringLiteral("https://h/s"), QStringLiteral("AB-9_x.~")),
              QStringLiteral("https://h/s?p_sess_id=AB-9_x.~"));
    // Characters that would change the address or start another argument are encoded.
    EXPECT_EQ(SessionAddress(QStringLiteral("https://h/s"), QStringLiteral("a&b c#\"")),
              QStringLiteral("https://h/s?p_sess_id=a%26b%20c%23%22"));
}

// A field takes its width plus one closing zero. 35 characters in a field of 30 are cut to 30 and
// give 31 in all. "ALIAS" in a field of 20 gets 15 zeros and the closing one, 21 in all. An empty
// value of width 1 gives two zeros.
TEST(CitroniaReplyTest, FixedFieldsAreCutOrPaddedAndEndWithZero) {
    const QString id35 = QString(35, u'S');
    EXPECT_EQ(FixedField(id35, 30), QString(30, u'S') + QChar(0));
    EXPECT_EQ(FixedField(QStringLiteral("ALIAS"), 20),
              QStringLiteral("ALIAS") + QString(15, QChar(0)) + QChar(0));
    EXPECT_EQ(FixedField(QString(), 1), QString(2, QChar(0)));
}
