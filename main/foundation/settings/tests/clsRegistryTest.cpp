/*
 * Tests clsRegistry on the hive files user.reg and machine.reg of a temporary home folder, partly
 * by writing or reading those files directly. Failing calls return false and leave a code in
 * LastError, which later successes do not reset, so the code is checked right after an expected
 * failure. Several tests use a second instance to see what has really reached the hive rather than
 * what the first one holds. Each TempHome comes before the registry objects, so these are
 * destroyed while it still exists.
 */
#include "clsRegistry.h"
#include "HiveFixture.h"
#include "QStringPrinter.h"

#include <sys/stat.h>

namespace {

const QString options = QStringLiteral("Software\\vandel\\Quillora\\9.0\\Options");

// RegOpen on a missing key reports 2 and leaves the object closed, which RegistryKey shows as -1.
// Initialize creates the same key, including the parents that do not exist yet.
TEST(clsRegistry, InitializeCreatesRegOpenOnlyOpens) {
    TempHome home;
    clsRegistry reg;
    EXPECT_EQ(reg.RegistryKey(), -1);
    EXPECT_FALSE(reg.RegOpen(HKEY_CURRENT_USER, options));
    EXPECT_EQ(reg.LastError(), 2);
    EXPECT_EQ(reg.RegistryKey(), -1);
    ASSERT_TRUE(reg.Initialize(HKEY_CURRENT_USER, options));
    EXPECT_GT(reg.RegistryKey(), 0);
    // The error of the failed call stays after later successes.
    EXPECT_EQ(reg.LastError(), 2);
    reg.RegClose();
    EXPECT_EQ(reg.RegistryKey(), -1);
    // Any spelling of the path names the same key, in every hive file of its own.
    EXPECT_TRUE(reg.RegOpen(HKEY_CURRENT_USER,
                            QStringLiteral("SOFTWARE\\VANDEL\\quillora\\9.0\\options\\")));
    // A temporary instance keeps reg open on the user key. The same path is unknown in the machine
    // hive, because the hives share nothing.
    EXPECT_FALSE(clsRegistry().RegOpen(HKEY_LOCAL_MACHINE, options));
    // A hive value that is none of the known ones fails with 6, the code that calls without an
    // open key also give.
    EXPECT_FALSE(reg.RegOpen(RegistryHive(0x12345678u), options));
    EXPECT_EQ(reg.LastError(), 6);
}

// Key paths and value names are compared without regard to case. The reader is opened before the
// last write, so the 16 it returns shows that it does not keep an old copy of the hive.
TEST(clsRegistry, ValuesInAnySpellingOfKeyAndName) {
    TempHome home;
    clsRegistry writer;
    ASSERT_TRUE(writer.Initialize(HKEY_CURRENT_USER, options));
    ASSERT_TRUE(
        writer.SetString(QStringLiteral("AutobackupPath"), QStringLiteral("/home/anna/q.bak")));
    ASSERT_TRUE(writer.SetLong(QStringLiteral("Language"), 12));
    ASSERT_TRUE(writer.SetLong(QStringLiteral("Negative"), -10));
    clsRegistry reader;
    ASSERT_TRUE(reader.RegOpen(HKEY_CURRENT_USER,
                               QStringLiteral("software\\VANDEL\\QUILLORA\\9.0\\OPTIONS")));
    QString text;
    qint32 number = 0;
    EXPECT_TRUE(reader.GetString(QStringLiteral("autobackuppath"), text));
    EXPECT_EQ(text, QStringLiteral("/home/anna/q.bak"));
    EXPECT_TRUE(reader.GetLong(QStringLiteral("LANGUAGE"), number));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(reader.GetLong(QStringLiteral("Negative"), number));
    EXPECT_EQ(number, -10);
    // A write through one instance is seen by the next read of another.
    ASSERT_TRUE(writer.SetLong(QStringLiteral("language"), 16));
    EXPECT_TRUE(reader.GetLong(QStringLiteral("Language"), number));
    EXPECT_EQ(number, 16);
    // The value keeps the spelling it was created with.
    EXPECT_TRUE(readHive(home, "user.reg").contains("\"Language\"=dword:00000010"));
}

// The hive is written by hand to get types and lengths that SetString and SetLong do not produce.
// GetString accepts the plain text type alone, so the expandable (2) and multiple (7) forms fail
// with 13. GetLong needs the number type with its full four bytes: "Binary" has the length but not
// the type, "ShortNumber" the type but not the length. Text of no bytes at all fails with 5,
// unlike "Empty", which is valid.
TEST(clsRegistry, ReadsFailOnMissingValuesAndOtherTypes) {
    TempHome home;
    writeHive(home, "user.reg",
              "[Software\\vandel\\Quillora\\9.0\\Options]\n"
              "\"Text\"=\"abc\"\n"
              "\"Empty\"=\"\"\n"
              "\"Number\"=dword:00000007\n"
              "\"ZeroBytes\"=hex(1):\n"
              "\"Expand\"=hex(2):41,00\n"
              "\"Multi\"=hex(7):41,00,00\n"
              "\"Binary\"=hex:01,02,03,04\n"
              "\"ShortNumber\"=hex(4):01,02\n"
              "\"NoZero\"=hex(1):41,42\n");
    clsRegistry reg;
    ASSERT_TRUE(reg.RegOpen(HKEY_CURRENT_USER, options));
    const struct {
        const char* name;
        bool stringOk;
        int stringError;
        const char* text;
        bool longOk;
        int longError;
        qint32 number;
    } cases[] = {
        {"Text", true, 0, "abc", false, 13, 0},
        {"Empty", true, 0, "", false, 13, 0},
        {"Number", false, 13, "", true, 0, 7},
        {"ZeroBytes", false, 5, "", false, 13, 0},
        {"Expand", false, 13, "", false, 13, 0},
        {"Multi", false, 13, "", false, 13, 0},
        {"Binary", false, 13, "", false, 13, 0},
        {"ShortNumber", false, 13, "", false, 13, 0},
        // The last byte is dropped whatever it is.
        {"NoZero", true, 0, "A", false, 13, 0},
        {"Missing", false, 2, "", false, 2, 0},
    };
    // Both getters run on every row. The error is compared just in the failing branch, since a
    // success leaves the code of an earlier row in place.
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // The start values differ from every expected result, which proves that a failed read
        // leaves the caller's variable as it was.
        QString text = QStringLiteral("unchanged");
        qint32 number = -99;
        EXPECT_EQ(reg.GetString(name, text), c.stringOk) << c.name;
        if (c.stringOk) {
            EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.name;
        } else {
            EXPECT_EQ(reg.LastError(), c.stringError) << c.name;
            EXPECT_EQ(text, QStringLiteral("unchanged")) << c.name;
        }
        EXPECT_EQ(reg.GetLong(name, number), c.longOk) << c.name;
        if (c.longOk) {
            EXPECT_EQ(number, c.number) << c.name;
        } else {
            EXPECT_EQ(reg.LastError(), c.longError) << c.name;
            EXPECT_EQ(number, -99) << c.name;
        }
    }
}

