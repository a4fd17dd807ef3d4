/*
 * Checks a BcContext store from both ends: text read by load, lookups through get_value and the
 * typed getters, and the exact bytes that save writes. The ContextFile tests mostly go through
 * Loaded, which writes text to a temporary file, loads it and keeps the context for lookups, while
 * the ContextStore tests fill contexts with the setters. The result of load has to be checked on
 * its own, because a failed load still leaves the pairs stored before the faulty line. Contexts
 * and temporary folders are local to a test; the process environment is the state that reaches
 * beyond them.
 */
#include "BcContext.h"
#include "BcStringSequence.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using srgtest::readFile;
using srgtest::ScopedEnv;
using srgtest::TempDir;
using srgtest::writeFile;

namespace {

// A folder path without a closing slash, since the tests append "/orb.ini" and the like.
const std::string FIXTURES = SRG_TEST_FIXTURES;

// Loads text through a real file, as the ORB does.
struct Loaded {
    // Must stay declared before path: members are initialised in declaration order, and path asks
    // dir for its name.
    TempDir dir;
    std::string path = dir.file("test.ini");
    BcContext context;
    // Keeps the result of load, so that a test of faulty input still has the object and can read
    // last_error and the values kept.
    bool ok = false;
    explicit Loaded(const std::string& text) {
        writeFile(path, text);
        ok = context.load(path.c_str());
    }
    const char* value(const char* section, const char* name) {
        return context.get_value(section, name);
    }
    // Saves to a second file, which leaves test.ini as loaded. A failure is only EXPECTed, because
    // ASSERT cannot be used in a function that returns a value.
    std::string saved() {
        std::string out = dir.file("saved.ini");
        EXPECT_TRUE(context.save(out.c_str())) << context.last_error();
        return readFile(out);
    }
};

} // namespace

// The save follows the lookups on purpose: the byte comparison would also show a pair that a
// lookup had added to the store.
TEST(ContextFile, FixtureLoadsLooksUpAndSavesByteExact) {
    BcContext context;
    std::string fixture = FIXTURES + "/orb.ini";
    ASSERT_TRUE(context.load(fixture.c_str())) << context.last_error();

    struct Case {
        const char* section;
        const char* name;
        const char* value;
    } cases[] = {
        {"x", "b", "1"},
        {"x", "c", "12"},
        {"y", "a", "1"},                          // through "::a"
        {"myapp", "LogDir", "/var/log/quillora"}, // through "default::logdir"
        {"MYAPP", "flushlogbyclose", "yes"},
        {"myapp", "io", "4"},
        {"myapp", "path", "C:\\Temp\\x\\;y"},
        {"myapp", "long", "first second"},
        {"myapp", "ServerProxyURL", "https://gw.example:443/qel"},
        {"myapp", "nothing", nullptr},
    };
    for (const Case& c : cases) {
        const char* value = context.get_value(c.section, c.name);
        // A null expected value means that no fallback may find anything, which is not the same as
        // an empty value.
        if (c.value)
            EXPECT_STREQ(value, c.value) << c.section << "::" << c.name;
        else
            EXPECT_EQ(value, nullptr) << c.section << "::" << c.name;
    }
    long io = 0;
    EXPECT_TRUE(context.get_long("myapp", "io", io));
    EXPECT_EQ(io, 4);
    int flush = 0;
    EXPECT_TRUE(context.get_boolean("prog", "FlushLogByClose", flush));
    EXPECT_EQ(flush, 1);

    TempDir dir;
    std::string out = dir.file("saved.ini");
    ASSERT_TRUE(context.save(out.c_str())) << context.last_error();
    EXPECT_EQ(readFile(out), readFile(FIXTURES + "/orb.saved.ini"));
}

