/*
 * Checks path splitting, overwrite questions, write tests and the rules for refusing a target
 * against real objects in a temporary home: links, FIFOs, sockets, folders and locked files. Most
 * tests lay out these objects, run one function over a table of cases, and then read the
 * bystanding files again to show that nothing was written to them. Which files count as the
 * program's own depends on its settings, so tests that need a database name store it before they
 * ask. Permission checks are left out for root, whom permission bits do not stop.
 */
#include "AppError.h"
#include "FileDialogFilters.h"
#include "IniFile.h"
#include "MLog.h"
#include "MQLFile.h"
#include "RegistryHive.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "UnixSocketFile.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A failed ASSERT leaves only this helper, not the calling test. The content reaches the disk when
// `f` is destroyed on return.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The marker text keeps a file that cannot be opened apart from an empty one, so a comparison with
// the expected content fails in the first case.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(File, ReverseText) {
    EXPECT_EQ(MQLFile::ReverseText(QStringLiteral("abc")), QStringLiteral("cba"));
    EXPECT_EQ(MQLFile::ReverseText(QString()), QString());
    EXPECT_EQ(MQLFile::ReverseText(QStringLiteral("C:\\a\\b.txt")), QStringLiteral("txt.b\\a\\:C"));
    // A character outside the basic plane keeps its two halves in order.
    const QString clef = QString::fromUtf8("x\xF0\x9D\x84\x9Ey");
    // QString holds the clef as two UTF-16 units, high half first. Reversing unit by unit would
    // put the low half in front, which is no valid character.
    EXPECT_EQ(MQLFile::ReverseText(clef), QString::fromUtf8("y\xF0\x9D\x84\x9Ex"));
}

