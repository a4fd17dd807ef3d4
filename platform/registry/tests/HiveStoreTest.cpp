/*
 * Runs the hive store against real files in a temporary home folder, alone, beside other writers
 * and together with the command-line tool started as a child process. A test first creates its
 * TempHome and then asks forHive for the store, because the hive's path follows the current home
 * folder. Changes go through write and its callback, lookups through read. Several tests also
 * compare the file's bytes, which shows what reached the disk and what was left alone.
 */
#include "HiveStore.h"
#include "TempHome.h"

#include "QStringPrinter.h"
#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString optionsKey = QStringLiteral("Software\\vandel\\Quillora\\9.0\\Options");

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates and refills an existing file instead of replacing it. The bytes are flushed when f
// goes out of scope. A failed ASSERT_TRUE ends this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Creates the key if needed, sets the value and raises changed, without which write saves nothing.
// The callback's code comes back through write unless the store itself refuses, for instance with
// AccessDenied or RegistryCorrupt.
qint32 setValue(HiveStore& store, const QString& key, const RegistryValue& value) {
    return store.write([&](HiveData& data, bool& changed) {
        data.createKey(key);
        data.setValue(key, value);
        changed = true;
        return RegistryError::Success;
    });
}

// Gives nullopt both for a missing value and for one that is not a four-byte REG_DWORD. The number
// is copied out inside the callback, so no pointer into the store's data outlives the read.
std::optional<quint32> dwordOf(HiveStore& store, const QString& key, const QString& name) {
    return store.read([&](const HiveData& data) -> std::optional<quint32> {
        const RegistryValue* v = data.value(key, name);
        quint32 n = 0;
        return v && v->toDword(n) ? std::optional(n) : std::nullopt;
    });
}

TEST(HiveStore, OneStorePerHiveFileInTheHomeFolder) {
    TempHome home;
    const auto user = HiveStore::forHive(HKEY_CURRENT_USER);
    // Asking twice must give the same object, so that users of one hive in this process share one
    // store.
    EXPECT_EQ(user, HiveStore::forHive(HKEY_CURRENT_USER));
    EXPECT_EQ(user->path(), home.file(QStringLiteral("user.reg")));
    EXPECT_EQ(HiveStore::forHive(HKEY_LOCAL_MACHINE)->path(),
              home.file(QStringLiteral("machine.reg")));
    EXPECT_EQ(HiveStore::forHive(HKEY_CLASSES_ROOT)->path(),
              home.file(QStringLiteral("classes.reg")));
    EXPECT_EQ(HiveStore::forHive(RegistryHive(0x80000003u)), nullptr);

    ASSERT_EQ(setValue(*user, optionsKey, RegistryValue::dword(QStringLiteral("Language"), 12)),
              RegistryError::Success);
    const QByteArray text = readFile(home.file(QStringLiteral("user.reg")));
    EXPECT_TRUE(text.contains("[Software\\vandel\\Quillora\\9.0\\Options]\n"
                              "\"Language\"=dword:0000000c\n"))
        << text.toStdString();
    // Nothing but the hive and its lock file is left in the folder.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("user.reg"), QStringLiteral("user.reg.lock")}));
}

TEST(HiveStore, SeesWhatAnotherWriterPutIntoTheFile) {
    TempHome home;
    const auto store = HiveStore::forHive(HKEY_CURRENT_USER);
    ASSERT_EQ(setValue(*store, optionsKey, RegistryValue::dword(QStringLiteral("Language"), 7)),
              RegistryError::Success);
    // A store that relied on its loaded copy after this read would go on answering 7 in the loop
    // below.
    EXPECT_EQ(dwordOf(*store, optionsKey, QStringLiteral("Language")), 7u);
    // Rewritten in place, same size, within the same clock tick: still seen.
    const QString file = home.file(QStringLiteral("user.reg"));
    for (quint32 language : {9u, 12u, 16u}) {
        // Padding to eight digits keeps the file's length equal for each number: 9 gives 00000009
        // and 16 gives 00000010. The size can therefore not reveal the change.
        writeFile(file,
                  QByteArray("[Software\\vandel\\Quillora\\9.0\\Options]\n\"Language\"=dword:") +
                      QByteArray::number(language, 16).rightJustified(8, '0') + "\n");
        EXPECT_EQ(dwordOf(*store, optionsKey, QStringLiteral("Language")), language);
    }
    // A write reloads first, so the other writer's value stays.
    ASSERT_EQ(setValue(*store, optionsKey, RegistryValue::dword(QStringLiteral("Other"), 1)),
              RegistryError::Success);
    EXPECT_EQ(dwordOf(*store, optionsKey, QStringLiteral("Language")), 16u);
    // A hive file that is gone counts as an empty hive, so values loaded earlier must not be
    // returned.
    QFile::remove(file);
    EXPECT_EQ(dwordOf(*store, optionsKey, QStringLiteral("Language")), std::nullopt);
}

