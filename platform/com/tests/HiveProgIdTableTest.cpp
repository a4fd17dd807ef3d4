/*
 * Tests the ProgID table that is kept in the classes hive, both through its methods and by reading
 * the file it writes. A second store opened on the same file stands for another process, which
 * shows that entries pass through the file and not through shared memory. Further tests cover
 * names that must be refused, what remove leaves behind, and a hive that cannot be parsed. The
 * last one goes through the component runtime, with its default table and then with one over the
 * file.
 */
#include "HiveProgIdTable.h"
#include "AppError.h"
#include "ComRuntime.h"
#include "HiveData.h"
#include "HiveStore.h"
#include "TempHome.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives empty bytes for a file that cannot be opened, so a missing file and an empty one look the
// same to the tests.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class HiveProgIdTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComRuntime::setProgIdTable(nullptr); // the hive-backed default
        ComRuntime::setPluginFolder(QStringLiteral(QL_COM_TEST_PLUGIN_DIR));
    }
    void TearDown() override { ComRuntime::setPluginFolder(QString()); }

    QString classesFile() const { return home.file(QStringLiteral("classes.reg")); }
    TempHome home;
};

TEST_F(HiveProgIdTableTest, EntriesLiveInTheClassesHiveAndOutliveTheStore) {
    HiveProgIdTable table;
    ASSERT_TRUE(table.store({QStringLiteral("Quill.Thing"), QStringLiteral("libthing.so.1")}));
    // An empty library is a valid entry, that of a component compiled into the program; lookup
    // must tell it from no entry at all.
    ASSERT_TRUE(table.store({QStringLiteral("Quill.BuiltIn"), QString()}));

    const QByteArray text = readFile(classesFile());
    EXPECT_TRUE(text.contains("[Quill.Thing\\InprocServer32]\n@=\"libthing.so.1\""))
        << text.toStdString();

    // Another process: a store of its own over the same file.
    HiveProgIdTable other(std::make_shared<HiveStore>(classesFile()));
    // Found under another letter case, yet the entry gives back the spelling of the key and not
    // that of the question.
    const auto entry = other.lookup(QStringLiteral("QUILL.THING"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->ProgId, QStringLiteral("Quill.Thing")) << "kept as registered";
    EXPECT_EQ(entry->Library, QStringLiteral("libthing.so.1"));
    const auto builtIn = other.lookup(QStringLiteral("quill.builtin"));
    ASSERT_TRUE(builtIn.has_value());
    EXPECT_TRUE(builtIn->Library.isEmpty());
    EXPECT_FALSE(other.lookup(QStringLiteral("Quill.Missing")).has_value());

    // Registering again replaces the library.
    ASSERT_TRUE(other.store({QStringLiteral("quill.thing"), QStringLiteral("libthing.so.2")}));
    // The change was made through the other store, so this one must notice that the file is newer
    // than what it read before.
    EXPECT_EQ(table.lookup(QStringLiteral("Quill.Thing"))->Library,
              QStringLiteral("libthing.so.2"));
}

// Each bad name must fail in store, lookup and remove alike, and the file must stay the same byte
// for byte.
TEST_F(HiveProgIdTableTest, NamesThatAreNotOneKeyAreRefused) {
    HiveProgIdTable table;
    ASSERT_TRUE(table.store({QStringLiteral("Quill.Thing"), QStringLiteral("libthing.so")}));
    const QByteArray before = readFile(classesFile());
    // The first two are blank and the next three hold a backslash, which serverKeyPath refuses
    // itself. The line break and the 300 characters are left to the hive's own rules for key
    // names.
    const QString names[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("Quill.Thing\\InprocServer32"),
        QStringLiteral("..\\Software\\vandel"),
        QStringLiteral("\\Quill.Thing"),
        QStringLiteral("Quill\nThing"),
        QString(300, u'x'),
    };
    for (const QString& name : names) {
        EXPECT_FALSE(table.store({name, QStringLiteral("libevil.so")})) << name.toStdString();
        EXPECT_FALSE(table.lookup(name).has_value()) << name.toStdString();
        EXPECT_FALSE(table.remove(name)) << name.toStdString();
    }
    EXPECT_EQ(readFile(classesFile()), before);
    // The first bad name with a backslash spells out the path of this very entry, so its library
    // must still be the old one.
    EXPECT_EQ(table.lookup(QStringLiteral("Quill.Thing"))->Library, QStringLiteral("libthing.so"));
}

TEST_F(HiveProgIdTableTest, RemoveTakesOnlyTheServerEntry) {
    HiveProgIdTable table;
    ASSERT_TRUE(table.store({QStringLiteral("Quill.Plain"), QStringLiteral("libplain.so")}));
    ASSERT_TRUE(table.store({QStringLiteral("Quill.Shared"), QStringLiteral("libshared.so")}));
    // Something else keeps a value under the second ProgID.
    auto store = HiveStore::forHive(HKEY_CLASSES_ROOT);
    ASSERT_EQ(store->write([](HiveData& data, bool& changed) {
        // Sets the unnamed value of the ProgID's own key, not of the InprocServer32 key below it.
        data.setValue(QStringLiteral("Quill.Shared"),
                      RegistryValue::text(QString(), QStringLiteral("Shared thing")));
        changed = true;
        return RegistryError::Success;
    }),
              RegistryError::Success);

    // Nothing else is kept under this ProgID, so its own key must go along with the server entry.
    EXPECT_TRUE(table.remove(QStringLiteral("QUILL.PLAIN")));
    // True as well: the result tells that the server entry was removed, even where the ProgID's
    // key stays.
    EXPECT_TRUE(table.remove(QStringLiteral("Quill.Shared")));
    EXPECT_FALSE(table.remove(QStringLiteral("Quill.Plain"))) << "already gone";
    EXPECT_FALSE(table.lookup(QStringLiteral("Quill.Shared")).has_value());
    store->read([](const HiveData& data) {
        EXPECT_FALSE(data.hasKey(QStringLiteral("Quill.Plain")));
        EXPECT_TRUE(data.hasKey(QStringLiteral("Quill.Shared"))) << "its other value stays";
        return 0;
    });
}

TEST_F(HiveProgIdTableTest, UnreadableHiveIsNeitherUsedNorOverwritten) {
    // The entry itself is well formed; the last line alone makes the file unreadable as a hive.
    const QByteArray broken = "[Quill.Thing\\InprocServer32]\n@=\"libthing.so\"\nthis is no line\n";
    {
        // The block ends the life of the file object, which writes out and closes the file before
        // the table reads it.
        QFile f(classesFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(broken);
    }
    HiveProgIdTable table;
    EXPECT_FALSE(table.store({QStringLiteral("Quill.Other"), QStringLiteral("libother.so")}));
    // Saving a new hive here would lose whatever the unreadable file still holds, so the bytes
    // must be unchanged.
    EXPECT_EQ(readFile(classesFile()), broken);
}

TEST_F(HiveProgIdTableTest, RuntimeRegistersServersIntoTheHiveByDefault) {
    QString error;
    ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral(QL_COM_TEST_PLUGIN_FILE), &error))
        << error.toStdString();
    // The library names its own ProgIDs, so the key appears although the test passed only a file
    // name.
    EXPECT_TRUE(readFile(classesFile()).contains("[QlTest.Counter\\InprocServer32]"));

    // A later process finds the component through the file alone.
    ComRuntime::setProgIdTable(
        std::make_shared<HiveProgIdTable>(std::make_shared<HiveStore>(classesFile())));
    std::unique_ptr<QObject> counter(ComRuntime::CreateObject(QStringLiteral("qltest.counter")));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->metaObject()->className(), QByteArray("TestCounter"));

    // Removes the entry through the explicit store; the default table, put back next, must see
    // that it is gone.
    ASSERT_TRUE(ComRuntime::unregisterServer(QStringLiteral(QL_COM_TEST_PLUGIN_FILE)));
    ComRuntime::setProgIdTable(nullptr);
    EXPECT_FALSE(ComRuntime::progIdTable().lookup(QStringLiteral("QlTest.Counter")));
    EXPECT_THROW(ComRuntime::CreateObject(QStringLiteral("QlTest.Counter")), AppError);
}

} // namespace
