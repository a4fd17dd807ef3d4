/*
 * Tests the component runtime from registration to event delivery, using a real component library
 * built for the tests. A typical test registers the library, creates its counter by ProgID and
 * works on it through CallByName, so conversion, letter case and error numbers are checked through
 * the public functions. Other tests give the loader files and paths it must refuse, or a factory
 * in place of a library. The fixture sets a new in-memory table and the plug-in folder before each
 * test, so registrations do not pass from one test to the next.
 */
#include "ComRuntime.h"
#include "AppError.h"
#include "MemoryProgIdTable.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Counts the events and keeps the last value seen. The slot takes its argument by reference, so
// with replaceWith at zero or above it writes into the variable of the component that emitted the
// event; the default of -1 leaves the value alone.
class EventReceiver : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    int seen = 0;
    int replaceWith = -1;
public slots:
    void OnChanged(int& NewCount) {
        ++calls;
        seen = NewCount;
        if (replaceWith >= 0)
            NewCount = replaceWith;
    }
};

class ComRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps registrations out of the classes hive and starts each test with no entries.
        ComRuntime::setProgIdTable(std::make_shared<MemoryProgIdTable>());
        ComRuntime::setPluginFolder(QStringLiteral(QL_COM_TEST_PLUGIN_DIR));
    }
    void TearDown() override { ComRuntime::setPluginFolder(QString()); }
    TempHome home;
};

TEST_F(ComRuntimeTest, RegisteredLibraryCreatesItsComponentByProgId) {
    QString error;
    ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral(QL_COM_TEST_PLUGIN_FILE), &error))
        << error.toStdString();
    // The spelling differs from the registered one on purpose, since lookup must ignore letter
    // case.
    const auto entry = ComRuntime::progIdTable().lookup(QStringLiteral("qltest.COUNTER"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->Library, QStringLiteral(QL_COM_TEST_PLUGIN_FILE));

    std::unique_ptr<QObject> counter(ComRuntime::CreateObject(QStringLiteral("QlTest.Counter")));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->metaObject()->className(), QByteArray("TestCounter"));

    // The counter is still alive here; unregistering takes away table entries, not existing
    // objects.
    ASSERT_TRUE(ComRuntime::unregisterServer(QStringLiteral(QL_COM_TEST_PLUGIN_FILE)));
    EXPECT_FALSE(ComRuntime::progIdTable().lookup(QStringLiteral("QlTest.Counter")));
}

TEST_F(ComRuntimeTest, MembersAreCalledByNameAndEventsReachTheReceiverByReference) {
    ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral(QL_COM_TEST_PLUGIN_FILE)));
    std::unique_ptr<QObject> counter(ComRuntime::CreateObject(QStringLiteral("QlTest.Counter")));
    using ComRuntime::CallType;

    // The property is declared as Count, so the lower-case name also checks that letter case is
    // ignored.
    ComRuntime::CallByName(counter.get(), QStringLiteral("count"), CallType::Let, {5});
    EXPECT_EQ(ComRuntime::CallByName(counter.get(), QStringLiteral("Count"), CallType::Get), 5);

    // Declared after the counter, so it is destroyed first, and QObject then ends the connection
    // by itself.
    EventReceiver receiver;
    ASSERT_TRUE(ComRuntime::ConnectEvent(counter.get(), QStringLiteral("changed"), &receiver,
                                         QStringLiteral("OnChanged")));
    // A text argument is converted to the parameter type, as late binding does.
    EXPECT_EQ(ComRuntime::CallByName(counter.get(), QStringLiteral("Add"), CallType::Method,
                                     {QStringLiteral("3")}),
              8);
    // The event carried the new count, 5 + 3 = 8, and came exactly once.
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.seen, 8);
    // The next Add computes 8 + 1 = 9 and emits it; the slot overwrites it with 100, and that is
    // what the component stores and returns.
    receiver.replaceWith = 100;
    EXPECT_EQ(ComRuntime::CallByName(counter.get(), QStringLiteral("ADD"), CallType::Method, {1}),
              100);

    // An indexed property: read with Get and the index, written with Let, index and value.
    ComRuntime::CallByName(counter.get(), QStringLiteral("Item"), CallType::Let,
                           {1, QStringLiteral("b")});
    // Item is a method with an index, not a property, so Get calls Item(1), and the Let above had
    // to find setItem(1, "b").
    EXPECT_EQ(ComRuntime::CallByName(counter.get(), QStringLiteral("Item"), CallType::Get, {1}),
              QStringLiteral("b"));
}

