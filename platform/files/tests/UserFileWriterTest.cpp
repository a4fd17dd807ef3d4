#include "UserFileWriter.h"

#include "FileConditions.h"
#include "FileSizeLimit.h"
#include "SmallDisk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace file_conditions;

namespace {

const QByteArray kEarlier = "the earlier file, which must stay whole\n";

QByteArray contentOf(qint64 size) {
    QByteArray bytes;
    bytes.reserve(size);
    for (qint64 i = 0; bytes.size() < size; ++i)
        bytes += "line " + QByteArray::number(i) + " CAFFÈ–BAR ŠKODA CŒUR\r\n";
    return bytes.left(size);
}

bool writeWhole(const QString& target, const QByteArray& bytes,
                UserFileWriter::Access access = UserFileWriter::Access::Ordinary,
                UserFileWriter* rwriter = nullptr) {
    UserFileWriter own;
    UserFileWriter& writer = rwriter ? *rwriter : own;
    // Written in pieces, as the exports write.
    if (!writer.open(target, access))
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += 4096)
        if (!writer.write(bytes.mid(at, 4096)))
            return false;
    return writer.commit();
}

class UserFileWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// A new file gets what the umask gives, a private one 0600; a replaced file keeps its mode
// (a private backup set excepted, which stays its owner's alone).
TEST_F(UserFileWriterTest, ModeOfNewAndReplacedFiles) {
    struct Case {
        const char* name;
        mode_t umask;
        UserFileWriter::Access access;
        mode_t earlier; // 0: no earlier file
        mode_t expected;
    };
    const Case cases[] = {
        {"new, umask 022", 022, UserFileWriter::Access::Ordinary, 0, 0644},
        {"new, umask 077", 077, UserFileWriter::Access::Ordinary, 0, 0600},
        {"new, umask 002", 002, UserFileWriter::Access::Ordinary, 0, 0664},
        {"new private, umask 002", 002, UserFileWriter::Access::Private, 0, 0600},
        {"replaces 0600", 022, UserFileWriter::Access::Ordinary, 0600, 0600},
        {"replaces 0640", 077, UserFileWriter::Access::Ordinary, 0640, 0640},
        {"replaces 0664", 022, UserFileWriter::Access::Ordinary, 0664, 0664},
        {"replaces 0400", 022, UserFileWriter::Access::Ordinary, 0400, 0400},
        {"new owner-only, umask 002", 002, UserFileWriter::Access::OwnerOnly, 0, 0600},
        {"private replaces 0644", 022, UserFileWriter::Access::Private, 0644, 0644},
        {"owner-only replaces 0644", 022, UserFileWriter::Access::OwnerOnly, 0644, 0600},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(QStringLiteral("file%1.txt").arg(++n));
        if (c.earlier) {
            ASSERT_TRUE(writeBytes(target, kEarlier));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.earlier), 0);
        }
        ScopedUmask mask(c.umask);
        ASSERT_TRUE(writeWhole(target, "new content", c.access));
        EXPECT_EQ(readBytes(target), "new content");
        EXPECT_EQ(modeOf(target), c.expected) << std::oct << modeOf(target);
    }
    EXPECT_EQ(namesIn(dir.path()).size(), n) << namesIn(dir.path()).join(u' ').toStdString();
}

// The access ACL of the file it replaces goes over whole: the mask stays the mask and the
// named entries stay, so nobody the ACL kept out falls back to "other".
TEST_F(UserFileWriterTest, ReplacedFileKeepsItsAccessAcl) {
    const QString target = path(QStringLiteral("Zahlungen.txt"));
    ASSERT_TRUE(writeBytes(target, kEarlier));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(setAcl(target, QStringLiteral("u:nobody:---,g::r--,m::rw-,o::r--")));
    const QString before = aclOf(target);
    ASSERT_TRUE(before.contains(QLatin1String("user:nobody:---"))) << before.toStdString();
    ASSERT_TRUE(before.contains(QLatin1String("mask::rw-"))) << before.toStdString();
    ASSERT_TRUE(writeWhole(target, "new content"));
    EXPECT_EQ(readBytes(target), "new content");
    EXPECT_EQ(aclOf(target), before);
}