// An unescaped ';' or '#' ends a value; a backslash before it prevents that but stays in the
// value. White space around the value is cut, inside it is kept.
TEST(ContextFile, ValueCommentAndWhiteSpaceRules) {
    struct Case {
        const char* line;
        const char* name;  // as given to the store (and written by save)
        const char* value; // looked up under the empty section
    } cases[] = {
        {"a=x;y\n", "a", "x"},
        {"a=x\\;y\n", "a", "x\\;y"},
        {"a = x    \n", "a ", "x"},
        {"a=x#y\n", "a", "x"},
        {"a=x\\#y ;c\n", "a", "x\\#y"},
        {"a=\t  spaced  value  \n", "a", "spaced  value"},
        {"a=\n", "a", ""},
        {"   a=indented\n", "a", "indented"},
        {"a=1\r\n", "a", "1"},
        {"a=b=c\n", "a", "b=c"},
        {"a=last line without line feed", "a", "last line without line feed"},
        {"a=1\\\n2\n", "a", "12"},
        {"a=1\\\r\n2\r\n", "a", "12"},
        {"a=x;${nothing\n", "a", "x"}, // the comment starts before the reference
    };
    for (const Case& c : cases) {
        Loaded f(c.line);
        ASSERT_TRUE(f.ok) << c.line << ": " << f.context.last_error();
        // The lookup uses "a" even where the stored name is "a ", because keys ignore white space
        // after the name.
        EXPECT_STREQ(f.value("", "a"), c.value) << c.line;
        // The empty section is written as [ROOT], with no blanks added around '='. For "a = x    "
        // the file holds "a =x": the name keeps its blank, the value does not.
        EXPECT_EQ(f.saved(), std::string("\n[ROOT]\n") + c.name + "=" + c.value + "\n") << c.line;
    }
}

// A line of blanks is no syntax error although it has no '=', and a section header without pairs
// leaves no trace in the saved file.
TEST(ContextFile, IgnoredLines) {
    Loaded f("; comment\n# comment\n   \n\t; indented comment\n\n[s]\n");
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.saved(), "");
}

TEST(ContextFile, LongLinesAndContinuations) {
    // Almost three times the 511 characters that are read as one piece, so the value has to be put
    // together from several.
    std::string longValue(1500, 'v');
    {
        // The second pair shows that the reader finds the real end of the long line and starts
        // afresh after it.
        Loaded f("a=" + longValue + "\nb=2\n");
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(std::string(f.value("", "a")), longValue);
        EXPECT_STREQ(f.value("", "b"), "2");
    }
    {
        // A piece of exactly 511 characters ending in a backslash goes on as a long line:
        // the backslash stays.
        std::string value(507, 'w');
        // "a=" and 507 letters and two backslashes give 2 + 507 + 2 = 511 characters before the
        // line feed.
        Loaded f("a=" + value + "\\\\\n");
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(std::string(f.value("", "a")), value + "\\\\");
    }
    {
        // Lines count as logical lines: the continued first line is line 1.
        Loaded f("a=1\\\n2\nb=3\nbroken\n");
        // "broken" is the fourth line of the text, but "a=1\" and "2" count as one, so the message
        // says 3.
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(std::string(f.context.last_error()),
                  "file " + f.path + ", line 3: syntax error ('=' missing)");
        EXPECT_STREQ(f.value("", "a"), "12");
    }
    {
        // A continuation still pending at the end of the file is dropped.
        Loaded f("a=1\nb=2\\\n");
        // The load still succeeds, and b is lost as a whole, including the "2" that had been read.
        ASSERT_TRUE(f.ok);
        EXPECT_STREQ(f.value("", "a"), "1");
        EXPECT_EQ(f.value("", "b"), nullptr);
    }
}