// Runs each failing call and compares the number of the AppError it raises. An exception of
// another type is not caught here and fails the test.
TEST_F(ComRuntimeTest, FailuresRaiseTheirNumbers) {
    ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral(QL_COM_TEST_PLUGIN_FILE)));
    std::unique_ptr<QObject> counter(ComRuntime::CreateObject(QStringLiteral("QlTest.Counter")));
    using ComRuntime::CallType;
    // Name has a reader but no writer, so writing it gives 383, not the 438 of a member that does
    // not exist. Add exists with one parameter, so two arguments give 450, while one text that is
    // no number gives 13.
    const struct {
        const char* what;
        std::function<void()> call;
        long number;
    } cases[] = {
        {"unknown ProgID", [] { ComRuntime::CreateObject(QStringLiteral("No.Such")); }, 429},
        {"unknown member",
         [&] { ComRuntime::CallByName(counter.get(), QStringLiteral("Nope"), CallType::Get); },
         438},
        {"known method, wrong number of arguments",
         [&] {
             ComRuntime::CallByName(counter.get(), QStringLiteral("Add"), CallType::Method, {1, 2});
         },
         450},
        {"read-only property",
         [&] { ComRuntime::CallByName(counter.get(), QStringLiteral("Name"), CallType::Let, {1}); },
         383},
        {"argument of the wrong type",
         [&] {
             ComRuntime::CallByName(counter.get(), QStringLiteral("Add"), CallType::Method,
                                    {QStringLiteral("many")});
         },
         13},
        {"null object",
         [] { ComRuntime::CallByName(nullptr, QStringLiteral("Count"), CallType::Get); }, 91},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only when the call returned normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, c.number) << c.what;
        }
    }
    // The count was never set, so anything but 0 means that one of the refused calls to Add ran
    // after all.
    EXPECT_EQ(ComRuntime::CallByName(counter.get(), QStringLiteral("Count"), CallType::Get), 0)
        << "a failed call changes nothing";
}

