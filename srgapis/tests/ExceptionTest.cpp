/*
 * Checks the CORBA exception classes from creation to printed report: repository ids, conversion
 * of minor codes between legacy and vendor ranges, raising by id, and the descriptions that
 * CiMinorTexts finds for a code. The table from classes() drives the id, conversion and raise
 * tests, so a class added there is covered by both loops. A vendor code such as 0x51450032 splits
 * into block 0x51450, which selects the text file, and the low twelve bits 0x032, whose decimal
 * form 50 is the key under the section of the class. Tests that go through the exceptions use the
 * process-wide CiMinorTexts instance, while the cache tests create their own.
 */
#include "CORBA_Exception.h"
#include "CiMinorTexts.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

using srgtest::GlobalTraceCapture;
using srgtest::TempDir;

namespace {

// The first code of a legacy range and the vendor code it maps to; codes further into the range
// keep their distance from the start.
struct Pair {
    std::uint32_t legacy;
    std::uint32_t vendor;
};

// One row per class: a factory, its repository id and its legacy ranges as published.
struct ClassRow {
    const char* name;
    std::function<CORBA_SystemException*(std::uint32_t)> make;
    // Must be in ascending order, because the conversion test takes front() as the lowest range
    // and probes the code just below it. Empty means the class has no ranges.
    std::vector<Pair> legacy;
    // False where raising by repository id does not produce the class itself but CORBA_UNKNOWN.
    bool standard;
};

// Wraps the constructor of E so that the table can hold different classes behind one signature.
// The object comes from new and belongs to the caller; completion is fixed at COMPLETED_NO.
template <class E> std::function<CORBA_SystemException*(std::uint32_t)> factory() {
    return [](std::uint32_t minor) { return new E(minor, COMPLETED_NO); };
}

// The rows are built on the first call and live until the process ends, so the returned reference
// stays valid in every test.
const std::vector<ClassRow>& classes() {
    static const std::vector<ClassRow> rows = {
        {"UNKNOWN", factory<CORBA_UNKNOWN>(), {{0x400, 0x51450001}}, true},
        {"BAD_PARAM",
         factory<CORBA_BAD_PARAM>(),
         {{0xD2, 0x51450001},
          {0xD9, 0x51450003},
          {0x191, 0x51450004},
          {0x1F5, 0x51450017},
          {0x401, 0x51450018},
          {0x801, 0x51450030},
          {0xC01, 0x51450031},
          {0x280A, 0x51450032}},
         true},
        {"NO_MEMORY", factory<CORBA_NO_MEMORY>(), {{0x1, 0x51450065}}, true},
        {"IMP_LIMIT", factory<CORBA_IMP_LIMIT>(), {{0x401, 0x51450001}, {0x801, 0x51450005}}, true},
        {"COMM_FAILURE", factory<CORBA_COMM_FAILURE>(), {{0x400, 0x51450001}}, true},
        {"INV_OBJREF",
         factory<CORBA_INV_OBJREF>(),
         {{0x401, 0x51450001}, {0xC01, 0x5145000B}},
         true},
        {"OBJECT_NOT_EXIST", factory<CORBA_OBJECT_NOT_EXIST>(), {}, true},
        {"NO_PERMISSION",
         factory<CORBA_NO_PERMISSION>(),
         {{0x400, 0x51450001}, {0x801, 0x51450006}},
         true},
        {"INTERNAL",
         factory<CORBA_INTERNAL>(),
         {{0x1F4, 0x51450001},
          {0x400, 0x51450002},
          {0x410, 0x51450011},
          {0x44C, 0x51450030},
          {0x801, 0x51450095},
          {0x834, 0x51450097},
          {0xC01, 0x514500FB},
          {0x1801, 0x514500FD},
          {0x1820, 0x51450109},
          {0x1840, 0x5145010D},
          {0xC000, 0x51450FA0}},
         true},
        {"MARSHAL", factory<CORBA_MARSHAL>(), {{0x401, 0x51450001}}, true},
        {"INITIALIZE",
         factory<CORBA_INITIALIZE>(),
         {{0xD7, 0x51450001}, {0x1A4, 0x51450002}, {0x400, 0x51450003}, {0xC01, 0x51450010}},
         true},
        {"NO_IMPLEMENT",
         factory<CORBA_NO_IMPLEMENT>(),
         {{0xCB, 0x51450001},
          {0xD8, 0x51450005},
          {0x12D, 0x51450006},
          {0x400, 0x51450007},
          {0x2401, 0x5145000D}},
         true},
        {"BAD_TYPECODE", factory<CORBA_BAD_TYPECODE>(), {}, true},
        {"BAD_OPERATION", factory<CORBA_BAD_OPERATION>(), {{0x400, 0x51450001}}, true},
        {"NO_RESOURCES",
         factory<CORBA_NO_RESOURCES>(),
         {{0x401, 0x51450001}, {0x801, 0x5145000A}},
         true},
        {"NO_RESPONSE",
         factory<CORBA_NO_RESPONSE>(),
         {{0x400, 0x51450001}, {0x801, 0x51450002}},
         true},
        {"PERSIST_STORE", factory<CORBA_PERSIST_STORE>(), {}, true},
        {"BAD_INV_ORDER", factory<CORBA_BAD_INV_ORDER>(), {{0x400, 0x51450001}}, true},
        {"TRANSIENT", factory<CORBA_TRANSIENT>(), {{0x801, 0x51450001}}, true},
        {"FREE_MEM", factory<CORBA_FREE_MEM>(), {}, true},
        {"INV_IDENT", factory<CORBA_INV_IDENT>(), {}, true},
        {"INV_FLAG", factory<CORBA_INV_FLAG>(), {}, true},
        {"INTF_REPOS", factory<CORBA_INTF_REPOS>(), {}, true},
        {"BAD_CONTEXT",
         factory<CORBA_BAD_CONTEXT>(),
         {{0x400, 0x51450001}, {0x1001, 0x51450003}},
         true},
        {"OBJ_ADAPTER",
         factory<CORBA_OBJ_ADAPTER>(),
         {{0x67, 0x51450001}, {0xC9, 0x51450007}, {0xCF, 0x51450009}, {0xD4, 0x5145000C}},
         true},
        {"DATA_CONVERSION", factory<CORBA_DATA_CONVERSION>(), {}, true},
        {"INVALID_NAME", factory<CORBA_INVALID_NAME>(), {}, false},
    };
    return rows;
}

// Builds the id from the bare class name: "MARSHAL" gives "IDL:omg.org/CORBA/MARSHAL:1.0". The
// CORBA_ prefix of the C++ class is not part of it.
std::string repId(const char* name) {
    return std::string("IDL:omg.org/CORBA/") + name + ":1.0";
}

// Installs a minor-code text file for block 0x51450 in a temporary folder for the test.
class MinorTextFolder {
public:
    // The folder C has to exist before the file is written into it, and the directory handed to
    // CiMinorTexts is the parent of C, since the lookup adds "C/" itself.
    explicit MinorTextFolder(const std::string& content) {
        std::filesystem::create_directories(m_dir.file("C"));
        srgtest::writeFile(m_dir.file("C/qel51450.txt"), content);
        CiMinorTexts::instance().set_directory(m_dir.path());
    }
    // The destructor body runs before m_dir is destroyed, so the shared instance stops pointing at
    // the temporary folder while that folder still exists.
    ~MinorTextFolder() { CiMinorTexts::instance().set_directory(""); }
    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
};

} // namespace

