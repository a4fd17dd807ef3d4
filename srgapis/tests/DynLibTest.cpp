/*
 * Checks how BcDynLib builds file names, loads a library from the folder of the running program,
 * resolves functions in it, runs an optional init function and unloads it again, and how
 * BcDynLibManager keeps its two lists. Strings handed out as char* pass through owned(), which
 * frees them, while programFolder() works out the expected folder independently through /proc. The
 * loading tests need libsrgtestplug.so next to the test binary.
 */
#include "BcDynLib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Takes over a malloc-style string: the text is copied before the free, so callers can compare the
// result without leaking. Null becomes "<null>", and free(nullptr) does nothing.
std::string owned(char* text) {
    std::string result = text ? text : "<null>";
    std::free(text);
    return result;
}

// readlink writes no terminating zero, so the path is built from the returned length; a failed
// call gives an empty path.
std::string programFolder() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/'));
}

} // namespace

TEST(DynLib, FileNames) {
    // The special case is case-sensitive: lower-case "gssapi" gets no "lib" prefix, while "GSSAPI"
    // is treated like any other name.
    EXPECT_EQ(owned(BcDynLib::library_file_name("gssapi", 3)), "gssapi.so");
    EXPECT_EQ(owned(BcDynLib::library_file_name("GSSAPI", 3)), "libGSSAPI.so");
    EXPECT_EQ(owned(BcDynLib::library_file_name("abc", 0)), "libabc.so");
    EXPECT_EQ(BcDynLib::library_file_name(nullptr, 3), nullptr);
}

TEST(DynLib, MissingLibraryReportsAndKeepsTheTriedName) {
    BcDynLib library("nosuchlibrary", 3);
    EXPECT_FALSE(library.loaded());
    EXPECT_STREQ(library.error_text(), "library not open");
    EXPECT_STRNE(library.system_error_text(), "");
    EXPECT_STREQ(library.file_name(), "libnosuchlibrary.so");
    // Resolving without a loaded library returns null and leaves the error text from the failed
    // load in place.
    EXPECT_EQ(library.resolve("anything"), nullptr);
    EXPECT_STREQ(library.error_text(), "library not open");
}

TEST(DynLib, LoadsFromItsOwnFolderResolvesAndUnloads) {
    EXPECT_EQ(owned(BcDynLib::own_folder()), programFolder());
    BcDynLib library("srgtestplug", 3);
    ASSERT_TRUE(library.loaded()) << library.system_error_text();
    EXPECT_STREQ(library.file_name(), "libsrgtestplug.so");
    EXPECT_EQ(owned(BcDynLib::library_folder("srgtestplug", 3)), programFolder());

    auto value = reinterpret_cast<int (*)()>(library.resolve("srg_plug_value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value(), 42);
    EXPECT_STREQ(library.error_text(), "");
    EXPECT_EQ(library.resolve("srg_no_such_function"), nullptr);
    EXPECT_STREQ(library.error_text(),
                 "could not resolve function 'srg_no_such_function' in 'libsrgtestplug.so'");

    EXPECT_TRUE(library.unload());
    EXPECT_FALSE(library.loaded());
    EXPECT_STREQ(library.file_name(), "");
    EXPECT_TRUE(library.unload()); // the second does nothing
    EXPECT_EQ(library.resolve("srg_plug_value"), nullptr);
}

TEST(DynLib, InitFunctionWithAndWithoutArgument) {
    int argument = 0;
    // The init function runs inside the constructor and receives &argument, so the 7 is already
    // there when the next line reads it.
    BcDynLib withArgument("srgtestplug", 3, "srg_plug_init", &argument);
    EXPECT_TRUE(withArgument.loaded());
    EXPECT_EQ(argument, 7);

    BcDynLib plain("srgtestplug", 3, "srg_plug_init_plain", nullptr);
    auto calls = reinterpret_cast<int (*)()>(plain.resolve("srg_plug_plain_init_calls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 1);

    BcDynLib missingInit("srgtestplug", 3, "srg_no_init", nullptr);
    EXPECT_TRUE(missingInit.loaded()); // stays loaded, the load reports failure
    EXPECT_STREQ(missingInit.error_text(),
                 "could not resolve function 'srg_no_init' in 'libsrgtestplug.so'");
}

TEST(DynLib, NothingIsLoadedFromOutsideItsOwnFolder) {
    struct Case {
        const char* fileName;
    } cases[] = {{"libc.so.6"},                       // found only through the search path
                 {"/lib/x86_64-linux-gnu/libc.so.6"}, // an absolute path
                 {"../tests/libsrgtestplug.so"},      // a relative path
                 {"sub/libsrgtestplug.so"},
                 {""}};
    for (const Case& c : cases) {
        // A null name constructs an object with nothing loaded, so load() alone decides about each
        // file name.
        BcDynLib library(nullptr, 3);
        EXPECT_FALSE(library.load(c.fileName, nullptr, nullptr)) << c.fileName;
        EXPECT_FALSE(library.loaded());
        EXPECT_STREQ(library.error_text(), "library not open");
    }
    BcDynLib byName("../tests/srgtestplug", 3);
    EXPECT_FALSE(byName.loaded());
}

TEST(DynLibManager, RegisteredAndRemovedLists) {
    BcDynLibManager* manager = BcDynLibManager::instance();
    EXPECT_EQ(BcDynLibManager::instance(), manager);
    // The lists are process-wide and outlive the test.
    static BcDynLib a(nullptr, 3), b(nullptr, 3), stranger(nullptr, 3);
    // add() puts the new entry at the head and links through the object's own next field, hence b
    // before a.
    manager->add(&a);
    manager->add(&b);
    EXPECT_EQ(manager->registered(), &b);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.next, nullptr);
    BcDynLib* removedBefore = manager->removed();
    manager->remove(&stranger); // never added: nothing changes
    EXPECT_EQ(manager->registered(), &b);
    EXPECT_EQ(manager->removed(), removedBefore);
    manager->remove(&a);
    EXPECT_EQ(manager->registered(), &b);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(manager->removed(), &a);
    // The same next field serves both lists: b leaves the registered list and becomes head of the
    // removed one, now pointing at a.
    manager->remove(&b);
    EXPECT_EQ(manager->removed(), &b);
    EXPECT_EQ(b.next, &a);
}