// A file without an ACL in a folder whose default ACL would give one to a new file: the
// replacement is not opened to the default's entries.
TEST_F(UserFileWriterTest, DefaultAclOfTheFolderDoesNotOpenAReplacedFile) {
    const QString folder = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("Liste.pdf"));
    ASSERT_TRUE(writeBytes(target, kEarlier));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    ASSERT_TRUE(setAcl(folder, QStringLiteral("d:u:nobody:rw-")));
    const QString before = aclOf(target);
    ASSERT_TRUE(writeWhole(target, "new content"));
    EXPECT_EQ(aclOf(target), before);
    EXPECT_EQ(modeOf(target), mode_t(0600));
}

// A link the user named stays a link; the file it names is replaced in its own folder, by a
// relative or an absolute link, through a chain of links too.
TEST_F(UserFileWriterTest, NamedLinkStaysALink) {
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("data"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("home"))));
    const QString real = path(QStringLiteral("data/quillora.txt"));
    ASSERT_TRUE(writeBytes(real, kEarlier));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString relative = path(QStringLiteral("home/relative.txt"));
    const QString absolute = path(QStringLiteral("home/absolute.txt"));
    const QString chain = path(QStringLiteral("chain.txt"));
    ASSERT_EQ(::symlink("../data/quillora.txt", QFile::encodeName(relative).constData()), 0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(real).constData(), QFile::encodeName(absolute).constData()), 0);
    ASSERT_EQ(::symlink("home/relative.txt", QFile::encodeName(chain).constData()), 0);
    for (const QString& link : {relative, absolute, chain}) {
        SCOPED_TRACE(link.toStdString());
        const QByteArray content = "through " + QFile::encodeName(link);
        ASSERT_TRUE(writeWhole(link, content));
        EXPECT_TRUE(isLink(link));
        EXPECT_EQ(readBytes(real), content);
        EXPECT_EQ(modeOf(real), mode_t(0640));
    }
    EXPECT_EQ(namesIn(path(QStringLiteral("data"))), QStringList{QStringLiteral("quillora.txt")});
    EXPECT_EQ(namesIn(path(QStringLiteral("home"))),
              (QStringList{QStringLiteral("absolute.txt"), QStringLiteral("relative.txt")}));
}

// A link that leads nowhere would have a file made wherever it points: refused, nothing made.
TEST_F(UserFileWriterTest, LinkThatLeadsNowhereIsRefused) {
    const QString link = path(QStringLiteral("nowhere.txt"));
    ASSERT_EQ(::symlink("missing/target.txt", QFile::encodeName(link).constData()), 0);
    UserFileWriter writer;
    EXPECT_FALSE(writer.open(link));
    EXPECT_EQ(writer.failure(), UserFileWriter::Failure::DanglingLink);
    EXPECT_TRUE(writer.errorString().contains(link)) << writer.errorString().toStdString();
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("nowhere.txt")});
}

// A file with a second name: the name written gets the new file, the other name keeps the
// earlier one whole (a copy a backup made with links is not changed).
TEST_F(UserFileWriterTest, HardLinkKeepsTheEarlierFileUnderItsOtherName) {
    const QString target = path(QStringLiteral("order.dta"));
    const QString second = path(QStringLiteral("snapshot-order.dta"));
    ASSERT_TRUE(writeBytes(target, kEarlier));
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()),
              0);
    ASSERT_TRUE(writeWhole(target, "new content"));
    EXPECT_EQ(readBytes(target), "new content");
    EXPECT_EQ(readBytes(second), kEarlier);
    EXPECT_EQ(linksOf(target), nlink_t(1));
    EXPECT_EQ(linksOf(second), nlink_t(1));
}