TEST(clsRegistry, EmptyTextRoundTripsAndUnicodeSurvives) {
    TempHome home;
    clsRegistry reg;
    ASSERT_TRUE(reg.Initialize(HKEY_CURRENT_USER, options));
    // Quotes, backslashes (one of them last, before the closing quote) and a line break would all
    // damage the line-based hive text if they were written unescaped. The blanks show that nothing
    // is trimmed at this level.
    for (const QString& text : {QString(), QStringLiteral("Zürich \"Quai\" C:\\Daten\\"),
                                QStringLiteral("  blanks  "), QStringLiteral("two\nlines")}) {
        ASSERT_TRUE(reg.SetString(QStringLiteral("V"), text));
        // Without this start value, a read that did nothing would pass for the empty text.
        QString back = QStringLiteral("unchanged");
        EXPECT_TRUE(reg.GetString(QStringLiteral("V"), back));
        EXPECT_EQ(back, text);
    }
}

// A batch writes the hive once at its end; a read in between and closing the key write what
// was collected, so nothing set is ever lost.
TEST(clsRegistry, BatchWritesOnceAtItsEndAndNeverLosesAValue) {
    TempHome home;
    clsRegistry reg;
    ASSERT_TRUE(reg.Initialize(HKEY_CURRENT_USER, options));
    // Taken after Initialize, which has already written the new key; from here on the file may
    // change just through the batch.
    const QByteArray before = readHive(home, "user.reg");
    reg.BeginBatch();
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(reg.SetLong(QStringLiteral("Col%1").arg(i), i));
    ASSERT_TRUE(reg.SetString(QStringLiteral("Sort"), QStringLiteral("Asc")));
    EXPECT_EQ(readHive(home, "user.reg"), before) << "nothing is written during the batch";
    ASSERT_TRUE(reg.EndBatch());
    // Reading through a second instance proves that the values are in the hive and not merely held
    // by the one that collected them.
    clsRegistry other;
    ASSERT_TRUE(other.RegOpen(HKEY_CURRENT_USER, options));
    for (int i = 0; i < 50; ++i) {
        qint32 v = -1;
        EXPECT_TRUE(other.GetLong(QStringLiteral("Col%1").arg(i), v));
        EXPECT_EQ(v, i);
    }

    // A read during a batch sees what was set; closing the key writes the rest.
    reg.BeginBatch();
    ASSERT_TRUE(reg.SetLong(QStringLiteral("Col0"), 100));
    qint32 v = -1;
    EXPECT_TRUE(reg.GetLong(QStringLiteral("Col0"), v));
    EXPECT_EQ(v, 100);
    // Set after the read, because that read has already written Col0. Col1 is thus still pending
    // when RegClose has to write it, with no EndBatch call.
    ASSERT_TRUE(reg.SetLong(QStringLiteral("Col1"), 101));
    reg.RegClose();
    EXPECT_TRUE(other.GetLong(QStringLiteral("Col1"), v));
    EXPECT_EQ(v, 101);
}