// One path with the expected return value and both expected outputs; "unchanged" as the folder
// means that the output must not be written.
struct SplitPathCase {
    const char* path;
    bool result;
    const char* folder;
    const char* file;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitPathCase. Failures then show the path instead of the struct's raw bytes.
void PrintTo(const SplitPathCase& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class SplitPath : public ::testing::TestWithParam<SplitPathCase> {};

// Both outputs start with a marker text. Without a separator the folder keeps it, but the file
// name is written all the same, even when it is empty.
TEST_P(SplitPath, SplitsAtTheLastSeparator) {
    const SplitPathCase& c = GetParam();
    QString folder = QStringLiteral("unchanged");
    QString file = QStringLiteral("unchanged");
    EXPECT_EQ(MQLFile::SplitPath(QString::fromUtf8(c.path), folder, file), c.result);
    EXPECT_EQ(folder, QString::fromUtf8(c.folder));
    EXPECT_EQ(file, QString::fromUtf8(c.file));
}

// A path without any dot is taken for a folder as a whole, so "/home/u/data" has no file part. A
// dot anywhere makes the last part the file: in "/home/u.v/data" the dot in the folder name is
// enough to make "data" the file. The same rule decides the trailing separator: "C:\Data\" keeps
// it, "/tmp/dir.d/" is split there and loses it. Slash and backslash may be mixed; the last of
// either counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPath,
    ::testing::Values(SplitPathCase{"C:\\Data\\file.txt", true, "C:\\Data", "file.txt"},
                      SplitPathCase{"C:\\Data\\Sub", true, "C:\\Data\\Sub", ""},
                      SplitPathCase{"file.txt", false, "unchanged", "file.txt"},
                      SplitPathCase{"/home/u/data/file.txt", true, "/home/u/data", "file.txt"},
                      SplitPathCase{"/home/u/data", true, "/home/u/data", ""},
                      SplitPathCase{"/home/u.v/data", true, "/home/u.v", "data"},
                      SplitPathCase{"/srv\\mixed/x.dta", true, "/srv\\mixed", "x.dta"},
                      SplitPathCase{"/srv/mixed\\x.dta", true, "/srv/mixed", "x.dta"},
                      SplitPathCase{"C:\\Data\\", true, "C:\\Data\\", ""},
                      SplitPathCase{"/tmp/dir.d/", true, "/tmp/dir.d", ""},
                      SplitPathCase{"", false, "unchanged", ""}));

// Drive letters, network shares, relative paths and the empty path are answered with false and
// raise no error.
TEST(File, RemovableDriveOnlyForAbsolutePaths) {
    for (const char* path :
         {"a:\\x", "\\\\server\\share\\f.txt", "//server/share", "relative/x", ""})
        EXPECT_FALSE(MQLFile::IsRemovableDrive(QString::fromUtf8(path))) << path;
    TempHome home;
    // A missing file on a fixed disk: its folder decides, and a temporary folder is no stick.
    EXPECT_FALSE(MQLFile::IsRemovableDrive(home.file(QStringLiteral("not/yet/there.txt"))));
}

// Builds a small copy of the sysfs layout and passes its root in, so the answer does not depend on
// the machine's disks. Only a whole disk has a `removable` file; a partition is a folder inside
// its disk, marked by a `partition` file, so for sdb1 the answer has to come from the folder
// above.
TEST(File, RemovableBlockDeviceFromSysfs) {
    TempHome home;
    const QString sys = home.file(QStringLiteral("sys"));
    const QString devices = sys + QStringLiteral("/devices/pci0/block");
    ASSERT_TRUE(QDir().mkpath(devices + QStringLiteral("/sdb/sdb1")));
    ASSERT_TRUE(QDir().mkpath(devices + QStringLiteral("/sda/sda2")));
    ASSERT_TRUE(QDir().mkpath(sys + QStringLiteral("/class/block")));
    writeFile(devices + QStringLiteral("/sdb/removable"), "1\n");
    writeFile(devices + QStringLiteral("/sdb/sdb1/partition"), "1\n");
    writeFile(devices + QStringLiteral("/sda/removable"), "0\n");
    writeFile(devices + QStringLiteral("/sda/sda2/partition"), "2\n");
    for (const char* dev : {"sdb", "sdb1", "sda", "sda2"}) {
        const QString name = QString::fromUtf8(dev);
        // Three letters name a whole disk; a longer name is a partition and lies below its disk,
        // as sdb/sdb1 does.
        const QString target =
            name.size() == 3 ? devices + QLatin1Char('/') + name
                             : devices + QLatin1Char('/') + name.left(3) + QLatin1Char('/') + name;
        ASSERT_TRUE(QFile::link(target, sys + QStringLiteral("/class/block/") + name));
    }

    // sdc1 has no entry at all, and tmpfs and overlay are mount sources that are no devices; all
    // of them count as not removable.
    struct Case {
        const char* device;
        bool removable;
    } cases[] = {{"/dev/sdb", true},   {"/dev/sdb1", true},  {"/dev/sda", false},
                 {"/dev/sda2", false}, {"/dev/sdc1", false}, {"tmpfs", false},
                 {"overlay", false},   {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(MQLFile::isRemovableBlockDevice(QString::fromUtf8(c.device), sys), c.removable)
            << c.device;
}

TEST(File, ConfirmOverwriteAsksOnlyForAnExistingFile) {
    TempHome home;
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    const QString missing = home.file(QStringLiteral("missing.txt"));
    const QString existing = home.file(QStringLiteral("order.dta"));
    const QString hidden = home.file(QStringLiteral(".hidden"));
    writeFile(existing, "data");
    writeFile(hidden, "data");

    // The answers are used up in this order, one for each question, and count() tells how many
    // questions were asked. It still being 0 after the next two calls shows that they returned
    // vbYes unasked.
    ScopedMessageAnswers answers({MQLGlobal::vbNo, MQLGlobal::vbYes, MQLGlobal::vbNo});
    EXPECT_EQ(MQLFile::ConfirmOverwrite(missing), MQLGlobal::vbYes);
    EXPECT_EQ(MQLFile::ConfirmOverwrite(home.path()), MQLGlobal::vbYes); // a folder
    EXPECT_EQ(answers.count(), 0);

    EXPECT_EQ(MQLFile::ConfirmOverwrite(existing), MQLGlobal::vbNo);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, QStringLiteral("Frage"));
    EXPECT_EQ(answers.last().prompt,
              QStringLiteral("Wollen sie die Datei %1 überschreiben?").arg(existing));
    EXPECT_EQ(answers.last().style, MQLGlobal::vbQuestion | MQLGlobal::vbYesNo);

    // The same path is asked about again and now gets the second answer, so an earlier reply is
    // not remembered.
    EXPECT_EQ(MQLFile::ConfirmOverwrite(existing), MQLGlobal::vbYes);
    // A hidden file is asked about as well: nothing is overwritten unasked.
    EXPECT_EQ(MQLFile::ConfirmOverwrite(hidden), MQLGlobal::vbNo);
    EXPECT_EQ(answers.count(), 3);
}

// A folder that cannot be searched is reported, not taken for a missing file that may be
// written: one without permissions (root searches it all the same) and a loop of links, which
// no user can search.
TEST(File, ConfirmOverwriteReportsAFolderThatCannotBeSearched) {
    TempHome home;
    const QString locked = home.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // Set back to 0700 at the end, so that the temporary home can be removed with everything in
    // it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const QString loop = home.file(QStringLiteral("loop"));
    // A link to itself: resolving any path through it fails for every user, root included, so at
    // least one case always runs.
    ASSERT_TRUE(QFile::link(loop, loop));
    QStringList folders{loop};
    if (::geteuid() != 0)
        folders << locked;
    // No answers are given because no question may come up; the error has to be raised first, as
    // the count at the end confirms.
    ScopedMessageAnswers answers;
    for (const QString& folder : folders) {
        try {
            MQLFile::ConfirmOverwrite(folder + QStringLiteral("/x.txt"));
            // ADD_FAILURE goes on with the next folder, and the permissions below are restored in
            // any case; FAIL would leave the test here.
            ADD_FAILURE() << "no error for " << folder.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, 75) << folder.toStdString();
        }
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    EXPECT_EQ(answers.count(), 0);
}

// The test for writing must leave both the bytes and the modification time of an existing file
// alone. A file that was not there is created empty and stays.
TEST(File, TestWritableNeverChangesAnExistingFile) {
    TempHome home;
    const QString existing = home.file(QStringLiteral("payments.dta"));
    const QByteArray content("01 payment line\r\n02 second line\r\n");
    writeFile(existing, content);
    const QDateTime modified = QFileInfo(existing).lastModified();

    EXPECT_EQ(MQLFile::TestWritable(existing), 0);
    EXPECT_EQ(readFile(existing), content);
    EXPECT_EQ(QFileInfo(existing).lastModified(), modified);

    const QString fresh = home.file(QStringLiteral("new.dta"));
    EXPECT_EQ(MQLFile::TestWritable(fresh), 0);
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_EQ(QFileInfo(fresh).size(), 0);
}

// Failures come back as a number and are not raised. One number covers several causes: a folder, a
// pipe without a reader and a read-only file all give 75, and the empty path gives 52 just as a
// 300-character name does, which is beyond the usual limit of 255 bytes.
TEST(File, TestWritableGivesTheErrorNumber) {
    TempHome home;
    const QString readOnly = home.file(QStringLiteral("readonly.txt"));
    writeFile(readOnly, "keep");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString fifo = home.file(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        QString path;
        int32_t error;
    } cases[] = {
        {home.file(QStringLiteral("no/such/folder/x.txt")), 76},
        {home.path(), 75}, // a folder
        {fifo, 75},        // a pipe nobody reads: no hang
        {QString(), 52},
        {home.file(QString(300, QLatin1Char('n'))), 52},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MQLFile::TestWritable(c.path), c.error) << c.path.toStdString();
    // Root may write in spite of the mode 0444, so this holds only for an ordinary user.
    if (::geteuid() != 0) {
        EXPECT_EQ(MQLFile::TestWritable(readOnly), 75);
    }
    EXPECT_EQ(readFile(readOnly), QByteArray("keep"));
}

// Only a regular file is opened, also through a link; everything else is refused from its
// status before any open (a FIFO nobody writes to would keep the open waiting for ever).
TEST(File, OpenRegularFileOpensNothingElse) {
    TempHome home;
    const QString regular = home.file(QStringLiteral("set.ql9"));
    writeFile(regular, "content");
    const QString link = home.file(QStringLiteral("link.ql9"));
    ASSERT_TRUE(QFile::link(regular, link));
    const QString fifo = home.file(QStringLiteral("pipe.ql9"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString loop = home.file(QStringLiteral("loop.ql9"));
    // Two links that point at each other, so resolving either one never ends at a file.
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("loop2.ql9")), loop));
    ASSERT_TRUE(QFile::link(loop, home.file(QStringLiteral("loop2.ql9"))));
    const QString socketPath = home.file(QStringLiteral("socket.ql9"));
    // Has to live until the cases have run; the socket belongs to this object.
    const UnixSocketFile socketFile(socketPath);
    ASSERT_TRUE(socketFile.bound());
    using MQLFile::PathKind;
    struct Case {
        const char* name;
        QString path;
        PathKind kind;
    };
    const Case cases[] = {
        {"regular file", regular, PathKind::RegularFile},
        {"link to a regular file", link, PathKind::RegularFile},
        {"missing file", home.file(QStringLiteral("missing.ql9")), PathKind::Missing},
        {"missing folder", home.file(QStringLiteral("no/set.ql9")), PathKind::Missing},
        {"empty path", QString(), PathKind::Missing},
        {"folder", home.path(), PathKind::NotRegular},
        {"FIFO", fifo, PathKind::NotRegular},
        {"device", QStringLiteral("/dev/zero"), PathKind::NotRegular},
        {"socket", socketPath, PathKind::NotRegular},
        {"link loop", loop, PathKind::NotRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // KindOfPath and the kind OpenRegularFile reports must agree for the same path.
        EXPECT_EQ(MQLFile::KindOfPath(c.path), c.kind);
        // Starts as Unknown, so an output that was not written would show up below.
        PathKind kind = PathKind::Unknown;
        // Cleared before the call and copied right after it, because the checks in between may
        // themselves change errno.
        errno = 0;
        const int fd = MQLFile::OpenRegularFile(c.path, &kind);
        const int error = errno;
        EXPECT_EQ(kind, c.kind);
        if (c.kind == PathKind::RegularFile) {
            ASSERT_GE(fd, 0);
            // One byte more than the content and zeroed, so the text read is still terminated when
            // it is turned into a QByteArray.
            char bytes[8] = {};
            EXPECT_EQ(::read(fd, bytes, sizeof bytes), 7);
            EXPECT_EQ(QByteArray(bytes), QByteArray("content"));
            ::close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            // A loop of links is reported as EINVAL like the other things that are no regular
            // file, not as ELOOP; the empty path counts as missing and gives ENOENT.
            EXPECT_EQ(error, c.kind == PathKind::NotRegular ? EINVAL : ENOENT);
        }
    }
}

} // namespace

// The input is a flat list of description and patterns, split at the bars. A description that
// already shows its patterns does not get them twice, one without them has them added ("Credit
// files" becomes "Credit files (*.v11)"), and semicolons between patterns become spaces. A last
// description without patterns, the lone "x", is dropped, and the empty text gives no filters.
TEST(FileDialogNameFilters, PairsBecomeNameFiltersWithTheirPatternsShownOnce) {
    struct Case {
        const char* pairs;
        QStringList filters;
    };
    const Case cases[] = {
        {"Backup files (*.ql9)|*.ql9|All files (*.*)|*.*",
         {QStringLiteral("Backup files (*.ql9)"), QStringLiteral("All files (*.*)")}},
        {"Old backups (*.ql8;*.ql7)|*.ql8;*.ql7", {QStringLiteral("Old backups (*.ql8 *.ql7)")}},
        {"Old backups (*.ql8;*.ql7)|*.ql8;*.ql7|x", {QStringLiteral("Old backups (*.ql8 *.ql7)")}},
        {"Credit files|*.v11", {QStringLiteral("Credit files (*.v11)")}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogNameFilters(QString::fromUtf8(c.pairs)), c.filters) << c.pairs;
}

namespace {

// Builds an expected message from the same resource the program reads, so the tests depend on the
// message number and its arguments and not on the wording. The second argument is passed even
// where a caller has none to give.
QString res(int number, const QString& path, const QString& what = QString()) {
    return modResourceString::GetResTextArgs(
        int16_t(number),
        {{QStringLiteral("%1"), Variant(path)}, {QStringLiteral("%2"), Variant(what)}});
}

// Stores a value in the machine settings, from which the rules under test take the database and
// the drives. Each caller here creates its TempHome first.
void setMachineString(const QString& key, const QString& name, const QString& value) {
    modRegistryApp::SetRegString(key, name, value, QString(), HKEY_LOCAL_MACHINE);
}

// What a target names: a file the program keeps (by any name), something that is no regular
// file, a new name in a folder that is not there, or a file that may be written.
TEST(File, TargetRefusalKeepsWhatTheProgramKeeps) {
    TempHome home;
    const QString database = home.file(QStringLiteral("Quillora.db"));
    // The text only marks the file; it is read back at the end to show that asking about a target
    // changed nothing.
    writeFile(database, "SQLite format 3");
    setMachineString(QStringLiteral("Database"), QStringLiteral("NAME"), database);
    const QString disk = home.file(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    // Lets the letter A stand for this folder, so "A:\x.dta" means x.dta inside it. B is left
    // without one for a case below.
    setMachineString(QStringLiteral("Drives"), QStringLiteral("A"), disk);
    const QString print = home.file(QStringLiteral("print90.db"));
    writeFile(print, "SQLite format 3");
    MLog::WriteLog(QStringLiteral("a line"));
    const QString symbolic = home.file(QStringLiteral("link.dta"));
    ASSERT_TRUE(QFile::link(database, symbolic));
    const QString hard = home.file(QStringLiteral("hard.dta"));
    // A hard link shares the file but neither its name nor a link to follow, so comparing or
    // resolving paths cannot find it; the files themselves have to be compared.
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(hard).constData()),
              0);
    const QString dangling = home.file(QStringLiteral("dangling.dta"));
    // The name it leads to would be kept if it were asked for directly, yet the case below expects
    // the link to be refused for leading nowhere.
    ASSERT_TRUE(QFile::link(database + QStringLiteral("-journal"), dangling));
    const QString fifo = home.file(QStringLiteral("fifo.dta"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = home.file(QStringLiteral("socket.dta"));
    const UnixSocketFile socketFile(socketPath);
    ASSERT_TRUE(socketFile.bound());
    const QString held = home.file(QStringLiteral("held.txt"));
    writeFile(held, "held");
    QFile holder(held);
    // Stays open for the whole test, since it is this open file that makes the case count as
    // HeldOpen.
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    const QString existing = home.file(QStringLiteral("old.dta"));
    writeFile(existing, "old order");
    // The connectors' and the HTTP client's settings, logs and remembered logins.
    for (const char* name : {"QLCltNet.ini", "XRBLink.ini", "QLCltNet.log", "ovx_XRB.log"})
        writeFile(home.file(QString::fromLatin1(name)), "[General]\r\n");
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("UserData"))));
    const QString userData = home.file(QStringLiteral("UserData/ovxXRB_1Muster AG.data"));
    writeFile(userData, "C-4711\r\n");
    // An ordinary-looking name in another folder, so only following the link shows that it is a
    // settings file.
    const QString linkToIni = home.file(QStringLiteral("disk/settings.dta"));
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("XRBLink.ini")), linkToIni));

    using MQLFile::KeptFile;
    const QString loop = home.file(QStringLiteral("loop.dta"));
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("loop2.dta")), loop));
    ASSERT_TRUE(QFile::link(loop, home.file(QStringLiteral("loop2.dta"))));
    // 304 characters, more than the 255 bytes that common file systems allow for one name.
    const QString tooLong = home.file(QString(300, u'n') + QStringLiteral(".dta"));
    // Something that is no regular file is told as what it is.
    enum class Why {
        None,
        Kept,
        Folder,
        Fifo,
        Device,
        Socket,
        Loop,
        TooLong,
        LeadsNowhere,
        NoFolder
    };
    // Each case has two expectations: `kept` is the group of the program's files the path belongs
    // to, `why` selects the refusal text. A path can be in no group and still be refused, as
    // folders and FIFOs are.
    struct Case {
        const char* name;
        QString path;
        KeptFile kept;
        Why why;
    };
    // Some targets do not exist yet and can be recognised by name alone, such as the journal, the
    // lock and the connector settings. Others have a strange name and must be recognised by the
    // file they reach: links and the spelling with "./disk/..". The safety copy's name replaces
    // the three characters ".db", so Quillora.db gives QuilloraTMP.
    const Case cases[] = {
        {"the database", database, KeptFile::Database, Why::Kept},
        {"the database spelled with ./ and ..",
         home.path() + QStringLiteral("/./disk/../Quillora.db"), KeptFile::Database, Why::Kept},
        {"a symbolic link to the database", symbolic, KeptFile::Database, Why::Kept},
        {"a hard link to the database", hard, KeptFile::Database, Why::Kept},
        {"the database's journal, not there yet", database + QStringLiteral("-journal"),
         KeptFile::DatabaseSide, Why::Kept},
        {"the database's lock", database + QStringLiteral(".lock"), KeptFile::DatabaseSide,
         Why::Kept},
        {"a restore's safety copy", database.left(database.size() - 3) + QStringLiteral("TMP"),
         KeptFile::DatabaseSide, Why::Kept},
        {"the print database", print, KeptFile::PrintDatabase, Why::Kept},
        {"the user's settings", RegistryHives::filePath(HKEY_CURRENT_USER), KeptFile::Settings,
         Why::Kept},
        {"the lock of the machine's settings",
         RegistryHives::filePath(HKEY_LOCAL_MACHINE) + QStringLiteral(".lock"), KeptFile::Settings,
         Why::Kept},
        {"the log", MLog::logFilePath(), KeptFile::Log, Why::Kept},
        {"a file the program holds open", held, KeptFile::HeldOpen, Why::Kept},
        {"a link to a file not there yet", dangling, KeptFile::None, Why::LeadsNowhere},
        {"the HTTP client's settings", home.file(QStringLiteral("QLCltNet.ini")),
         KeptFile::Settings, Why::Kept},
        {"the XRB component's settings", home.file(QStringLiteral("XRBLink.ini")),
         KeptFile::Settings, Why::Kept},
        {"a link to the XRB component's settings", linkToIni, KeptFile::Settings, Why::Kept},
        {"a connector's settings, not there yet", home.file(QStringLiteral("ovx_talvex.ini")),
         KeptFile::Settings, Why::Kept},
        {"the HTTP client's log", home.file(QStringLiteral("QLCltNet.log")), KeptFile::Log,
         Why::Kept},
        {"a connector's log", home.file(QStringLiteral("ovx_XRB.log")), KeptFile::Log, Why::Kept},
        {"a connector's remembered logins", userData, KeptFile::ConnectorData, Why::Kept},
        {"a connector's remembered logins, not there yet",
         home.file(QStringLiteral("UserData/ovxtalvex_1Muster AG.data")), KeptFile::ConnectorData,
         Why::Kept},
        {"a FIFO", fifo, KeptFile::None, Why::Fifo},
        {"a device", QStringLiteral("/dev/null"), KeptFile::None, Why::Device},
        {"a socket", socketPath, KeptFile::None, Why::Socket},
        {"a folder", disk, KeptFile::None, Why::Folder},
        {"a link going round in a circle", loop, KeptFile::None, Why::Loop},
        {"a name longer than the file system takes", tooLong, KeptFile::None, Why::TooLong},
        {"a name in a missing folder", home.file(QStringLiteral("none/x.dta")), KeptFile::None,
         Why::NoFolder},
        {"a drive letter that no folder stands for", QStringLiteral("B:\\x.dta"), KeptFile::None,
         Why::NoFolder},
        {"an empty name", QString(), KeptFile::None, Why::NoFolder},
        {"a new name", home.file(QStringLiteral("new.dta")), KeptFile::None, Why::None},
        {"an existing file of the user", existing, KeptFile::None, Why::None},
        {"a diskette by its letter", QStringLiteral("A:\\x.dta"), KeptFile::None, Why::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // KeptFileOf is given the mapped path, whereas TargetRefusal below gets the path as the
        // user wrote it and has to map the drive letter itself.
        EXPECT_EQ(MQLFile::KeptFileOf(MQLFile::MapDrivePath(c.path)), c.kept);
        const QString path = MQLFile::MapDrivePath(c.path);
        // The messages name the mapped path, so the expected text is built from that and not from
        // `c.path`. Why::None ends in an empty text, which stands for a target that may be
        // written.
        const QString expected = c.why == Why::Kept
                                     ? res(22110, path, MQLFile::KeptFileText(c.kept))
                                 : c.why == Why::Folder       ? res(22100, path)
                                 : c.why == Why::Fifo         ? res(22101, path)
                                 : c.why == Why::Device       ? res(22102, path)
                                 : c.why == Why::Socket       ? res(22103, path)
                                 : c.why == Why::Loop         ? res(22104, path)
                                 : c.why == Why::TooLong      ? res(22105, path)
                                 : c.why == Why::LeadsNowhere ? res(22091, path)
                                 : c.why == Why::NoFolder     ? res(22117, path)
                                                              : QString();
        EXPECT_EQ(MQLFile::TargetRefusal(c.path), expected);
        // Each group needs a text of its own to fill the second place in the message; an empty one
        // would make the refusal say nothing.
        if (c.why == Why::Kept) {
            EXPECT_FALSE(MQLFile::KeptFileText(c.kept).isEmpty());
        }
    }
    // A small letter finds the same drive, and backslashes become slashes on the way.
    EXPECT_EQ(MQLFile::MapDrivePath(QStringLiteral("a:\\sub\\x.dta")),
              QDir(disk).filePath(QStringLiteral("sub/x.dta")));
    // The lookup in the other direction: a path inside the mapped folder gives its letter, one
    // outside gives the null character.
    EXPECT_EQ(MQLFile::DriveOf(QDir(disk).filePath(QStringLiteral("x.dta"))), QLatin1Char('A'));
    EXPECT_TRUE(MQLFile::DriveOf(existing).isNull());
    EXPECT_EQ(readFile(database), QByteArray("SQLite format 3"));
}