TEST(Exceptions, EveryClassHasItsRepositoryIdAndLegacyTable) {
    for (const ClassRow& row : classes()) {
        SCOPED_TRACE(row.name);
        // One object serves all pairs of the row, with its minor code overwritten each time; the
        // unique_ptr takes over what the factory allocated.
        std::unique_ptr<CORBA_SystemException> e(row.make(0));
        EXPECT_EQ(e->_rep_id(), repId(row.name));
        // Each range start maps onto its vendor start, one code below the first range stays,
        // and the vendor start maps back.
        for (const Pair& pair : row.legacy) {
            // The order matters: _from_legacy_minor() both returns the vendor code and stores it
            // in the exception, and _to_legacy_minor() then starts from that stored value.
            e->minor(pair.legacy);
            EXPECT_EQ(e->_from_legacy_minor(), pair.vendor) << std::hex << pair.legacy;
            EXPECT_EQ(e->minor(), pair.vendor);
            EXPECT_EQ(e->_to_legacy_minor(), pair.legacy) << std::hex << pair.vendor;
        }
        // For BAD_PARAM this is 0xD2 - 1 = 0xD1, which lies in no range and must come back
        // unchanged. A class without ranges is probed with 0x400, a start that many other classes
        // do convert.
        std::uint32_t below = row.legacy.empty() ? 0x400 : row.legacy.front().legacy - 1;
        e->minor(below);
        EXPECT_EQ(e->_from_legacy_minor(), below);
    }
    // A code inside a range keeps its offset: 0x2810 is 6 above the start 0x280A, so the result is
    // 0x51450032 + 6 = 0x51450038.
    CORBA_BAD_PARAM bad(0x2810, COMPLETED_NO);
    EXPECT_EQ(bad._from_legacy_minor(), 0x51450038u);
    bad.minor(0xD1);
    EXPECT_EQ(bad._from_legacy_minor(), 0xD1u);
    bad.minor(0x51450032);
    EXPECT_EQ(bad._to_legacy_minor(), 0x280Au);
    EXPECT_STREQ(CORBA_UnknownUserException()._rep_id(),
                 "IDL:omg.org/CORBA/UnknownUserException:1.0");
}