// InitializeOnFirstWrite succeeds without touching the hive, so merely opening a grid's settings
// leaves no empty key behind. Until the first write, reads behave as on an empty key and report a
// missing value (2), not a deleted key.
TEST(clsRegistry, KeyCreatedOnFirstWriteReadsAsEmptyUntilThen) {
    TempHome home;
    const QString grid = options + QStringLiteral("\\Grids\\Ready");
    clsRegistry reg;
    ASSERT_TRUE(reg.InitializeOnFirstWrite(HKEY_CURRENT_USER, grid));
    EXPECT_FALSE(clsRegistry().RegOpen(HKEY_CURRENT_USER, grid)) << "not created yet";
    qint32 v = -1;
    EXPECT_FALSE(reg.GetLong(QStringLiteral("ColPosition0"), v));
    EXPECT_EQ(reg.LastError(), 2) << "an empty key, not a deleted one";
    QString name;
    EXPECT_FALSE(reg.GetValueName(0, name));

    // The key and its first values arrive in one write.
    const QByteArray before = readHive(home, "user.reg");
    reg.BeginBatch();
    ASSERT_TRUE(reg.SetLong(QStringLiteral("ColPosition0"), 0));
    ASSERT_TRUE(reg.SetString(QStringLiteral("SortOrder"), QStringLiteral("Asc")));
    EXPECT_EQ(readHive(home, "user.reg"), before);
    ASSERT_TRUE(reg.EndBatch());
    clsRegistry other;
    ASSERT_TRUE(other.RegOpen(HKEY_CURRENT_USER, grid));
    EXPECT_TRUE(other.GetLong(QStringLiteral("ColPosition0"), v));
    EXPECT_EQ(v, 0);

    // Once created, a key deleted by someone else is deleted, as for any open key.
    ASSERT_TRUE(other.RegOpen(HKEY_CURRENT_USER, options + QStringLiteral("\\Grids")));
    ASSERT_TRUE(other.DeleteKey(QStringLiteral("Ready")));
    // The write must not bring the key back: creating on demand ends with the first successful
    // write, and after that a vanished key is an error.
    EXPECT_FALSE(reg.SetLong(QStringLiteral("ColPosition0"), 1));
    EXPECT_EQ(reg.LastError(), RegistryError::KeyDeleted);

    // An existing key opens as with Initialize.
    clsRegistry existing;
    ASSERT_TRUE(existing.InitializeOnFirstWrite(HKEY_CURRENT_USER, options));
    EXPECT_TRUE(existing.SetLong(QStringLiteral("X"), 1));
}