// A database named through a link has its journal, log and shared memory beside the file the
// link leads to, where SQLite keeps them: names the program keeps there too, before they exist.
TEST(File, TheSideFilesOfADatabaseNamedThroughALinkAreKept) {
    TempHome home;
    const QString folder = home.file(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString database = folder + QStringLiteral("/Quillora.db");
    writeFile(database, "SQLite format 3");
    const QString link = home.file(QStringLiteral("Quillora.db"));
    ASSERT_TRUE(QFile::link(database, link));
    // The setting names the link and not the file, so the real folder can be found only by
    // following it.
    setMachineString(QStringLiteral("Database"), QStringLiteral("NAME"), link);
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(companion);
        // Each ending is tried beside the real file and beside the link, six names in all. None of
        // them exists, so they must be recognised by name.
        for (const QString& side :
             {database + QLatin1String(companion), link + QLatin1String(companion)}) {
            EXPECT_EQ(MQLFile::KeptFileOf(side), MQLFile::KeptFile::DatabaseSide)
                << side.toStdString();
            EXPECT_EQ(MQLFile::TargetRefusal(side),
                      res(22110, side, MQLFile::KeptFileText(MQLFile::KeptFile::DatabaseSide)));
        }
    }
}

// A temporary file beside a target is always made new: a link of its name is never written
// through and a FIFO of its name never waits; a file an earlier run made and left is replaced,
// one a run still holds and a file of the user's of that name stay.
TEST(File, CreateNewFileNeverFollowsOrWaits) {
    TempHome home;
    const QString database = home.file(QStringLiteral("Quillora.db"));
    writeFile(database, "SQLite format 3");
    setMachineString(QStringLiteral("Database"), QStringLiteral("NAME"), database);
    const QString symbolic = home.file(QStringLiteral("link.part"));
    ASSERT_TRUE(QFile::link(database, symbolic));
    const QString dangling = home.file(QStringLiteral("dangling.part"));
    ASSERT_TRUE(QFile::link(home.file(QStringLiteral("elsewhere")), dangling));
    const QString hard = home.file(QStringLiteral("hard.part"));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(hard).constData()),
              0);
    const QString fifo = home.file(QStringLiteral("fifo.part"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString left = home.file(QStringLiteral("left.part"));
    // Made by CreateNewFile itself and not by writeFile, because only a file the function made may
    // be replaced later. A plain file under a similar name has to stay, as the user's file below
    // does.
    const int leftBehind = MQLFile::CreateNewFile(left, 0600);
    ASSERT_GE(leftBehind, 0);
    ::close(leftBehind); // as a killed run lets go of it
    const QString held = home.file(QStringLiteral("held.part"));
    // Kept open until after the loop. Closed earlier, it would look like the leftover above and be
    // replaced.
    const int holding = MQLFile::CreateNewFile(held, 0600);
    ASSERT_GE(holding, 0);
    // The name looks like that of a temporary file, but a name alone must not be enough to have it
    // replaced.
    const QString users = home.file(QStringLiteral("~$$$Test.Tmp"));
    writeFile(users, "the user's own");
    const QString folder = home.file(QStringLiteral("folder.part"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* name;
        QString path;
        bool created;
    };
    // Of the names already in use only the leftover is taken over. Any link is refused, whether it
    // leads to the database, to nothing or is a hard link, and so is a missing folder, which is
    // not created.
    const Case cases[] = {
        {"a new name", home.file(QStringLiteral("new.part")), true},
        {"a file an earlier run left", left, true},
        {"a file a living run holds", held, false},
        {"a file of the user's", users, false},
        {"a symbolic link to the database", symbolic, false},
        {"a link to a name not there", dangling, false},
        {"a hard link to the database", hard, false},
        {"a FIFO", fifo, false},
        {"a folder", folder, false},
        {"a missing folder", home.file(QStringLiteral("none/x.part")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // If the call waited at the FIFO, the test would hang here rather than fail.
        const int fd = MQLFile::CreateNewFile(c.path, 0600);
        EXPECT_EQ(fd >= 0, c.created);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "new", 3), 3);
            ::close(fd);
            // Exactly the three bytes just written.
            EXPECT_EQ(readFile(c.path), QByteArray("new"));
        }
    }
    // Creating through the dangling link would have made this file, so its absence shows that the
    // link was not followed.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("elsewhere"))));
    EXPECT_EQ(readFile(database), QByteArray("SQLite format 3"));
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_EQ(readFile(users), QByteArray("the user's own"));
    EXPECT_TRUE(QFileInfo::exists(held));
    ::close(holding);
}

// A working file beside the database is the program's own name: whatever an earlier run or
// anyone left under it goes by its name (a link is removed, never followed; a FIFO never
// waits) and the file is made new. A folder, and the names the program keeps for anything
// else, stay.
TEST(File, ADatabaseWorkFileIsMadeNewWhateverWasLeftUnderItsName) {
    TempHome home;
    const QString database = home.file(QStringLiteral("Quillora.db"));
    writeFile(database, "SQLite format 3");
    setMachineString(QStringLiteral("Database"), QStringLiteral("NAME"), database);
    const QString users = home.file(QStringLiteral("letter.txt"));
    writeFile(users, "the user's letter");
    // The path without ".db", so the working files are called QuilloraNEW, QuilloraOPS and so on,
    // with no dot.
    const QString side = database.left(database.size() - 3);
    struct Case {
        const char* name;
        QString path;
        // Puts something under the path before the file is created and returns whether that
        // worked, so a failed preparation is not taken for a result.
        std::function<bool(const QString&)> leave;
        bool created;
    };
    const auto nothing = [](const QString&) { return true; };
    const auto plain = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write("left") == 4;
    };
    const auto fifo = [](const QString& p) {
        return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0;
    };
    const auto linkTo = [](const QString& target) {
        // The target is captured by value because the returned function is called later, when the
        // argument it was made from may be gone.
        return [target](const QString& p) { return QFile::link(target, p); };
    };
    const auto hardLinkTo = [](const QString& target) {
        return [target](const QString& p) {
            return ::link(QFile::encodeName(target).constData(),
                          QFile::encodeName(p).constData()) == 0;
        };
    };
    const auto folder = [](const QString& p) { return QDir().mkpath(p); };
    // Several cases share a name on purpose, so the same path is met as a free name, a plain file,
    // a FIFO and a folder. The last two cases name files that are kept for another use, which even
    // this mode must refuse.
    const Case cases[] = {
        {"a new name", side + QStringLiteral("NEW"), nothing, true},
        {"a plain file left by a killed restore", side + QStringLiteral("NEW"), plain, true},
        {"a FIFO", side + QStringLiteral("NEW"), fifo, true},
        {"a link to the user's file", side + QStringLiteral("OPS"), linkTo(users), true},
        {"a link to the database", side + QStringLiteral("SNP"), linkTo(database), true},
        {"a link that leads nowhere", side + QStringLiteral("TMP"),
         linkTo(home.file(QStringLiteral("elsewhere"))), true},
        {"a hard link to the database", side + QStringLiteral("TMP"), hardLinkTo(database), true},
        {"a folder", side + QStringLiteral("NEW"), folder, false},
        {"the database itself", database, nothing, false},
        {"the settings", RegistryHives::filePath(HKEY_LOCAL_MACHINE), nothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The database's path also begins with `side`, as Quillora.db begins with Quillora, so it
        // has to be excluded by name or this clearing would delete it. Of the two calls below, the
        // first removes a folder and the second a file, a link or a FIFO.
        if (c.path != database && c.path.startsWith(side)) { // what the case before left
            QDir(c.path).removeRecursively();
            QFile::remove(c.path);
        }
        ASSERT_TRUE(c.leave(c.path));
        // DatabaseWorkFile is what allows a link, a FIFO or a plain file under the name to be
        // removed; without it the test above expects such names to be refused.
        const int fd = MQLFile::CreateNewFile(c.path, 0600, MQLFile::Leftover::DatabaseWorkFile);
        EXPECT_EQ(fd >= 0, c.created);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "new", 3), 3);
            ::close(fd);
            struct stat st {};
            // lstat looks at the name itself; stat would follow a link and report the file behind
            // it as regular.
            ASSERT_EQ(::lstat(QFile::encodeName(c.path).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            // A single name for the file shows that it is a new one and not still the hard link to
            // the database.
            EXPECT_EQ(st.st_nlink, 1u);
            EXPECT_EQ(readFile(c.path), QByteArray("new"));
        }
        // Checked after each case, so that a change to the user's file or the database is reported
        // under the case that caused it.
        EXPECT_EQ(readFile(users), QByteArray("the user's letter"));
        EXPECT_EQ(readFile(database), QByteArray("SQLite format 3"));
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("elsewhere"))));
    }
    // The folder case is the last to use this name, so the folder must still be there after the
    // refusal.
    EXPECT_TRUE(QFileInfo(side + QStringLiteral("NEW")).isDir());
}