// A reference takes the same fallbacks as a lookup: ${nobody::dir} ends at the default section. A
// missing target gives empty text. In "$${a}{a}" only the middle part is a reference, so with a =
// 1 the result is "$1{a}".
TEST(ContextFile, ReferencesUseAllFallbacksAndAreNotScannedAgain) {
    // Set before the file is loaded, so that ${env::SRG_TEST_HOME} finds the variable whenever it
    // is resolved.
    ScopedEnv home("SRG_TEST_HOME", "/home/tester");
    Loaded f("a=1\n"
             "[default]\n"
             "dir=/d\n"
             "[x]\n"
             "b=${a}\n"
             "c=${x::b}2\n"
             "d=${env::SRG_TEST_HOME}/cfg\n"
             "e=${nobody::dir}\n"
             "f=[${missing}]\n"
             "g=$${a}{a}\n"
             "h=${111::echo:hi}\n");
    ASSERT_TRUE(f.ok) << f.context.last_error();
    EXPECT_STREQ(f.value("x", "b"), "1");
    EXPECT_STREQ(f.value("x", "c"), "12");
    EXPECT_STREQ(f.value("x", "d"), "/home/tester/cfg");
    EXPECT_STREQ(f.value("x", "e"), "/d");
    EXPECT_STREQ(f.value("x", "f"), "[]");
    EXPECT_STREQ(f.value("x", "g"), "$1{a}");
    EXPECT_STREQ(f.value("x", "h"), "");

    // The constructor loads q while p does not exist yet; the second load sees p. Its text "${a}"
    // must arrive as it stands: if inserted text were scanned again, q would become "no".
    Loaded g("q=${p}\n");
    g.context.set_value("", "p", "${a}");
    g.context.set_value("", "a", "no");
    ASSERT_TRUE(g.context.load(g.path.c_str()));
    EXPECT_STREQ(g.value("", "q"), "${a}");
}

// If the name were run as a command, the marker file would exist afterwards. The lookups are plain
// misses and do not create the section either.
TEST(ContextFile, NoCommandIsRunForSection111) {
    TempDir dir;
    std::string marker = dir.file("ran");
    std::string name = "touch:" + marker;
    BcContext context;
    EXPECT_EQ(context.get_value("111", name.c_str()), nullptr);
    EXPECT_EQ(context.get_value("111", "actual:x"), nullptr);
    EXPECT_FALSE(srgtest::exists(marker));
    EXPECT_FALSE(context.has_section("111"));
}

TEST(ContextFile, SyntaxErrorsNameTheLineAndKeepEarlierValues) {
    struct Case {
        const char* text;
        const char* error; // after "file <path>, "
        const char* kept;  // a value stored before the error, or null
    } cases[] = {
        {"[sec\na=1\n", "line 1: syntax error (']' missing)", nullptr},
        {"a=1\nb=2\nbroken\nc=3\n", "line 3: syntax error ('=' missing)", "b"},
        {"a=1\nb=${a\n", "line 2: syntax error ('}' missing)", "a"},
        {"a=1\n\n; c\nb=2\n[x\n", "line 5: syntax error (']' missing)", "b"},
    };
    for (const Case& c : cases) {
        Loaded f(c.text);
        EXPECT_FALSE(f.ok) << c.text;
        EXPECT_EQ(std::string(f.context.last_error()), "file " + f.path + ", " + c.error);
        if (c.kept) {
            EXPECT_NE(f.value("", c.kept), nullptr) << c.text;
        }
        // Only the second text defines c, after its broken line: loading stops at the error
        // instead of skipping the line.
        EXPECT_EQ(f.value("", "c"), nullptr) << c.text;
    }
    {
        // Checks the kept values themselves, where the table above only asks that one exists.
        Loaded f("a=1\nb=2\nbroken\n");
        EXPECT_STREQ(f.value("", "a"), "1");
        EXPECT_STREQ(f.value("", "b"), "2");
    }
}

TEST(ContextFile, AccessAndCreateFailures) {
    TempDir dir;
    BcContext context;
    std::string missing = dir.file("missing.ini");
    EXPECT_FALSE(context.load(missing.c_str()));
    EXPECT_EQ(std::string(context.last_error()),
              "file " + missing + ": cannot access (No such file or directory)");

    context.set_value("s", "k", "v");
    // The parent folder is missing here: save reports that and does not create folders.
    std::string nowhere = dir.file("no/such/folder.ini");
    EXPECT_FALSE(context.save(nowhere.c_str()));
    EXPECT_EQ(std::string(context.last_error()),
              "could not create '" + nowhere + "' (No such file or directory)");
}