TEST(clsRegistry, EnumeratesEachSubKeyAndValueOnce) {
    TempHome home;
    clsRegistry reg;
    ASSERT_TRUE(
        reg.Initialize(HKEY_CURRENT_USER, QStringLiteral("Software\\vandel\\Quillora\\9.0")));
    // Six calls give four direct sub-keys: "options" is the existing "Options", "Banks\Deep"
    // creates "Banks" on the way, and "ESR\X" adds nothing at this level.
    for (const char* sub : {"Options", "GridView", "ESR", "options", "Banks\\Deep", "ESR\\X"})
        ASSERT_TRUE(clsRegistry().Initialize(HKEY_CURRENT_USER,
                                             QStringLiteral("Software\\vandel\\Quillora\\9.0\\") +
                                                 QString::fromLatin1(sub)));
    QStringList names;
    QString name;
    // The loop ends at the first index that fails; 259 then tells the end of the list from a real
    // error.
    for (qint32 i = 0; reg.GetSubKeyName(i, name); ++i)
        names.append(name);
    EXPECT_EQ(reg.LastError(), 259);
    // Sub-keys come in alphabetical order, not in the order of creation, where "Options" was
    // first.
    EXPECT_EQ(names, (QStringList{"Banks", "ESR", "GridView", "Options"}));
    EXPECT_FALSE(reg.GetSubKeyName(-1, name));

    clsRegistry opts;
    ASSERT_TRUE(opts.RegOpen(HKEY_CURRENT_USER, options));
    // The last name differs from the first in case alone, so it overwrites that value and adds no
    // entry.
    for (const char* v : {"Language", "Window State", "AutobackupPath", "language"})
        ASSERT_TRUE(opts.SetLong(QString::fromLatin1(v), 1));
    ASSERT_TRUE(opts.SetString(QString(), QStringLiteral("unnamed")));
    names.clear();
    for (qint32 i = 0; opts.GetValueName(i, name); ++i)
        names.append(name);
    EXPECT_EQ(opts.LastError(), 259);
    // Values, unlike sub-keys, keep their order of creation. The unnamed value is listed with an
    // empty name.
    EXPECT_EQ(names, (QStringList{"Language", "Window State", "AutobackupPath", ""}));
    // A name longer than the enumeration's buffer fails that index.
    ASSERT_TRUE(opts.SetLong(QString(300, u'n'), 1));
    // Index 4 is the fifth value, the one just added. The code 234 sets it apart from 259, so a
    // caller can tell an overlong name from the end of the list.
    EXPECT_FALSE(opts.GetValueName(4, name));
    EXPECT_EQ(opts.LastError(), 234);
}

// The steps depend on their order. "A" cannot go while it holds "B"; once "A\b" is deleted, the
// same key can be removed. "C" is deleted as "c", so the last step finds nothing and gets 2.
TEST(clsRegistry, DeleteKeyOnlyOfKeysWithoutSubKeys) {
    TempHome home;
    clsRegistry reg;
    ASSERT_TRUE(reg.Initialize(HKEY_CURRENT_USER, QStringLiteral("Software\\vandel")));
    ASSERT_TRUE(
        clsRegistry().Initialize(HKEY_CURRENT_USER, QStringLiteral("Software\\vandel\\A\\B")));
    ASSERT_TRUE(clsRegistry().Initialize(HKEY_CURRENT_USER, QStringLiteral("Software\\vandel\\C")));
    const struct {
        const char* key;
        bool ok;
        int error;
    } steps[] = {
        {"a", false, 5},    // has a sub-key
        {"Nope", false, 2}, // missing
        {"", false, 87},    // not the open key itself
        {"A\\b", true, 0},  {"A", true, 0}, {"c", true, 0}, {"C", false, 2},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(reg.DeleteKey(QString::fromLatin1(s.key)), s.ok) << s.key;
        if (!s.ok) {
            EXPECT_EQ(reg.LastError(), s.error) << s.key;
        }
    }
    // "A" and "C" were the only sub-keys, so index 0 must now fail. This also makes "vandel"
    // itself deletable below.
    QString name;
    EXPECT_FALSE(reg.GetSubKeyName(0, name));
    // A key deleted while open fails every later call.
    clsRegistry parent;
    ASSERT_TRUE(parent.RegOpen(HKEY_CURRENT_USER, QStringLiteral("Software")));
    // reg still has this key open. Its later calls get 1018, which differs from the 2 of a value
    // missing in an existing key.
    ASSERT_TRUE(parent.DeleteKey(QStringLiteral("vandel")));
    EXPECT_FALSE(reg.SetLong(QStringLiteral("X"), 1));
    EXPECT_EQ(reg.LastError(), 1018);
    qint32 n = 0;
    EXPECT_FALSE(reg.GetLong(QStringLiteral("X"), n));
    EXPECT_EQ(reg.LastError(), 1018);
}