// A real full disk, with a file smaller and one larger than a write buffer: the failure is
// told naming the file, the earlier file stays whole and nothing is left beside it.
TEST_F(UserFileWriterTest, FullDiskKeepsTheEarlierFile) {
    for (const qint64 size : {qint64(2800), qint64(600 * 1024)}) {
        SCOPED_TRACE(size);
        SmallDisk disk(path(QStringLiteral("disk%1").arg(size)), 512 * 1024);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        const QString target = QDir(disk.folder()).filePath(QStringLiteral("Export.txt"));
        ASSERT_TRUE(writeBytes(target, kEarlier));
        ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
        UserFileWriter writer;
        EXPECT_FALSE(
            writeWhole(target, contentOf(size), UserFileWriter::Access::Ordinary, &writer));
        EXPECT_EQ(writer.error(), ENOSPC);
        EXPECT_TRUE(writer.errorString().contains(target)) << writer.errorString().toStdString();
        writer.cancel();
        EXPECT_EQ(readBytes(target), kEarlier);
        EXPECT_EQ(namesIn(disk.folder()),
                  (QStringList{QStringLiteral("Export.txt"), QStringLiteral("filler")}));
    }
}

// Past the limit of the file size (ulimit -f) a write fails with EFBIG: told, the earlier file
// whole.
TEST_F(UserFileWriterTest, FileSizeLimitKeepsTheEarlierFile) {
    const QString target = path(QStringLiteral("Export.txt"));
    ASSERT_TRUE(writeBytes(target, kEarlier));
    UserFileWriter writer;
    {
        FileSizeLimit limit(8192);
        EXPECT_FALSE(
            writeWhole(target, contentOf(20000), UserFileWriter::Access::Ordinary, &writer));
    }
    EXPECT_EQ(writer.error(), EFBIG);
    writer.cancel();
    EXPECT_EQ(readBytes(target), kEarlier);
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("Export.txt")});
}

// A folder named in Latin-1 bytes, reached through a link: the bytes go back to the system as
// they came.
TEST_F(UserFileWriterTest, FolderNamedInOtherBytesThroughALink) {
    const QByteArray folder = QFile::encodeName(dir.path()) + "/B\xfcro";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray real = folder + "/old.txt";
    const int fd = ::open(real.constData(), O_WRONLY | O_CREAT | O_EXCL, 0640);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, kEarlier.constData(), size_t(kEarlier.size())), kEarlier.size());
    ::close(fd);
    const QString link = path(QStringLiteral("old.txt"));
    ASSERT_EQ(::symlink(real.constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(writeWhole(link, "new content"));
    EXPECT_TRUE(isLink(link));
    EXPECT_EQ(readBytes(link), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(real.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0640));
    // What the temporary folder cannot remove by its decoded name.
    ::unlink(real.constData());
    ::rmdir(folder.constData());
}

// Where the system lets the writer (root), the replaced file keeps its owner and group.
TEST_F(UserFileWriterTest, ReplacedFileKeepsItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const QString target = path(QStringLiteral("Liste.txt"));
    ASSERT_TRUE(writeBytes(target, kEarlier));
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(writeWhole(target, "new content"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t(65534));
    EXPECT_EQ(st.st_gid, gid_t(65534));
    EXPECT_EQ(st.st_mode & 0777, mode_t(0640));
}

// A writer that may not give the new file the earlier file's group (it belongs to a group
// the user is not in) gives the group no rights: its own group must not gain what the
// earlier group had.
TEST_F(UserFileWriterTest, AGroupThatCannotBeKeptGetsNoRights) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another group needs root to be made";
    const QString folder = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString target = QDir(folder).filePath(QStringLiteral("Liste.txt"));
    ASSERT_TRUE(writeBytes(target, kEarlier));
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0660), 0);
    // The writer runs as that user, who is not in the file's group.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        UserFileWriter writer;
        ::_exit(writer.open(target) && writer.write("new content") && writer.commit() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(target), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_gid, gid_t(65534));
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600)) << std::oct << (st.st_mode & 0777);
}