TEST(Exceptions, RaiseByRepositoryIdThrowsTheNamedClass) {
    for (const ClassRow& row : classes()) {
        SCOPED_TRACE(row.name);
        std::string id = repId(row.name);
        try {
            // The last argument is false, so 0x280A must arrive unconverted even for BAD_PARAM,
            // which has a legacy range starting at exactly that code.
            ci_raise_system_exception(id.c_str(), 0x280A, COMPLETED_MAYBE, false);
        } catch (const CORBA_SystemException& e) {
            // INVALID_NAME is no standard system exception: it arrives as UNKNOWN.
            EXPECT_EQ(e._rep_id(), row.standard ? id : repId("UNKNOWN"));
            EXPECT_EQ(e.minor(), 0x280Au);
            EXPECT_EQ(e.completed(), COMPLETED_MAYBE);
        }
    }
    EXPECT_THROW(ci_raise_system_exception("IDL:omg.org/CORBA/MARSHAL:1.0", 1, 1, false),
                 CORBA_MARSHAL);
    // Ids compare exactly; anything else is UNKNOWN; the legacy flag converts the minor.
    EXPECT_THROW(ci_raise_system_exception("IDL:omg.org/CORBA/marshal:1.0", 1, 1, false),
                 CORBA_UNKNOWN);
    // A null id is accepted and treated like an unrecognised one.
    EXPECT_THROW(ci_raise_system_exception(nullptr, 1, 1, false), CORBA_UNKNOWN);
    try {
        // With the legacy flag set, the same 0x280A that passed through unchanged in the loop
        // above becomes 0x51450032.
        ci_raise_system_exception("IDL:omg.org/CORBA/BAD_PARAM:1.0", 0x280A, COMPLETED_NO, true);
    } catch (const CORBA_BAD_PARAM& e) {
        EXPECT_EQ(e.minor(), 0x51450032u);
    }
    // Copying from another class keeps minor and completion under the new class.
    CORBA_NO_PERMISSION copy(CORBA_COMM_FAILURE(7, COMPLETED_YES));
    EXPECT_EQ(copy.minor(), 7u);
    EXPECT_EQ(copy.completed(), COMPLETED_YES);
    // _raise() throws the class of the object it is called on, so the COMM_FAILURE it was copied
    // from no longer shows.
    EXPECT_THROW(copy._raise(), CORBA_NO_PERMISSION);
}