// Asking the rule writes nothing: a home whose machine settings have no database key keeps its
// settings file as it is (the same file, not one written anew), and the rule still knows it.
TEST(File, AskingTheRuleWritesNoSettings) {
    TempHome home;
    // Creates the settings file with an unrelated key, so the database name is absent when the
    // rule looks for it.
    setMachineString(QStringLiteral("Other"), QStringLiteral("Value"), QStringLiteral("x"));
    const QString machine = RegistryHives::filePath(HKEY_LOCAL_MACHINE);
    // Both the inode and the bytes are compared: a writer that puts a new file in the old one's
    // place could leave the same bytes, but not the same inode.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(machine).constData(), &before), 0);
    const QByteArray bytes = readFile(machine);
    for (const QString& path : {home.file(QStringLiteral("order.dta")), machine,
                                QStringLiteral("A:\\x.dta"), home.file(QStringLiteral("x.ini"))}) {
        SCOPED_TRACE(path.toStdString());
        // The answers do not matter here, only whether asking for them touches the settings file.
        MQLFile::TargetRefusal(path);
        MQLFile::DriveOf(path);
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(machine).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the machine settings were written anew";
        EXPECT_EQ(readFile(machine), bytes);
    }
    // The settings file is recognised from its own path and needs no database name to be stored.
    EXPECT_EQ(MQLFile::KeptFileOf(machine), MQLFile::KeptFile::Settings);
    EXPECT_EQ(MQLFile::TargetRefusal(machine),
              res(22110, machine, MQLFile::KeptFileText(MQLFile::KeptFile::Settings)));
}