TEST_F(ComRuntimeTest, LibrariesLoadOnlyFromThePluginFolderByPlainName) {
    // A copy of the working test library, so a refusal is due to where it lies and not to what it
    // holds.
    const QString outside = home.file(QStringLiteral("libevil.so"));
    QFile::copy(QStringLiteral(QL_COM_TEST_PLUGIN_DIR "/" QL_COM_TEST_PLUGIN_FILE), outside);
    // In turn: an absolute path outside the plug-in folders, a relative path that climbs out, a
    // folder name, a missing file and a name that is not a library's.
    const QString names[] = {outside, QStringLiteral("../testplugins/") + QL_COM_TEST_PLUGIN_FILE,
                             QStringLiteral(".."), QStringLiteral("libnothere.so"),
                             QStringLiteral("notalibrary.txt")};
    for (const QString& name : names) {
        QString error;
        EXPECT_FALSE(ComRuntime::registerServer(name, &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // A table entry that names a path is refused at creation too.
    ComRuntime::progIdTable().store(ProgIdEntry{QStringLiteral("Evil.Thing"), outside});
    EXPECT_THROW(ComRuntime::CreateObject(QStringLiteral("Evil.Thing")), AppError);
}

// Builds a folder with one library for each rule and runs every case through both checkLibraryFile
// and openLibraryFile, which must agree.
TEST_F(ComRuntimeTest, TheLibraryChecksRefuseLinksAndFilesOthersCouldChange) {
    // A folder of this test's own, so the mode bits decide (they do for root too).
    const QString folder = home.file(QStringLiteral("libs"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    // Modes are set explicitly because the umask could otherwise leave a group write bit and have
    // the good files refused.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + QStringLiteral("/sub")).constData(), 0755), 0);
    const QString source = QStringLiteral(QL_COM_TEST_PLUGIN_DIR "/" QL_COM_TEST_PLUGIN_FILE);
    const QString good = folder + QStringLiteral("/libgood.so");
    ASSERT_TRUE(QFile::copy(source, good));
    ASSERT_EQ(::chmod(QFile::encodeName(good).constData(), 0755), 0);
    const QString nested = folder + QStringLiteral("/sub/libnested.so");
    ASSERT_TRUE(QFile::copy(source, nested));
    ASSERT_EQ(::chmod(QFile::encodeName(nested).constData(), 0755), 0);
    const QString outside = home.file(QStringLiteral("libout.so"));
    ASSERT_TRUE(QFile::copy(source, outside));
    // The link points to a file that passes by itself and lies in the same folder, so only its
    // being a link can cause the refusal.
    ASSERT_TRUE(QFile::link(good, folder + QStringLiteral("/liblink.so")));
    const QString open = folder + QStringLiteral("/libopen.so");
    ASSERT_TRUE(QFile::copy(source, open));
    // 0757 gives write permission to others but not to the group.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0757), 0);
    const struct {
        QString candidate;
        // Part of the expected error text; an empty one means that both functions must accept the
        // file.
        const char* refusal; // empty: accepted
        // The last case makes the subfolder group-writable, 0775, and then puts it back. The same
        // nested file is accepted earlier in the list, so the folder's mode alone decides.
        std::function<void()> before, after;
    } cases[] = {
        {good, "", {}, {}},
        {nested, "", {}, {}},
        {outside, "outside the plug-in folders", {}, {}},
        {folder + QStringLiteral("/liblink.so"), "a symbolic link", {}, {}},
        {open, "writable by others than its owner", {}, {}},
        {folder + QStringLiteral("/libmissing.so"), "not found", {}, {}},
        {nested, "writable by others than its owner",
         [&] { ::chmod(QFile::encodeName(folder + QStringLiteral("/sub")).constData(), 0775); },
         [&] { ::chmod(QFile::encodeName(folder + QStringLiteral("/sub")).constData(), 0755); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidate.toStdString() + " " + c.refusal);
        if (c.before)
            c.before();
        QString path, error;
        const bool accepted = ComRuntime::checkLibraryFile(c.candidate, {folder}, path, error);
        void* handle = ComRuntime::openLibraryFile(c.candidate, {folder}, error);
        // Undone before the expectations are looked at, so a failing case does not leave its
        // folder mode to a later one.
        if (c.after)
            c.after();
        if (*c.refusal) {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(handle, nullptr);
            // Both calls write to error, so this checks the reason openLibraryFile gave last.
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.refusal))) << error.toStdString();
        } else {
            EXPECT_TRUE(accepted) << error.toStdString();
            EXPECT_EQ(path, QFileInfo(c.candidate).canonicalFilePath());
            EXPECT_NE(handle, nullptr) << error.toStdString();
        }
        // The caller owns the handle, and an unexpected success is closed too.
        if (handle)
            dlclose(handle);
    }
}

TEST_F(ComRuntimeTest, CompiledInFactoryTakesPrecedence) {
    int made = 0;
    // The lambda holds a reference to the local counter made, so the factory must be unregistered
    // before this test ends.
    ComRuntime::registerFactory(QStringLiteral("Built.In"), [&](QWidget*) {
        ++made;
        auto* o = new QObject;
        o->setObjectName(QStringLiteral("built-in"));
        return o;
    });
    // No table entry exists for this ProgID; the factory alone must serve it, whatever the letter
    // case.
    std::unique_ptr<QObject> object(ComRuntime::CreateObject(QStringLiteral("BUILT.IN")));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(object->objectName(), QStringLiteral("built-in"));
    ComRuntime::unregisterFactory(QStringLiteral("Built.In"));
    // With the factory gone nothing answers to the name, so creation raises an error again.
    EXPECT_THROW(ComRuntime::CreateObject(QStringLiteral("Built.In")), AppError);
}

} // namespace

#include "ComRuntimeTest.moc"