// An object that was never opened refuses each call instead of falling back to some default key.
// RegClose on it is harmless and may be called without a check.
TEST(clsRegistry, WithoutAnOpenKeyEveryMemberFails) {
    TempHome home;
    clsRegistry reg;
    QString text;
    qint32 number = 0;
    EXPECT_FALSE(reg.GetString(QStringLiteral("V"), text));
    EXPECT_FALSE(reg.SetString(QStringLiteral("V"), text));
    EXPECT_FALSE(reg.GetLong(QStringLiteral("V"), number));
    EXPECT_FALSE(reg.SetLong(QStringLiteral("V"), 1));
    EXPECT_FALSE(reg.GetSubKeyName(0, text));
    EXPECT_FALSE(reg.GetValueName(0, text));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("V")));
    EXPECT_EQ(reg.LastError(), 6);
    reg.RegClose();
    EXPECT_EQ(reg.RegistryKey(), -1);
}

TEST(clsRegistry, ReadOnlyHiveReadsButRefusesWrites) {
    TempHome home;
    writeHive(home, "machine.reg",
              "[SOFTWARE\\vandel\\Quillora\\9.0\\Database]\n\"NAME\"=\"/data/q.db\"\n");
    // Mode 0444 leaves read permission alone. The temporary from encodeName lives until the end of
    // the full expression, so the pointer stays valid during the call.
    ASSERT_EQ(
        ::chmod(QFile::encodeName(home.file(QStringLiteral("machine.reg"))).constData(), 0444), 0);
    const QString database = QStringLiteral("Software\\vandel\\Quillora\\9.0\\Database");
    QString text;
    clsRegistry opened;
    EXPECT_TRUE(opened.RegOpen(HKEY_LOCAL_MACHINE, database));
    EXPECT_TRUE(opened.GetString(QStringLiteral("NAME"), text));
    EXPECT_EQ(text, QStringLiteral("/data/q.db"));
    clsRegistry initialized;
    // Initialize succeeds here because the key exists and nothing has to be written; the refusal
    // (5) comes with the first value set.
    EXPECT_TRUE(initialized.Initialize(HKEY_LOCAL_MACHINE, database));
    EXPECT_FALSE(initialized.SetString(QStringLiteral("NAME"), QStringLiteral("/other")));
    EXPECT_EQ(initialized.LastError(), 5);
    EXPECT_FALSE(initialized.SetLong(QStringLiteral("Index"), 1));
    EXPECT_EQ(initialized.LastError(), 5);
    clsRegistry created;
    // A new key would have to be written, so this time Initialize itself fails and the object
    // stays closed.
    EXPECT_FALSE(created.Initialize(HKEY_LOCAL_MACHINE, database + QStringLiteral("\\New")));
    EXPECT_EQ(created.LastError(), 5);
    EXPECT_EQ(created.RegistryKey(), -1);
    clsRegistry root;
    ASSERT_TRUE(
        root.RegOpen(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0")));
    EXPECT_FALSE(root.DeleteKey(QStringLiteral("Database")));
    EXPECT_EQ(root.LastError(), 5);
    // Read again after the refused writes and the refused deletion: the instance opened at the
    // start still finds its key and the old value.
    EXPECT_TRUE(opened.GetString(QStringLiteral("NAME"), text));
    EXPECT_EQ(text, QStringLiteral("/data/q.db"));
}

} // namespace