// Temporaries that killed writers left are removed by the next writer of the same file; one a
// living writer holds, and files of other names, stay.
TEST_F(UserFileWriterTest, NextWriterRemovesWhatKilledWritersLeft) {
    const QString target = path(QStringLiteral("Export.sqlite"));
    // A library's files beside a named temporary (SQLite's journal, the lock file) go with it.
    const QStringList left = {QStringLiteral("Export.sqlite.tmp.a1B2c3"),
                              QStringLiteral("Export.sqlite.tmp.a1B2c3-journal"),
                              QStringLiteral("Export.sqlite.tmp.gone00.lock"),
                              QStringLiteral("Export.sqlite.Xy12Z9.tmp"),
                              QStringLiteral("Export.sqlite.tmp.pdf.1x9")};
    const QStringList kept = {QStringLiteral("Export.sqlite.tmp.held01"),
                              QStringLiteral("Export.sqlite.tmp.held01-journal"),
                              QStringLiteral("Export.sqlite.tmp.notes"),
                              QStringLiteral("Other.sqlite.tmp.a1B2c3"),
                              QStringLiteral("Export.sqlite.pending")};
    for (const QString& name : left + kept)
        ASSERT_TRUE(writeBytes(path(name), "left"));
    const int held = ::open(QFile::encodeName(path(kept[0])).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(writeWhole(target, "new content"));
    ::close(held);
    QStringList expected = kept;
    expected << QStringLiteral("Export.sqlite");
    expected.sort();
    EXPECT_EQ(namesIn(dir.path()), expected);
}

// The earlier file kept aside while the caller's transaction decides: undo puts it back,
// confirm lets it go; without an earlier file undo removes the new one.
TEST_F(UserFileWriterTest, EarlierFileKeptAsideUntilConfirmedOrUndone) {
    const QString target = path(QStringLiteral("order.dta"));
    for (const bool confirmed : {false, true}) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(confirmed ? "confirmed" : "undone") +
                         (earlier ? ", earlier file" : ", new file"));
            QFile::remove(target);
            if (earlier) {
                ASSERT_TRUE(writeBytes(target, kEarlier));
            }
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(target));
            ASSERT_TRUE(writer.write("new content"));
            ASSERT_TRUE(writer.commitKeepingEarlier());
            EXPECT_EQ(readBytes(target), "new content");
            if (confirmed)
                writer.confirm();
            else
                writer.undo();
            const QByteArray expected = confirmed ? QByteArray("new content")
                                        : earlier ? kEarlier
                                                  : "<missing>";
            EXPECT_EQ(readBytes(target), expected);
            EXPECT_EQ(namesIn(dir.path()), expected == "<missing>"
                                               ? QStringList()
                                               : QStringList{QStringLiteral("order.dta")});
        }
    }
}

// A file the writer lets go of without committing is removed; the earlier one stays.
TEST_F(UserFileWriterTest, UncommittedFileLeavesNothing) {
    const QString target = path(QStringLiteral("Export.txt"));
    ASSERT_TRUE(writeBytes(target, kEarlier));
    for (const bool named : {false, true}) {
        UserFileWriter writer;
        ASSERT_TRUE(named ? writer.openNamed(target) : writer.open(target));
        ASSERT_TRUE(writer.write("half"));
        EXPECT_EQ(named, !writer.temporaryName().isEmpty());
    }
    EXPECT_EQ(readBytes(target), kEarlier);
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("Export.txt")});
}

// Anything but a regular file or a new name in an existing folder is refused before anything
// is made.
TEST_F(UserFileWriterTest, RefusesWhatIsNoRegularFile) {
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(path(QStringLiteral("loop"))).constData()), 0);
    const struct {
        const char* name;
        UserFileWriter::Failure failure;
    } cases[] = {
        {"folder", UserFileWriter::Failure::NotRegular},
        {"pipe", UserFileWriter::Failure::NotRegular},
        {"loop", UserFileWriter::Failure::NotRegular},
        {"missing/file.txt", UserFileWriter::Failure::NoFolder},
        {"", UserFileWriter::Failure::NoFolder},
    };
    const QStringList before = namesIn(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFileWriter writer;
        EXPECT_FALSE(writer.open(*c.name ? path(QString::fromUtf8(c.name)) : QString()));
        EXPECT_EQ(writer.failure(), c.failure);
        EXPECT_FALSE(writer.errorString().isEmpty());
    }
    EXPECT_EQ(namesIn(dir.path()), before);
}

} // namespace