// A name from an outside list (the bank's files to download) stays one plain name in the
// chosen folder, is never a link, and is a target like any other.
TEST(File, ANameFromOutsideStaysInTheChosenFolder) {
    TempHome home;
    const QString database = home.file(QStringLiteral("Quillora.db"));
    writeFile(database, "SQLite format 3");
    setMachineString(QStringLiteral("Database"), QStringLiteral("NAME"), database);
    const QString folder = home.file(QStringLiteral("esr"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString users = home.file(QStringLiteral("letter.txt"));
    writeFile(users, "the user's letter");
    // The link lies in the chosen folder, but the file it names lies outside.
    ASSERT_TRUE(QFile::link(users, folder + QStringLiteral("/linked.v11")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.v11")).constData(), 0600),
              0);
    writeFile(folder + QStringLiteral("/earlier.v11"), "earlier");
    // An empty `expected` means that the name is accepted.
    struct Case {
        const char* name;
        QString folder;
        QString file;
        QString expected;
    };
    // A bad name is reported on its own, without the folder, and with control characters written
    // out: a line feed is shown as \x0a and U+0085 as \x85, the character's code and not its two
    // UTF-8 bytes.
    const auto badName = [](const QString& shown) {
        return modResourceString::GetResTextArgs(22093, {{QStringLiteral("%1"), Variant(shown)}});
    };
    // The refusals of the joined path expect exactly one slash between folder and name.
    const QString inFolder = folder + QLatin1Char('/');
    // The name is judged first: separators of either kind, "." and "..", the empty name and
    // control characters are refused whatever the folder holds. A name that passes is joined to
    // the folder and gets the same refusals as any other target. The long name is 296 letters plus
    // the four of ".v11", 300 in all.
    const Case cases[] = {
        {"a new name", folder, QStringLiteral("a.v11"), QString()},
        {"a new name, the folder with its slash", inFolder, QStringLiteral("a.v11"), QString()},
        {"an earlier file of that name", folder, QStringLiteral("earlier.v11"), QString()},
        {"a name with a slash", folder, QStringLiteral("sub/a.v11"),
         badName(QStringLiteral("sub/a.v11"))},
        {"a name going up", folder, QStringLiteral("../Quillora.db"),
         badName(QStringLiteral("../Quillora.db"))},
        {"the folder above", folder, QStringLiteral(".."), badName(QStringLiteral(".."))},
        {"the folder itself", folder, QStringLiteral("."), badName(QStringLiteral("."))},
        {"an absolute path", folder, database, badName(database)},
        {"a backslash", folder, QStringLiteral("..\\a.v11"), badName(QStringLiteral("..\\a.v11"))},
        {"an empty name", folder, QString(), badName(QString())},
        {"a line feed", folder, QStringLiteral("a\n.v11"), badName(QStringLiteral("a\\x0a.v11"))},
        {"a delete", folder, QStringLiteral("a\x7f.v11"), badName(QStringLiteral("a\\x7f.v11"))},
        {"a C1 control", folder, QString::fromUtf8("a\xc2\x85.v11"),
         badName(QStringLiteral("a\\x85.v11"))},
        // Followed as every writer follows a link: the file it names is replaced.
        {"a link to the user's file", folder, QStringLiteral("linked.v11"), QString()},
        {"a FIFO", folder, QStringLiteral("pipe.v11"),
         res(22101, inFolder + QStringLiteral("pipe.v11"))},
        // A name the file system there does not take is refused by name, not tried.
        {"a name of 300 characters", folder, QString(296, u'n') + QStringLiteral(".v11"),
         res(22105, inFolder + QString(296, u'n') + QStringLiteral(".v11"))},
        {"the database by its name", home.path(), QStringLiteral("Quillora.db"),
         res(22110, home.file(QStringLiteral("Quillora.db")),
             MQLFile::KeptFileText(MQLFile::KeptFile::Database))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MQLFile::OutsideNameRefusal(c.folder, c.file), c.expected);
    }
    // Accepting the link is only an answer; the file behind it has not been written.
    EXPECT_EQ(readFile(users), QByteArray("the user's letter"));
}

} // namespace

// The cause after a message is in the user's language, whether the message is the program's
// or the settings writer's: never the system's English words.
TEST(File, TheCauseOfARefusedWriteIsInTheUsersLanguage) {
    TempHome home;
    const QString dir = home.path();
    writeFile(dir + QStringLiteral("/plain"), "x");
    // The link's target is relative and starts in a folder that does not exist, so the write fails
    // with ENOENT. The second link names itself and gives ELOOP.
    ASSERT_EQ(::symlink("nowhere/at/all", QFile::encodeName(dir + QStringLiteral("/dangle"))), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(dir + QStringLiteral("/loop"))), 0);
    // The text is fetched by three routes, the settings writer's errorString, the description of a
    // raised AppError and WriteFailureText, and each must give the cause in the current language.
    // `error` is used only to look up the system's own words for it.
    const struct Case {
        const char* what;
        std::function<QString()> refusal;
        int error;
        const char* german;
        const char* french;
    } cases[] = {
        {"settings through a dangling link",
         [&] {
             IniFile ini(dir + QStringLiteral("/dangle"));
             // A write that succeeds unexpectedly gives an empty text, which then fails the search
             // for the expected words.
             return ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"))
                        ? QString()
                        : ini.errorString();
         },
         ENOENT, "Datei oder Ordner nicht gefunden", "fichier ou dossier introuvable"},
        {"settings below a file",
         [&] {
             // `plain` is a regular file, so no path can go on below it; that fails with ENOTDIR
             // for root as well.
             IniFile ini(dir + QStringLiteral("/plain/quillora.ini"));
             return ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"))
                        ? QString()
                        : ini.errorString();
         },
         ENOTDIR, "ein Teil des Pfades ist kein Ordner",
         "une partie du chemin n'est pas un dossier"},
        {"overwrite question through a loop",
         [&] {
             try {
                 MQLFile::ConfirmOverwrite(dir + QStringLiteral("/loop/x.dta"));
             } catch (const AppError& e) {
                 return e.Description;
             }
             return QString();
         },
         ELOOP, "eine Verknüpfung führt im Kreis", "un lien tourne en rond"},
        {"a file refused by the system",
         [&] { return MQLFile::WriteFailureText(dir + QStringLiteral("/x.dta"), EACCES); }, EACCES,
         "(keine Berechtigung)", "(autorisation refusée)"},
    };
    for (const Case& c : cases) {
        for (const auto& [language, words] :
             {std::pair{modResourceString::LanguageGerman, c.german},
              std::pair{modResourceString::LanguageFrench, c.french}}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(language));
            // Set before the text is fetched, because the message is put together during the call.
            modResourceString::SetLanguage(language);
            const QString text = c.refusal();
            EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << text.toStdString();
            // The system's wording must not appear anywhere in the text, not even beside the
            // translated cause.
            EXPECT_FALSE(text.contains(QString::fromLocal8Bit(std::strerror(c.error))))
                << text.toStdString();
        }
    }
    // The loop ends with French set, and the language lasts for the whole process.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}