TEST(HiveStore, ReadOnlyHiveIsReadButNeverWritten) {
    TempHome home;
    const auto store = HiveStore::forHive(HKEY_LOCAL_MACHINE);
    ASSERT_EQ(setValue(*store, QStringLiteral("A"), RegistryValue::dword(QStringLiteral("N"), 1)),
              RegistryError::Success);
    const QString file = home.file(QStringLiteral("machine.reg"));
    const QByteArray before = readFile(file);
    // Takes the write permission from the file while the folder is left as it was. Replacing the
    // file by a rename would still be possible there, so the refusal has to come from the hive's
    // own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    EXPECT_FALSE(store->isWritable());
    EXPECT_EQ(setValue(*store, QStringLiteral("A"), RegistryValue::dword(QStringLiteral("N"), 2)),
              RegistryError::AccessDenied);
    EXPECT_EQ(dwordOf(*store, QStringLiteral("A"), QStringLiteral("N")), 1u);
    EXPECT_EQ(readFile(file), before);
}

TEST(HiveStore, AnUnreadableHiveIsNotOverwritten) {
    TempHome home;
    const QString file = home.file(QStringLiteral("user.reg"));
    const QByteArray broken = "[A]\n\"N\"=dword:00000001\nthis line was typed by hand\n[B]\n";
    writeFile(file, broken);
    const auto store = HiveStore::forHive(HKEY_CURRENT_USER);
    EXPECT_TRUE(store->loadError().contains(QStringLiteral("line 3")));
    EXPECT_EQ(dwordOf(*store, QStringLiteral("A"), QStringLiteral("N")), 1u);
    // The value before the bad line can be read, but saving now would write just the part that was
    // parsed and lose the typed line, so write refuses.
    EXPECT_EQ(setValue(*store, QStringLiteral("A"), RegistryValue::dword(QStringLiteral("N"), 2)),
              RegistryError::RegistryCorrupt);
    EXPECT_EQ(readFile(file), broken);
}

TEST(HiveStore, ChangeErrorsAndNoChangesLeaveTheFileAlone) {
    TempHome home;
    const auto store = HiveStore::forHive(HKEY_CURRENT_USER);
    // Success without raising changed means there is nothing to save, and not even an empty hive
    // file is created.
    EXPECT_EQ(store->write([](HiveData&, bool&) { return RegistryError::Success; }),
              RegistryError::Success);
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("user.reg"))));
    // The callback alters the data and raises changed but then reports an error. The error wins:
    // it is returned, no file appears, and key X is dropped from memory, as the read below shows.
    EXPECT_EQ(store->write([](HiveData& data, bool& changed) {
        data.createKey(QStringLiteral("X"));
        changed = true;
        return RegistryError::NotFound;
    }),
              RegistryError::NotFound);
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("user.reg"))));
    EXPECT_FALSE(store->read([](const HiveData& d) { return d.hasKey(QStringLiteral("X")); }));
}