TEST(ContextFile, SaveReplacesTheFileWholeAndKeepsItsMode) {
    TempDir dir;
    std::string path = dir.file("orb.ini");
    // 44 bytes against the 13 of the new text, so writing over the old bytes without cutting the
    // file would leave a tail.
    writeFile(path, "old content that is longer than the new one\n");
    ::chmod(path.c_str(), 0640);
    BcContext context;
    context.set_value("Sec", "KEY", "1");
    ASSERT_TRUE(context.save(path.c_str()));
    EXPECT_EQ(readFile(path), "\n[sec]\nKEY=1\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits. 0640 is neither the 0644 that a umask of 022 gives a new
    // file nor the 0600 of mkstemp, so the mode must have been carried over.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Nothing else is left in the folder.
    std::size_t files = 0;
    // The one entry is orb.ini; a helper file left by save would make it two.
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST(ContextStore, KeysIgnoreCaseAndOuterWhiteSpace) {
    BcContext context;
    context.set_value("Sec", "KEY", "1");
    EXPECT_STREQ(context.get_value("sec", "key"), "1");
    EXPECT_STREQ(context.get_value("  SEC", "Key  "), "1");
    EXPECT_EQ(context.get_value("sec ", "key"), nullptr); // a blank before "::" stays
    // White space is cut from the ends of the joined key, not of each part, so the blank after "B"
    // survives and "sec " is another section than "sec".
    EXPECT_EQ(BcContext::normalised_key(" A B ", "C "), "a b ::c");

    context.set_value("SEC", "key", "2"); // the same key: one pair, the new name kept
    // The sequence is flat, name and value in turn, so length 2 means a single pair.
    BcStringSequence* pairs = context.get_section("sec");
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->length(), 2u);
    EXPECT_STREQ((*pairs)[0], "key");
    EXPECT_STREQ((*pairs)[1], "2");
}

// The order is the exact key in the child, then the parent, then the child's own default section;
// the three lookups each stop one stage apart.
TEST(ContextStore, ParentWinsOverOwnDefault) {
    BcContext parent;
    BcContext child;
    parent.attach_child(&child);
    EXPECT_EQ(child.parent(), &parent);
    parent.set_value("prog", "LogDir", "/from-parent");
    child.set_value("default", "LogDir", "/own-default");
    EXPECT_STREQ(child.get_value("prog", "LogDir"), "/from-parent");
    EXPECT_STREQ(child.get_value("other", "LogDir"), "/own-default");
    child.set_value("prog", "LogDir", "/own");
    EXPECT_STREQ(child.get_value("prog", "LogDir"), "/own");
}

TEST(ContextStore, EnvironmentSection) {
    ScopedEnv var("SRG_TEST_VAR", "from-env");
    BcContext context;
    EXPECT_STREQ(context.get_value("ENV", "SRG_TEST_VAR"), "from-env");
    TempDir dir;
    std::string out = dir.file("env.ini");
    // The lookup alone has put the variable into the store, so save writes it, under the section
    // name in lower case.
    ASSERT_TRUE(context.save(out.c_str()));
    EXPECT_EQ(readFile(out), "\n[env]\nSRG_TEST_VAR=from-env\n");

    ScopedEnv other("SRG_TEST_SET", nullptr);
    // Setting a value in the env section also changes the environment of the process, not just the
    // store.
    context.set_value("env", "SRG_TEST_SET", "stored");
    EXPECT_STREQ(std::getenv("SRG_TEST_SET"), "stored");
}

TEST(ContextStore, TypedReaders) {
    BcContext context;
    struct Flag {
        const char* text;
        bool ok;
        int value;
    } flags[] = {{"Yes", true, 1}, {"ja", true, 1},  {"1", true, 1}, {"True", true, 1},
                 {"no", true, 0},  {"F", true, 0},   {"0", true, 0}, {"off", false, -1},
                 {"", false, -1},  {" y", false, -1}};
    for (const Flag& c : flags) {
        context.set_value("t", "flag", c.text);
        // -1 is neither flag value, so it shows that a text that is not understood, such as "off"
        // or " y", leaves the variable alone.
        int value = -1;
        EXPECT_EQ(context.get_boolean("t", "flag", value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Digits at the start are enough ("12abc" gives 12) and hexadecimal is read (0x1F = 16 + 15 =
    // 31), but "0x" without digits fails and leaves -7.
    struct Number {
        const char* text;
        bool ok;
        long value;
    } numbers[] = {{"0x1F", true, 31}, {"12abc", true, 12}, {"abc", false, -7},
                   {" -5", true, -5},  {"0x", false, -7},   {"", false, -7}};
    for (const Number& c : numbers) {
        context.set_value("t", "n", c.text);
        long value = -7;
        EXPECT_EQ(context.get_long("t", "n", value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Unlike get_long, get_ulong sets the variable to 0 when the text is no number; only an absent
    // value leaves the 99.
    unsigned long u = 99;
    context.set_value("t", "u", "abc");
    EXPECT_FALSE(context.get_ulong("t", "u", u));
    EXPECT_EQ(u, 0u);
    u = 99;
    EXPECT_FALSE(context.get_ulong("t", "absent", u));
    EXPECT_EQ(u, 99u);
    context.set_value("t", "u", "0x10");
    EXPECT_TRUE(context.get_ulong("t", "u", u));
    EXPECT_EQ(u, 16u);
    double d = 0;
    context.set_value("t", "d", "2.5x");
    EXPECT_TRUE(context.get_double("t", "d", d));
    EXPECT_DOUBLE_EQ(d, 2.5);

    // The setters store text: a double gets six decimals, and a nonzero boolean such as 7 becomes
    // "1".
    context.set_long("w", "l", -3);
    context.set_ulong("w", "u", 4);
    context.set_double("w", "d", 0.5);
    context.set_boolean("w", "b", 7);
    EXPECT_STREQ(context.get_value("w", "l"), "-3");
    EXPECT_STREQ(context.get_value("w", "u"), "4");
    EXPECT_STREQ(context.get_value("w", "d"), "0.500000");
    EXPECT_STREQ(context.get_value("w", "b"), "1");
}

TEST(ContextStore, SectionsAndRemoval) {
    BcContext context;
    EXPECT_FALSE(context.has_section("sec"));
    BcStringSequence pairs(4, nullptr);
    // The constructor's 4 does not stand in for the length, which is set before the elements are
    // assigned; names and values alternate, as in get_section.
    pairs.length(4);
    pairs[0] = pairs.manager()->dup_text("a");
    pairs[1] = pairs.manager()->dup_text("1");
    pairs[2] = pairs.manager()->dup_text("b");
    pairs[3] = pairs.manager()->dup_text("2");
    context.set_values("sec", pairs);
    context.set_value("other", "a", "x");
    context.set_value("default", "b", "fallback");
    EXPECT_TRUE(context.has_section("SEC"));
    EXPECT_STREQ(context.get_value("sec", "b"), "2");

    context.remove_value("sec", "a");
    // Section other still holds an "a", so the null shows that lookups do not wander into
    // unrelated sections.
    EXPECT_EQ(context.get_value("sec", "a"), nullptr);

    context.remove_section("sec");
    EXPECT_FALSE(context.has_section("sec"));
    EXPECT_EQ(context.get_section("sec"), nullptr);
    EXPECT_STREQ(context.get_value("sec", "b"), "fallback"); // fallbacks still apply
    TempDir dir;
    std::string out = dir.file("s.ini");
    // Sections are written in the order of their first use, not by name: other comes before
    // default.
    ASSERT_TRUE(context.save(out.c_str()));
    EXPECT_EQ(readFile(out), "\n[other]\na=x\n\n[default]\nb=fallback\n");

    // Filled again, the section keeps its first place and is written once.
    context.set_value("sec", "c", "3");
    ASSERT_TRUE(context.save(out.c_str()));
    EXPECT_EQ(readFile(out), "\n[sec]\nc=3\n\n[other]\na=x\n\n[default]\nb=fallback\n");
}

// Values are written as stored, without added backslashes. Loaded again, this line would give just
// "x", as the ';' starts a comment.
TEST(ContextStore, SaveOfEmptySectionOnlyAndUnescapedValues) {
    BcContext context;
    context.set_value("", "a", "x;y#z");
    TempDir dir;
    std::string out = dir.file("root.ini");
    ASSERT_TRUE(context.save(out.c_str()));
    EXPECT_EQ(readFile(out), "\n[ROOT]\na=x;y#z\n");
}