TEST(Exceptions, TraceShowsTheDescriptionFromTheTextFile) {
    MinorTextFolder folder(
        "[CORBA_BAD_PARAM]\n50=index out of range\n[CORBA_MARSHAL]\n49=short read\n");
    // The capture has to exist before _trace() is called, or the output would not end up in
    // capture.text().
    GlobalTraceCapture capture;
    CORBA_BAD_PARAM e(0x51450032, COMPLETED_NO);
    e._trace();
    EXPECT_NE(capture.text().find("System Exception: IDL:omg.org/CORBA/BAD_PARAM:1.0(index out of "
                                  "range/minor=1363476530(0x51450032))"),
              std::string::npos)
        << capture.text();
    // 0x031 is 49 in decimal, the key in the MARSHAL section. The temporary exception lives until
    // the end of the full expression, so the pointer from description() can be compared here.
    EXPECT_STREQ(CORBA_MARSHAL(0x51450031, 1).description(), "short read");
    // Another class, a code without a line, a code of another block.
    EXPECT_STREQ(CORBA_MARSHAL(0x51450032, 1).description(), "<can't describe exception>");
    // 0x033 asks for key 51, which the file does not have, though both the section and the block
    // match.
    EXPECT_STREQ(CORBA_BAD_PARAM(0x51450033, 1).description(), "<can't describe exception>");
    EXPECT_STREQ(CORBA_BAD_PARAM(0x51451032, 1).description(), "<can't describe exception>");
    EXPECT_EQ(CiMinorTexts::instance().slot_of(0x51451), -1); // never looked for
    // A bare 50 equals the key of an existing line, but its upper bits hold no 0x51450, so the
    // text is not used.
    EXPECT_STREQ(CORBA_BAD_PARAM(50, 1).description(), "<can't describe exception>");
}

TEST(Exceptions, MissingOrBrokenTextFileDescribesNothing) {
    TempDir dir;
    // A local object has a cache of its own, so the failed reads here leave nothing behind in the
    // shared instance.
    CiMinorTexts texts;
    texts.set_directory(dir.path());
    // The block number becomes the hexadecimal part of the file name.
    EXPECT_EQ(texts.file_path(0x51450), dir.path() + "/C/qel51450.txt");
    EXPECT_EQ(texts.lookup(0x51450, "CORBA_BAD_PARAM", "50"), nullptr);
    // The failed read stays cached: a file installed later is not read in this process.
    std::filesystem::create_directories(dir.file("C"));
    srgtest::writeFile(dir.file("C/qel51450.txt"), "[CORBA_BAD_PARAM]\n50=late\n");
    EXPECT_EQ(texts.lookup(0x51450, "CORBA_BAD_PARAM", "50"), nullptr);
    // The section header lacks its closing bracket, so the file exists but cannot be read as
    // sections.
    srgtest::writeFile(dir.file("C/qel51451.txt"), "[CORBA_BAD_PARAM\n50=broken\n");
    GlobalTraceCapture capture;
    EXPECT_EQ(texts.lookup(0x51451, "CORBA_BAD_PARAM", "50"), nullptr);
    // Failed reads use up slots as well: the missing file for 0x51450 took slot 0, so the broken
    // one lands in slot 1.
    EXPECT_EQ(texts.slot_of(0x51451), 1);
}

TEST(Exceptions, CacheKeepsFourFilesAndReusesTheLastSlot) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("C"));
    CiMinorTexts texts;
    texts.set_directory(dir.path());
    // The third and fourth blocks also pin down the file name format: hexadecimal letters are
    // lower case, and short numbers are padded with zeros to five digits.
    const std::uint32_t blocks[] = {0x51450, 0x51451, 0xABCDE, 0x00001, 0x51454};
    const char* files[] = {"qel51450.txt", "qel51451.txt", "qelabcde.txt", "qel00001.txt",
                           "qel51454.txt"};
    // Each file carries its own index as the value, so a lookup that hit the wrong file or slot
    // would show up in the text.
    for (int i = 0; i < 5; ++i)
        srgtest::writeFile(dir.file(std::string("C/") + files[i]),
                           "[s]\nk=file" + std::to_string(i) + "\n");
    // Slots are filled in the order of first lookup, which leaves all four taken before the fifth
    // block is asked for.
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(texts.lookup(blocks[i], "s", "k"), ("file" + std::to_string(i)).c_str());
        EXPECT_EQ(texts.slot_of(blocks[i]), i);
    }
    // With the cache full, the fifth block replaces only slot 3: 0x00001 is dropped and reports
    // -1, while the first three blocks stay where they were.
    EXPECT_STREQ(texts.lookup(blocks[4], "s", "k"), "file4");
    EXPECT_EQ(texts.slot_of(blocks[4]), 3);
    EXPECT_EQ(texts.slot_of(blocks[3]), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts.slot_of(blocks[i]), i);
    // A cached file is not read again.
    srgtest::writeFile(dir.file("C/qel51450.txt"), "[s]\nk=changed\n");
    // The file on disk now says "changed", so "file0" can only come from the cache.
    EXPECT_STREQ(texts.lookup(blocks[0], "s", "k"), "file0");
}