// Other processes (the command-line tool) write the same hive while this one writes too:
// every value of every writer must be in the file afterwards.
TEST(HiveStore, ConcurrentWritersInSeveralProcessesLoseNoValue) {
    TempHome home;
    const auto store = HiveStore::forHive(HKEY_LOCAL_MACHINE);
    const int processes = 24;
    const int ownWrites = 150;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < processes; ++i) {
        auto p = std::make_unique<QProcess>();
        // start does not wait for the tool to finish, so the children run beside each other and
        // beside the loop of own writes. Each sets a value name of its own, child0 to child23,
        // which makes a lost update show as a missing value.
        p->start(QStringLiteral(QL_REG_PROGRAM),
                 {QStringLiteral("set"), QStringLiteral("machine"), QStringLiteral("Shared\\Key"),
                  QStringLiteral("child%1").arg(i), QStringLiteral("--dword"), QString::number(i)});
        children.push_back(std::move(p));
    }
    for (int i = 0; i < ownWrites; ++i) {
        // This spelling names the same key as the children's Shared\Key, whichever writer creates
        // it first. Each write has to take in the children's values before it saves, or it would
        // put back an older state of the file.
        ASSERT_EQ(setValue(*store, QStringLiteral("SHARED\\key"),
                           RegistryValue::dword(QStringLiteral("own%1").arg(i), quint32(i))),
                  RegistryError::Success);
    }
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    for (int i = 0; i < processes; ++i)
        EXPECT_EQ(dwordOf(*store, QStringLiteral("Shared\\Key"), QStringLiteral("child%1").arg(i)),
                  quint32(i));
    for (int i = 0; i < ownWrites; ++i)
        EXPECT_EQ(dwordOf(*store, QStringLiteral("Shared\\Key"), QStringLiteral("own%1").arg(i)),
                  quint32(i));
    HiveData parsed;
    EXPECT_TRUE(HiveData::parse(readFile(home.file(QStringLiteral("machine.reg"))), parsed));
}

// Result of one run of the tool. out holds standard output after qlReg but standard error after
// qlRegBatch.
struct ToolRun {
    int exitCode;
    QString out;
};

ToolRun qlReg(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QL_REG_PROGRAM), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(QlReg, GetSetAndListTheHomeFoldersHives) {
    TempHome home;
    const QString key = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\Database");
    // The steps share one home folder and run in order, so a get depends on the sets above it.
    // Exit code 0 means done, 1 that the value or key does not exist, 2 that the arguments cannot
    // be used. The number -1 is kept as its 32 bits, ffffffff, and read back as 4294967295. The
    // refused x leaves Index at 42, which the list shows as 0000002a.
    const struct {
        QStringList args;
        int exitCode;
        QString out;
    } steps[] = {
        {{"get", "machine", key, "NAME"}, 1, ""},
        {{"set", "machine", key, "NAME", "/data/Zürich.db"}, 0, ""},
        {{"set", "machine", key, "Index", "--dword", "42"}, 0, ""},
        {{"set", "machine", key, "Neg", "--dword", "-1"}, 0, ""},
        {{"set", "user", "K", "", "unnamed"}, 0, ""},
        {{"get", "machine", "software\\VANDEL\\quillora\\9.0\\database", "name"},
         0,
         "/data/Zürich.db\n"},
        {{"get", "machine", key, "Index"}, 0, "42\n"},
        {{"get", "machine", key, "Neg"}, 0, "4294967295\n"},
        {{"get", "user", "k", ""}, 0, "unnamed\n"},
        {{"get", "classes", key, "NAME"}, 1, ""},
        {{"set", "machine", key, "Index", "--dword", "x"}, 2, ""},
        {{"get", "elsewhere", key, "NAME"}, 2, ""},
        {{"list", "machine", "Software\\vandel\\Quillora"},
         0,
         "; Quillora settings hive\n\n"
         "[SOFTWARE\\vandel\\Quillora]\n\n"
         "[SOFTWARE\\vandel\\Quillora\\9.0]\n\n"
         "[SOFTWARE\\vandel\\Quillora\\9.0\\Database]\n"
         "\"NAME\"=\"/data/Zürich.db\"\n\"Index\"=dword:0000002a\n\"Neg\"=dword:ffffffff\n"},
        {{"list", "machine", "Nowhere"}, 1, ""},
    };
    for (const auto& s : steps) {
        const ToolRun r = qlReg(s.args);
        EXPECT_EQ(r.exitCode, s.exitCode) << s.args.join(u' ').toStdString();
        EXPECT_EQ(r.out, s.out) << s.args.join(u' ').toStdString();
    }
}

