/*
 * Exercises configuration lookup, from a single context over a string table up to a process-wide
 * current that combines a table, command-line options and ini files. The tables are section, name,
 * value triples ended by a null pointer. Plain context tests run in the test process, while each
 * _configure call runs in a child started by inChild, where CHILD_CHECK turns a failed condition
 * into exit code 1. Args supplies the writable argument texts for those calls, and get reads the
 * outcome back through the current's context.
 */
#include "BcContext.h"
#include "BcSystem.h"
#include "CORBA_StringSeq.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CiPrincipal.h"
#include "OrbTestSupport.h"
#include "SrgTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace orbtest;
using srgtest::TempDir;

namespace {

// Checks inside a child process: a failed one ends the child with its text on stderr.
#define CHILD_CHECK(cond)                                                                          \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__);                 \
            std::_Exit(1);                                                                         \
        }                                                                                          \
    } while (0)

// Configuring sets up the process's tracer, so each configuration runs in a child process
// of its own (started afresh), which passes when it ends with code 0.
void inChild(const std::function<void()>& body) {
    // The threadsafe style starts the test program again and reruns the current test up to the
    // death test being executed, skipping the other ones. Whatever a test does before inChild
    // therefore happens again in the child, with its own temporary folders and files.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child without static destructors or exit handlers, so nothing the body set up
    // is torn down. The empty pattern accepts whatever the child wrote to stderr; only the exit
    // code decides.
    EXPECT_EXIT(
        {
            body();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Owns the argument texts together with an argv-like array pointing into them. The pointers are
// gathered after the vector has its final size, because a short string keeps its characters inside
// the string object and moving it would leave the pointer dangling. For the same reason texts must
// not change later, and a copied Args would still point into the original.
struct Args {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
    explicit Args(std::vector<std::string> list) : texts(std::move(list)) {
        for (std::string& t : texts)
            pointers.push_back(t.data());
    }
    // The sequence borrows the pointer array instead of copying it, so the Args object has to
    // outlive the sequence.
    CORBA_StringSeq seq() {
        return CORBA_StringSeq(static_cast<std::uint32_t>(pointers.size()), pointers.data());
    }
};

// Null counts as a mismatch, which matters because constructing a std::string from null is
// undefined.
bool is(const char* value, const char* expected) {
    return value && std::string(value) == expected;
}

// Asks current.context() anew on each call, since configuring can put further contexts on top; the
// newest one is searched first and its parents after it.
const char* get(CiCurrent& current, const char* section, const char* name) {
    return current.context()->qel_get_value(&current, section, name);
}

} // namespace

// A key can be given whole as "Config::appId" or split into section and name, and letter case does
// not matter. The typed reads convert the same stored texts on demand.
TEST(OrbContext, TypedReadsAndTheOneTextKey) {
    const char* table[] = {"Config", "appId", "bank", "n",   "hex",  "0x1F",  "n",  "mixed",
                           "12abc",  "n",     "word", "abc", "n",    "bare",  "0x", "b",
                           "y",      "Yes",   "b",    "t",   "true", "b",     "j",  "J",
                           "b",      "no",    "no",   "b",   "f",    "False", "b",  "zero",
                           "0",      "b",     "on",   "on",  nullptr};
    CiContext context(nullptr, table);
    EXPECT_TRUE(is(context.qel_get_value(nullptr, "Config::appId"), "bank"));
    EXPECT_TRUE(is(context.qel_get_value(nullptr, "Config", "appId"), "bank"));
    EXPECT_TRUE(is(context.qel_get_value(nullptr, "CONFIG", "APPID"), "bank"));
    // "0x1F" is 1 * 16 + 15 = 31, and "12abc" stops at the first non-digit and gives 12. "abc" has
    // no digits at all, and "0x" has none after its prefix, so both count as not found rather than
    // as 0.
    struct Long {
        const char* name;
        bool found;
        long value;
    } longs[] = {{"hex", true, 31}, {"mixed", true, 12}, {"word", false, 0}, {"bare", false, 0}};
    for (const Long& c : longs) {
        // No expected result is -5, so a failed read that still wrote to its output argument would
        // be noticed.
        long value = -5;
        EXPECT_EQ(context.qel_get_long(nullptr, "n", c.name, value), c.found) << c.name;
        EXPECT_EQ(value, c.found ? c.value : -5) << c.name;
    }
    // The accepted texts here are Yes, true and J for 1, and no, False and 0 for 0. "on" is not
    // recognised and behaves like the absent name "none": the call returns false and the preset 7
    // stays.
    struct Bool {
        const char* name;
        bool found;
        int value;
    } bools[] = {{"y", true, 1}, {"t", true, 1},    {"j", true, 1},   {"no", true, 0},
                 {"f", true, 0}, {"zero", true, 0}, {"on", false, 7}, {"none", false, 7}};
    for (const Bool& c : bools) {
        int value = 7;
        EXPECT_EQ(context.qel_get_boolean(nullptr, "b", c.name, value), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    // The flag is stored as the text "1" or "0", which the boolean read understands. Setting it
    // again replaces the old text.
    context.qel_set_unsigned(nullptr, "b", "flag", true);
    EXPECT_TRUE(is(context.qel_get_value(nullptr, "b", "flag"), "1"));
    int flag = 0;
    EXPECT_TRUE(context.qel_get_boolean(nullptr, "b", "flag", flag));
    EXPECT_EQ(flag, 1);
    context.qel_set_unsigned(nullptr, "b", "flag", false);
    EXPECT_TRUE(is(context.qel_get_value(nullptr, "b", "flag"), "0"));

    // A section comes back as alternating names and values, so the single entry of Config makes a
    // length of 2.
    CORBA_StringSeq pairs;
    context.qel_get_section(nullptr, "Config", pairs);
    ASSERT_EQ(pairs.length(), 2u);
    EXPECT_STREQ(pairs[0], "appId");
    EXPECT_STREQ(pairs[1], "bank");
    // The sequence still holds the pair from the call above; an unknown section has to empty it.
    context.qel_get_section(nullptr, "nothing", pairs);
    EXPECT_EQ(pairs.length(), 0u);

    // Five texts are one complete triple and a second one, "d" and "e", that lacks its value; the
    // constructor rejects such a table.
    const char* broken[] = {"a", "b", "c", "d", "e", nullptr};
    expectSystem<CORBA_BAD_PARAM>([&] { CiContext bad(nullptr, broken); }, 0x51450032);
}

// A child context loads its own entries from an ini file and takes the file's path as its name. A
// lookup tries the child first and goes to the parent only when the child lacks the key.
TEST(OrbContext, ChildrenFallBackToTheirParent) {
    TempDir dir;
    srgtest::writeFile(dir.file("child.ini"), "[Config]\nown=child\nshared=child\n");
    const char* table[] = {"Config", "shared", "base", "Config", "parentOnly", "base", nullptr};
    auto* base = new CiContext(nullptr, table);
    // This is the test's own count, given back as soon as the child holds the parent.
    base->add_ref();
    CiContext* child = base->_new_child(nullptr, dir.file("child.ini").c_str());
    base->remove_ref(); // the child keeps its parent alive
    EXPECT_EQ(child->parent(), base);
    EXPECT_STREQ(child->name(), dir.file("child.ini").c_str());
    EXPECT_TRUE(is(child->qel_get_value(nullptr, "Config", "parentOnly"), "base"));
    EXPECT_TRUE(is(child->qel_get_value(nullptr, "Config", "shared"), "child"));
    // Writing through the child hides the parent's value without changing it, as the two reads
    // below show from both sides.
    child->qel_set_value(nullptr, "Config", "parentOnly", "hidden");
    EXPECT_TRUE(is(child->qel_get_value(nullptr, "Config", "parentOnly"), "hidden"));
    EXPECT_TRUE(is(base->qel_get_value(nullptr, "Config", "parentOnly"), "base"));

    // The capture is in place before the failing load, because the path of the file that could not
    // be read is looked for in the trace and not in the exception.
    srgtest::GlobalTraceCapture capture;
    expectSystem<CORBA_INITIALIZE>(
        [&] { child->_new_child(nullptr, dir.file("missing.ini").c_str()); }, 0x5145000C);
    EXPECT_NE(capture.text().find("CiContext::_load_from: " + dir.file("missing.ini")),
              std::string::npos)
        << capture.text();
    // Only the child's own entries are saved: the parent's "base" values do not appear. The
    // section name is written in lower case, while keys keep their spelling and the order in which
    // they were added.
    child->_save_to(nullptr, dir.file("saved.ini").c_str());
    EXPECT_EQ(srgtest::readFile(dir.file("saved.ini")),
              "\n[config]\nown=child\nshared=child\nparentOnly=hidden\n");
    child->remove_ref();
}

// Three runs cover a full set of options, a title that overrides the program name, and an empty
// argument list.
TEST(OrbCurrent, OptionsAndTheirEffects) {
    TempDir dir;
    std::string log = dir.file("bank.log");
    inChild([&] {
        // The LogFile entry stands under "bank" because that is the default section derived from
        // C:\apps\bank.exe, without folder and extension. appVersion is in the table so that
        // -ORB_CFGappVer has a value to override.
        const char* table[] = {"bank",       "LogFile", log.c_str(), "Config",
                               "appVersion", "current", nullptr};
        Args args({"C:\\apps\\bank.exe", "-ORB_CFGhost", "ldap.example", "-ORB_CFGport", "389",
                   "-ORB_CFGbaseDn", "o=bank", "-ORB_CFGappVer", "9", "-ORB_CFGappInst", "2",
                   "-ORB_CFGsack", "-orb_cfgtitle", "-ORB_CFGfile", "-ORB_CFGdump", "stray"});
        CiCurrent current;
        current._configure(args.seq(), table);
        CHILD_CHECK(current.configured());
        CHILD_CHECK(is(current.default_section(), "bank"));
        CHILD_CHECK(is(get(current, "Config", "appId"), "bank"));
        CHILD_CHECK(is(get(current, "Config", "LDAPhost"), "ldap.example"));
        CHILD_CHECK(is(get(current, "Config", "LDAPport"), "389"));
        CHILD_CHECK(is(get(current, "Config", "LDAPbaseDn"), "o=bank"));
        CHILD_CHECK(is(get(current, "Config", "appVersion"), "9"));
        CHILD_CHECK(is(get(current, "Config", "appInstance"), "2"));
        // Comes from -ORB_CFGsack, which takes no value; the next run gets the same entry from
        // -ORB_CFGsock.
        CHILD_CHECK(is(get(current, "Config", "sock"), "1"));
        CHILD_CHECK(get(current, "Config", "title") == nullptr); // case matters
        // The value of -ORB_CFGfile is the next argument, whatever it is; no dump follows.
        CHILD_CHECK(is(get(current, "Config", "localInifile"), "-ORB_CFGdump"));
        // The file option was given, but the table has no allowLocalConfig entry, so the path is
        // recorded without being loaded. The line after it reflects that no AppIniFile is set.
        CHILD_CHECK(is(get(current, "ConfigTrace", "LocalConfig"), "no (not allowed)"));
        CHILD_CHECK(is(get(current, "ConfigTrace", "ApplConfig"), "no (not configured)"));
        CHILD_CHECK(is(get(current, "default", "FlushLogByClose"), "yes"));
        // The arguments are kept complete, options included: the program name and 15 more make 16,
        // with "stray" at index 15.
        CHILD_CHECK(current.arguments().length() == 16);
        CHILD_CHECK(is(current.arguments()[15], "stray"));
        // A dump would have left a file called stdio in the working directory, so its absence
        // confirms that -ORB_CFGdump was taken as a value.
        CHILD_CHECK(!srgtest::exists("stdio"));
    });
    inChild([&] {
        const char* table[] = {"x", "LogFile", log.c_str(), nullptr};
        // The title wins over the name "bank" from the path and serves as both default section and
        // appId. -ORB_CFGsock can stand last because it needs no value.
        Args args({"/usr/bin/bank.bin", "-ORB_CFGtitle", "MyApp", "-ORB_CFGsock"});
        CiCurrent current;
        current._configure(args.seq(), table);
        CHILD_CHECK(is(current.default_section(), "MyApp"));
        CHILD_CHECK(is(get(current, "Config", "appId"), "MyApp"));
        CHILD_CHECK(is(get(current, "Config", "sock"), "1"));
    });
    inChild([&] {
        CiCurrent current;
        // With no arguments at all, a single "unknown" takes the place of the program name and so
        // becomes the default section too. A null table is accepted.
        current._configure(CORBA_StringSeq(), nullptr);
        CHILD_CHECK(current.arguments().length() == 1);
        CHILD_CHECK(is(current.arguments()[0], "unknown"));
        CHILD_CHECK(is(current.default_section(), "unknown"));
    });
}

// Each option is placed last on the command line, so its value is missing. The exception is told
// apart by its minor code and the message by its text in the trace.
TEST(OrbCurrent, OptionWithoutItsValue) {
    struct Case {
        const char* option;
        const char* text;
        std::uint32_t minor;
    } cases[] = {
        {"-ORB_CFGfile", "initFramework Inifile missing", 0x51450024},
        {"-ORB_CFGtitle", "initFramework Inititle missing", 0x51450025},
        {"-ORB_CFGappId", "initFramework appid missing", 0x51450020},
        {"-ORB_CFGhost", "initFramework CFG hostname missing", 0x51450039},
        {"-ORB_CFGport", "initFramework CFG port missing", 0x5145003A},
        {"-ORB_CFGbaseDn", "initFramework CFG base dn missing", 0x5145003D},
        {"-ORB_CFGappVer", "initFramework appver missing", 0x5145003B},
        {"-ORB_CFGappInst", "initFramework appinst missing", 0x5145003C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        inChild([&] {
            srgtest::GlobalTraceCapture capture;
            // -ORB_CFGappVer 7 is complete and handled first, which gives the last check a stored
            // value to look for. In the -ORB_CFGappVer case the option occurs twice, and only the
            // second one fails.
            Args args({"bank", "-ORB_CFGappVer", "7", c.option});
            CiCurrent current;
            try {
                current._configure(args.seq(), nullptr);
                // A string literal is never null, so its negation is false: reaching this line
                // fails the child and prints the text.
                CHILD_CHECK(!"no exception");
            } catch (const CORBA_BAD_PARAM& e) {
                CHILD_CHECK(e.minor() == c.minor);
                CHILD_CHECK(e.completed() == COMPLETED_NO);
            }
            CHILD_CHECK(capture.text().find(c.text) != std::string::npos);
            // What was stored so far stays.
            CHILD_CHECK(is(get(current, "Config", "appVersion"), "7"));
        });
    }
}

// The lookup order, strongest first, is application file, local file, then the table with the
// options applied to it. Each key is placed in a different set of layers to show one step of that
// order.
TEST(OrbCurrent, IniFilesStackInTheirOrder) {
    TempDir dir;
    std::string log = dir.file("bank.log");
    std::string local = dir.file("local.ini");
    std::string app = dir.file("app.ini");
    srgtest::writeFile(local, "[Config]\nappVersion=local\nfromLocal=1\nboth=local\n");
    srgtest::writeFile(app, "[Config]\nboth=app\n");
    inChild([&] {
        // allowLocalConfig permits the file named by -ORB_CFGfile, and AppIniFile is read from
        // "bank", the default section.
        const char* table[] = {"bank",       "LogFile",  log.c_str(),  "Config",
                               "appVersion", "current",  "Config",     "allowLocalConfig",
                               "yes",        "bank",     "AppIniFile", app.c_str(),
                               "Config",     "fromBoot", "boot",       nullptr};
        Args args({"bank", "-ORB_CFGfile", local.c_str(), "-ORB_CFGappVer", "option"});
        CiCurrent current;
        current._configure(args.seq(), table);
        CHILD_CHECK(is(get(current, "Config", "both"), "app"));
        // Three layers offer a value: "current" in the table, "option" from the command line and
        // "local" from the file. app.ini has no appVersion, so the search passes it and stops at
        // the local file.
        CHILD_CHECK(is(get(current, "Config", "appVersion"), "local"));
        CHILD_CHECK(is(get(current, "Config", "fromLocal"), "1"));
        CHILD_CHECK(is(get(current, "Config", "fromBoot"), "boot"));
        CHILD_CHECK(is(get(current, "ConfigTrace", "LocalConfig"), local.c_str()));
        CHILD_CHECK(is(get(current, "ConfigTrace", "ApplConfig"), app.c_str()));
        // New keys go to the newest store.
        current.context()->qel_set_value(&current, "Config", "late", "x");
        // Asking the context's store directly leaves the parents out, so the value can only have
        // come from the top layer.
        CHILD_CHECK(is(current.context()->store()->get_value("Config", "late"), "x"));
        CHILD_CHECK(current.context()->parent() != nullptr);
    });
    inChild([&] {
        // An unreadable local file is skipped; a missing application file is an error.
        std::string missing = dir.file("missing.ini");
        // Both files are the same missing path, and "1" permits the local file just as "yes" did
        // above. The minor code expected below is the one a failed _new_child gives.
        const char* table[] = {"bank", "LogFile", log.c_str(),  "Config",        "allowLocalConfig",
                               "1",    "bank",    "AppIniFile", missing.c_str(), nullptr};
        Args args({"bank", "-ORB_CFGfile", missing.c_str()});
        CiCurrent current;
        try {
            current._configure(args.seq(), table);
            CHILD_CHECK(!"no exception");
        } catch (const CORBA_INITIALIZE& e) {
            CHILD_CHECK(e.minor() == 0x5145000C);
        }
        // Configuration ended with the exception, and no LocalConfig entry was recorded for the
        // skipped file.
        CHILD_CHECK(get(current, "ConfigTrace", "LocalConfig") == nullptr);
    });
}

// The child writes the dump and the parent reads it afterwards, so both have to agree on one
// folder although each runs this function from its start.
TEST(OrbCurrent, DumpWritesTheConfigurationAndEnds) {
    // The child runs this test afresh: it finds the parent's folder in the environment.
    std::unique_ptr<TempDir> own;
    std::string folder;
    if (const char* inherited = std::getenv("SRG_TEST_DUMP_FOLDER")) {
        folder = inherited;
    } else {
        // Only the parent creates a folder; in the child own stays empty and the inherited path is
        // used.
        own = std::make_unique<TempDir>();
        folder = own->path();
    }
    // Has to be set before inChild, because the child receives its environment when it starts.
    srgtest::ScopedEnv shared("SRG_TEST_DUMP_FOLDER", folder.c_str());
    std::string log = folder + "/bank.log";
    inChild([&] {
        // The dump goes to a file named stdio in the working directory. Changing the directory
        // inside the child leaves the parent's alone, and code 3 keeps a failed change apart from
        // code 2 below.
        if (::chdir(folder.c_str()) != 0)
            std::_Exit(3);
        const char* table[] = {"bank",        "LogFile",           log.c_str(), "BootObjects",
                               "NameService", "QEL::BuiltinNisNc", nullptr};
        Args args({"bank", "-ORB_CFGdump"});
        CiCurrent current;
        current._configure(args.seq(), table);
        std::_Exit(2); // not reached: the dump ends the process with code 0
    });
    // inChild has waited for the child to end, so the file is complete. Section names are in lower
    // case here, as in a saved context.
    std::string dump = srgtest::readFile(folder + "/stdio");
    EXPECT_NE(dump.find("\n[bootobjects]\nNameService=QEL::BuiltinNisNc\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\n[config]\nappId=bank\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("LocalConfig=no (not allowed)"), std::string::npos) << dump;
}

// Follows the shared current from its first use to the principal that _configure creates for it,
// then adds a node to that principal.
TEST(OrbCurrent, InstanceAndThePrincipal) {
    inChild([&] {
        CiCurrent* first = CiCurrent::instance();
        CiCurrent* second = CiCurrent::instance();
        CHILD_CHECK(first == second);
        CHILD_CHECK(first->ref_count() == 3); // the slot's and two callers'
        // Both callers' counts are returned, yet first stays usable because the slot still holds
        // its own.
        first->remove_ref();
        second->remove_ref();
        CHILD_CHECK(first->top_principal() == nullptr);

        Args args({"bank"});
        first->_configure(args.seq(), nullptr);
        CiPrincipal* principal = first->top_principal();
        CHILD_CHECK(principal != nullptr);
        char* user = BcSystem::getusername();
        char* host = BcSystem::gethostname();
        std::string expected("\0\0\0\x01"
                             "2.1.2.1\0",
                             12);
        expected += user + std::string(1, '\0') + "bank" + std::string(1, '\0') + host +
                    std::string(2, '\0');
        const CORBA_OctetSeq& data = principal->data();
        CHILD_CHECK(std::string(reinterpret_cast<const char*>(data.get_buffer()), data.length()) ==
                    expected);
        CHILD_CHECK(principal->node_count() == 1);
        // A second node is appended after the first.
        CiPrincipal* again = principal;
        ci_addLocalNode(first, again, nullptr);
        CHILD_CHECK(again == principal && principal->node_count() == 2);
        // The four leading octets are stored once and each node adds the rest: if expected has 34
        // octets, one node is 30 and two nodes give 4 + 60 = 64. data is a reference, so it shows
        // the new length.
        CHILD_CHECK(data.length() == 4 + 2 * (expected.size() - 4));
        principal->remove_ref();
        BcSystem::free(&user);
        BcSystem::free(&host);
    });
}