TEST(Exceptions, PrintWritesTheReportToStandardOutput) {
    // Completion values 0, 1 and 2 have their own words; 7 stands for any value outside them and
    // must print as "unknown" rather than fail.
    struct Case {
        std::uint32_t completed;
        const char* text;
    } cases[] = {{0, "yes"}, {1, "no"}, {2, "maybe"}, {7, "unknown"}};
    for (const Case& c : cases) {
        // Each capture is ended by GetCapturedStdout(), so every pass through the loop has to
        // start a new one before it prints.
        testing::internal::CaptureStdout();
        CORBA_NO_PERMISSION(0x51450006, c.completed)._print();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("\nSystem exception : <can't describe exception>\n"
                              "    id           : IDL:omg.org/CORBA/NO_PERMISSION:1.0\n"
                              "    minor code   : 1363476486 (0x51450006)\n"
                              "    completed    : ") +
                      c.text + "\n");
    }
    testing::internal::CaptureStdout();
    // Built without arguments, this exception wraps no user exception, which is why the two
    // accessors checked further down return null.
    CORBA_UnknownUserException unknown;
    unknown._print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n\nUser Exception : no description"
              "\n    id     : IDL:omg.org/CORBA/UnknownUserException:1.0"
              "\nCheck logfile >?< for more information\n\n");
    EXPECT_EQ(unknown.exception(), nullptr);
    EXPECT_EQ(unknown._exception_type(), nullptr);
    GlobalTraceCapture capture;
    unknown._trace();
    EXPECT_NE(capture.text().find("User Exception: IDL:omg.org/CORBA/UnknownUserException:1.0"),
              std::string::npos);
    EXPECT_THROW(unknown._raise(), CORBA_UnknownUserException);
}

// Every failure of the transport has its own words in the table the library carries, so that
// no user reads "<can't describe exception>" for a gateway that cannot be reached.
TEST(Exceptions, EveryTransportFailureIsDescribedByTheBuiltInTable) {
    using namespace CiTransportMinor;
    // The list is kept by hand: a new COMM_FAILURE code is checked for a description only once it
    // is added here.
    const std::uint32_t commFailures[] = {WRITE_FAILED,
                                          CONNECTION_LOST,
                                          BAD_GIOP_MESSAGE,
                                          CONNECT_FAILED,
                                          TLS_HANDSHAKE_FAILED,
                                          CERTIFICATE_NOT_TRUSTED,
                                          CERTIFICATE_EXPIRED,
                                          CERTIFICATE_OTHER_HOST,
                                          CONNECTION_REFUSED,
                                          HOST_NOT_RESOLVED,
                                          PROXY_REFUSED,
                                          TIMEOUT,
                                          HTTP_ERROR_STATUS,
                                          BAD_HTTP_REPLY,
                                          BAD_GATEWAY_URL,
                                          WRITE_TIMEOUT,
                                          WRITE_CUT,
                                          GATEWAY_CLOSED,
                                          FORWARDED,
                                          BAD_ADDRESS};
    std::set<std::string> texts;
    for (std::uint32_t minor : commFailures) {
        // The text is copied into a std::string because the exception is a temporary that is gone
        // after this statement.
        std::string text = CORBA_COMM_FAILURE(minor, COMPLETED_NO).description();
        EXPECT_NE(text, "<can't describe exception>") << std::hex << minor;
        texts.insert(text);
    }
    // The set drops duplicates, so its size matches the array only if all texts differ; two
    // failures sharing a text would make it one smaller.
    EXPECT_EQ(texts.size(), std::size(commFailures)); // no two causes share their words
    EXPECT_STREQ(CORBA_COMM_FAILURE(TIMEOUT, COMPLETED_MAYBE).description(),
                 "the gateway did not answer in time");
    // This code is raised as BAD_PARAM, so it has its text under that class and is checked apart
    // from the COMM_FAILURE list.
    EXPECT_STREQ(CORBA_BAD_PARAM(PLAIN_HTTP_REFUSED, COMPLETED_NO).description(),
                 "the gateway's address uses plain http: a login is sent over https only");
    // The texts belong to their class: the same code of another class is not described.
    EXPECT_STREQ(CORBA_MARSHAL(TIMEOUT, COMPLETED_NO).description(), "<can't describe exception>");
}