// A command of a batch as a script writes it: its number of words, then the words, each
// ended by a zero byte.
QByteArray batchCommand(const QStringList& words) {
    // The count tells the reader how many words belong together, even when some are empty: {"set",
    // "K", "", "v"} becomes 4, set, K, nothing and v, each followed by a zero byte. Line breaks
    // inside a word need no escaping.
    QByteArray bytes = QByteArray::number(words.size()) + '\0';
    for (const QString& word : words)
        bytes += word.toUtf8() + '\0';
    return bytes;
}

ToolRun qlRegBatch(const QString& hive, const QByteArray& input) {
    QProcess p;
    p.start(QStringLiteral(QL_REG_PROGRAM), {QStringLiteral("batch"), hive});
    p.write(input);
    // Marks the end of the input. Without it a tool that reads to the end would keep waiting until
    // the 30 seconds are over.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// A script's batch of values: every command applied, any text unchanged, a group
// under "if-missing" only where its value is missing; a malformed batch writes nothing.
TEST(QlReg, ABatchWritesAllItsValuesOrNone) {
    const QString key = QStringLiteral("SOFTWARE\\vandel\\orvexa\\XRB");
    const QString other = QStringLiteral("SOFTWARE\\vandel\\orvexa\\CITRONIA");
    const QByteArray sets =
        batchCommand({"set", key, "DisplayName", "orvexa XRB"}) +
        batchCommand({"set", key, "Enabled", "--dword", "1"}) +
        batchCommand({"set", "Some Key\\With Blanks", "", "two\nlines\tand a tab"});
    // The first key already has a ProgId, so its group is skipped as a whole and Enabled stays 0
    // although the group would set 1. The second key has none, so that group is applied.
    const QByteArray ifMissing =
        batchCommand({"if-missing", key, "ProgId"}) +
        batchCommand({"set", key, "ProgId", "XRBLink.Corvexa"}) +
        batchCommand({"set", key, "Enabled", "--dword", "1"}) + batchCommand({"end"}) +
        batchCommand({"if-missing", other, "ProgId"}) +
        batchCommand({"set", other, "ProgId", "citronia.Corvexa"}) + batchCommand({"end"});
    // Several failing cases put the bad command after the good ones in sets. Enabled would be 1 if
    // commands were saved one by one, so the expected 0 shows that nothing is saved until the
    // whole batch is accepted.
    const struct {
        const char* name;
        QByteArray input;
        int exitCode;
        // Values afterwards, "" for a missing one; the key XRB holds ProgId "Old" and
        // Enabled 0 before each batch.
        const char *progId, *enabled, *otherProgId, *unnamed;
    } cases[] = {
        {"values of both types, any text", sets, 0, "Old", "1", "", "two\nlines\tand a tab"},
        {"groups under if-missing", ifMissing, 0, "Old", "0", "citronia.Corvexa", ""},
        {"an empty batch", "", 0, "Old", "0", "", ""},
        {"a number that is none, after good values",
         sets + batchCommand({"set", key, "Enabled", "--dword", "x"}), 2, "Old", "0", "", ""},
        {"an unknown command", sets + batchCommand({"delete", key, "Enabled"}), 2, "Old", "0", "",
         ""},
        {"a set with a word missing", batchCommand({"set", key, "Enabled"}) + sets, 2, "Old", "0",
         "", ""},
        {"an if-missing without its end", sets + batchCommand({"if-missing", key, "ProgId"}), 2,
         "Old", "0", "", ""},
        {"an end without its if-missing", sets + batchCommand({"end"}), 2, "Old", "0", "", ""},
        {"an if-missing inside another",
         batchCommand({"if-missing", key, "ProgId"}) + ifMissing + batchCommand({"end"}), 2, "Old",
         "0", "", ""},
        {"a count beyond the words", sets + QByteArray("4\0set\0K\0V\0", 12), 2, "Old", "0", "",
         ""},
        {"a command without its count", sets + QByteArray("set\0K\0V\0T\0", 12), 2, "Old", "0", "",
         ""},
        {"a batch cut inside a word", sets + QByteArray("4\0set\0K\0V\0Te", 12), 2, "Old", "0", "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const auto store = HiveStore::forHive(HKEY_LOCAL_MACHINE);
        ASSERT_EQ(setValue(*store, key,
                           RegistryValue::text(QStringLiteral("ProgId"), QStringLiteral("Old"))),
                  RegistryError::Success);
        ASSERT_EQ(setValue(*store, key, RegistryValue::dword(QStringLiteral("Enabled"), 0)),
                  RegistryError::Success);
        const QByteArray before = readFile(home.file(QStringLiteral("machine.reg")));
        const ToolRun run = qlRegBatch(QStringLiteral("machine"), c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
        // Turns a value into the text the table uses: a missing one gives "", a REG_DWORD its
        // decimal number, and text loses its terminating zero byte. A stored 0 becomes "0" and so
        // stays distinct from a missing value.
        const auto text = [&](const QString& k, const QString& name) {
            return store->read([&](const HiveData& data) {
                const RegistryValue* v = data.value(k, name);
                quint32 n = 0;
                if (!v)
                    return QString();
                if (v->toDword(n))
                    return QString::number(n);
                return QString::fromUtf8(v->data.chopped(1));
            });
        };
        EXPECT_EQ(text(key, QStringLiteral("ProgId")), QString::fromUtf8(c.progId));
        EXPECT_EQ(text(key, QStringLiteral("Enabled")), QString::fromUtf8(c.enabled));
        EXPECT_EQ(text(other, QStringLiteral("ProgId")), QString::fromUtf8(c.otherProgId));
        EXPECT_EQ(text(QStringLiteral("Some Key\\With Blanks"), QString()),
                  QString::fromUtf8(c.unnamed));
        if (c.exitCode != 0) {
            EXPECT_EQ(readFile(home.file(QStringLiteral("machine.reg"))), before);
        }
    }
}

// A second process changes the hive right after this one read it, through the tool (a new
// file renamed over the hive) and in place with its modification time put back: the next
// read sees each change.
TEST(HiveStore, ChangesByAnotherProcessAreSeenAtTheNextRead) {
    TempHome home;
    const auto store = HiveStore::forHive(HKEY_CURRENT_USER);
    const QString file = home.file(QStringLiteral("user.reg"));
    ASSERT_EQ(setValue(*store, optionsKey, RegistryValue::dword(QStringLiteral("Language"), 7)),
              RegistryError::Success);
    // Ending with 7 puts dword:00000007 into the file, which the second half of the test looks
    // for.
    for (quint32 language : {9u, 12u, 16u, 7u}) {
        ASSERT_TRUE(dwordOf(*store, optionsKey, QStringLiteral("Language")).has_value());
        const ToolRun run = qlReg({QStringLiteral("set"), QStringLiteral("user"), optionsKey,
                                   QStringLiteral("Language"), QStringLiteral("--dword"),
                                   QString::number(language)});
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(dwordOf(*store, optionsKey, QStringLiteral("Language")), language);
    }

    const QByteArray before = readFile(file);
    ASSERT_TRUE(before.contains("dword:00000007"));
    QByteArray after = before;
    after.replace("dword:00000007", "dword:00000002");
    // Encoded before the fork, so that the child has little left to do but system calls.
    const QByteArray name = QFile::encodeName(file);
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child rewrites the file in place and then restores both times; the write has to come
    // first, because it would move the modification time again. _exit ends the child without
    // destructors or exit handlers, so the test's objects, home among them, are torn down by the
    // parent alone.
    if (child == 0) {
        const int fd = ::open(name.constData(), O_WRONLY | O_TRUNC);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        const bool ok =
            fd >= 0 &&
            ::write(fd, after.constData(), size_t(after.size())) == ssize_t(after.size()) &&
            ::futimens(fd, times) == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat now {};
    ASSERT_EQ(::stat(name.constData(), &now), 0);
    // Makes sure that the rewrite was in place and of equal size. With the modification time put
    // back as well, the content and the change time, which futimens cannot set to a chosen value,
    // are what still tells the two states apart.
    ASSERT_EQ(now.st_ino, st.st_ino);
    ASSERT_EQ(now.st_size, st.st_size);
    EXPECT_EQ(dwordOf(*store, optionsKey, QStringLiteral("Language")), 2u);
}

} // namespace
