#include "UserFileWriter.h"
#include "AccessAcl.h"
#include "DiskNames.h"

#include "CaseBlindDisk.h"
#include "FileConditions.h"
#include "FileSizeLimit.h"
#include "SmallDisk.h"
#include "WorkFiles.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace file_conditions;

namespace {

const QByteArray kEarlier = "the earlier file, which must stay whole\n";

// What this process wrote through the system so far (wchar of /proc/self/io, which counts
// writes through FUSE as well); -1 where it cannot be read.
qint64 bytesWrittenByThisProcess() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar: "))
            return line.mid(7).trimmed().toLongLong();
    return -1;
}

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

// Temporaries that killed writers left are removed by the next writer of the same file, with
// what a library kept beside them; one a living writer holds in another process stays, and so
// does every file of the user's whose name only looks like a temporary's. Each way a writer
// starts sweeps the same, on the local disk and on a stick's exFAT or FAT, which keeps no
// marks on its files.
TEST_F(UserFileWriterTest, NextWriterRemovesWhatKilledWritersLeftAndNothingOfTheUsers) {
    QTemporaryDir sticks;
    CaseBlindDisk exfat(sticks.filePath(QStringLiteral("exfat")), CaseBlindDisk::Kind::Exfat);
    CaseBlindDisk vfat(sticks.filePath(QStringLiteral("vfat")), CaseBlindDisk::Kind::Vfat);
    const QString local = path(QStringLiteral("local"));
    QStringList places{local};
    for (const CaseBlindDisk* disk : {&exfat, &vfat}) {
        if (disk->available())
            places << disk->folder();
        else
            std::printf("skipped a stick: %s\n", qPrintable(disk->why()));
    }
    enum class Start { Open, OpenNamed, Adopt, RemoveLeftovers };
    for (const QString& folder : places) {
        const QString target = folder + QStringLiteral("/Export.sqlite");
        const auto at = [&](const QString& name) { return folder + u'/' + name; };
        for (const Start start :
             {Start::Open, Start::OpenNamed, Start::Adopt, Start::RemoveLeftovers}) {
            SCOPED_TRACE(folder.toStdString() + " " + std::to_string(int(start)));
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
            const QStringList users = work_files::lookalikesOf(QStringLiteral("Export.sqlite"))
                                      << QStringLiteral("Export.sqlite.pending");
            for (const QString& name : users)
                ASSERT_TRUE(writeBytes(at(name), "the user's own"));
            // The living writer first: the killed one's own sweep leaves what a living one holds.
            work_files::LivingWriter living(target);
            ASSERT_FALSE(living.temporary().isEmpty());
            const QByteArray killed = work_files::leaveKilledTemporary(target);
            ASSERT_FALSE(killed.isEmpty());
            ASSERT_TRUE(QFile::exists(QFile::decodeName(killed + "-journal")));
            bool inUse = false;
            const UserFileWriter::Leftovers left = UserFileWriter::leftovers(target, &inUse);
            EXPECT_TRUE(inUse);
            EXPECT_EQ(QByteArrayList(left.temporaries).join(' ').toStdString(),
                      (killed + "-journal " + killed).toStdString());
            // Where the disk keeps marks, a pending file without one is the user's.
            if (folder == local) {
                EXPECT_TRUE(left.pending.isEmpty());
            }
            switch (start) {
            case Start::Open:
                ASSERT_TRUE(writeWhole(target, "new content"));
                break;
            case Start::OpenNamed: {
                UserFileWriter writer;
                ASSERT_TRUE(writer.openNamed(target));
                ASSERT_TRUE(writer.write("new content") && writer.commit());
                break;
            }
            case Start::Adopt: {
                const QString finished = at(QStringLiteral("finished"));
                ASSERT_TRUE(writeBytes(finished, "new content"));
                UserFileWriter writer;
                ASSERT_TRUE(writer.adopt(target, QFile::encodeName(finished)));
                ASSERT_TRUE(writer.commit());
                break;
            }
            case Start::RemoveLeftovers:
                UserFileWriter::removeLeftovers(target);
                ASSERT_TRUE(writeBytes(target, "new content"));
                break;
            }
            QStringList expected = users;
            expected << QStringLiteral("Export.sqlite")
                     << QFile::decodeName(living.temporary()).section(u'/', -1)
                     << QFile::decodeName(living.temporary() + "-journal").section(u'/', -1);
            expected.sort();
            EXPECT_EQ(namesIn(folder).join(u' ').toStdString(), expected.join(u' ').toStdString());
            for (const QString& name : users)
                EXPECT_EQ(readBytes(at(name)), "the user's own") << name.toStdString();
            EXPECT_EQ(readBytes(target), "new content");
            // The file in place carries no mark of ours.
            char mark[256];
            EXPECT_LT(::getxattr(QFile::encodeName(target).constData(), "user.quillora.work", mark,
                                 sizeof mark),
                      0);
            living.end();
        }
    }
}

// In a shared folder a colleague's writer cannot open another user's temporary to look at its
// lock: it cannot prove the temporary dead, so it stays, whether its writer lives or was
// killed. A killed writer's temporary is taken by its own user's next writer.
TEST_F(UserFileWriterTest, AColleaguesWriterLeavesWhatItCannotProveDead) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "writers of two users need root to be made";
    const QString folder = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02777), 0);
    const QString target = QDir(folder).filePath(QStringLiteral("Liste.txt"));
    // The shared file is there: the user's temporaries are the user's alone (0600).
    ASSERT_TRUE(writeBytes(target, kEarlier));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    const uid_t colleague = 65534;
    const uid_t user = 65533;
    // The colleague's writer, as its own process, writes the same file and reports whether it did.
    const auto colleagueWrites = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(colleague) != 0 ||
                ::setuid(colleague) != 0)
                ::_exit(2);
            UserFileWriter writer;
            ::_exit(writer.open(target) && writer.write("colleague") && writer.commit() ? 0 : 1);
        }
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    work_files::LivingWriter living(target, user);
    const QByteArray killed = work_files::leaveKilledTemporary(target, user);
    ASSERT_FALSE(living.temporary().isEmpty());
    ASSERT_FALSE(killed.isEmpty());
    EXPECT_EQ(modeOf(QFile::decodeName(killed)), mode_t(0600));
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        ASSERT_TRUE(colleagueWrites());
        EXPECT_TRUE(QFile::exists(QFile::decodeName(living.temporary())));
        EXPECT_TRUE(QFile::exists(QFile::decodeName(killed)));
    }
    living.end();
    // The user's own next writer proves the killed one's dead and takes it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        UserFileWriter::removeLeftovers(target);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(killed)));
    EXPECT_EQ(namesIn(folder), QStringList{QStringLiteral("Liste.txt")})
        << namesIn(folder).join(u' ').toStdString();
}

// A name as long as the file system allows (255 bytes, with umlauts where the temporary's
// name is cut) is written and replaced, by every way a writer starts; its working files fit.
TEST_F(UserFileWriterTest, ANameOfTheLongestLengthIsWritten) {
    QByteArray name = "Zahlungsliste Jänner ";
    while (name.size() + 2 <= 251)
        name += "Ä";
    while (name.size() < 251)
        name += 'x';
    name += ".txt";
    ASSERT_EQ(name.size(), 255);
    const QString target = path(QString::fromUtf8(name));
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        const QByteArray content = "version " + QByteArray::number(way);
        UserFileWriter writer;
        ASSERT_TRUE(way == 1 ? writer.openNamed(target) : writer.open(target))
            << writer.errorString().toStdString();
        ASSERT_TRUE(writer.write(content));
        if (way == 2) {
            ASSERT_TRUE(writer.commitPending()) << writer.errorString().toStdString();
            ASSERT_TRUE(writer.publish()) << writer.errorString().toStdString();
        } else {
            ASSERT_TRUE(writer.commitKeepingEarlier()) << writer.errorString().toStdString();
            writer.confirm();
        }
        EXPECT_EQ(readBytes(target), content);
        EXPECT_EQ(namesIn(dir.path()), QStringList{QString::fromUtf8(name)});
    }
    // A killed writer's temporary of that name is found and taken by the next one.
    const QByteArray killed = work_files::leaveKilledTemporary(target);
    ASSERT_FALSE(killed.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(killed).isValidUtf16()) << "cut inside a character";
    ASSERT_TRUE(writeWhole(target, "last"));
    EXPECT_EQ(namesIn(dir.path()), QStringList{QString::fromUtf8(name)});
}

// A file of the user's under the name a pending file takes is never replaced: the writer
// refuses, naming the target, and the user's file stays.
TEST_F(UserFileWriterTest, APendingFileNeverReplacesAUsersFileOfItsName) {
    const QString target = path(QStringLiteral("Auftrag.dta"));
    const QString users = path(QStringLiteral("Auftrag.dta.pending"));
    ASSERT_TRUE(writeBytes(users, "the user's own"));
    UserFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    ASSERT_TRUE(writer.write("order"));
    EXPECT_FALSE(writer.commitPending());
    EXPECT_TRUE(writer.errorString().contains(target)) << writer.errorString().toStdString();
    writer.cancel();
    EXPECT_EQ(readBytes(users), "the user's own");
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("Auftrag.dta.pending")});
    bool inUse = false;
    EXPECT_TRUE(UserFileWriter::leftovers(target, &inUse).pending.isEmpty());
}

// A file system without hard links and without an exclusive rename (a removable disk's):
// a file is written, and a name that is there is never replaced by a new file.
TEST_F(UserFileWriterTest, AFileSystemWithoutHardLinks) {
    struct Hook {
        Hook(bool links, bool exclusive) { DiskNames::setFileSystemForTesting(links, exclusive); }
        ~Hook() { DiskNames::setFileSystemForTesting(true, true); }
    };
    for (const bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive);
        const Hook hook(false, exclusive);
        const QString target = path(QStringLiteral("Liste.txt"));
        QFile::remove(target);
        ASSERT_TRUE(writeWhole(target, "first"));
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        ASSERT_TRUE(writer.write("second"));
        ASSERT_TRUE(writer.commitKeepingEarlier());
        writer.undo();
        EXPECT_EQ(readBytes(target), "first");
        const QByteArray a = QFile::encodeName(path(QStringLiteral("a")));
        const QByteArray b = QFile::encodeName(path(QStringLiteral("b")));
        ASSERT_TRUE(writeBytes(path(QStringLiteral("a")), "a"));
        ASSERT_TRUE(writeBytes(path(QStringLiteral("b")), "b"));
        EXPECT_EQ(DiskNames::renameWithoutReplacing(a, b), EEXIST);
        EXPECT_EQ(readBytes(path(QStringLiteral("b"))), "b");
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("b"))));
        EXPECT_EQ(DiskNames::renameWithoutReplacing(a, b), 0);
        EXPECT_EQ(readBytes(path(QStringLiteral("b"))), "a");
        QFile::remove(path(QStringLiteral("b")));
    }
}

// Where the disk keeps no hard links (a stick's FAT or exFAT, whose rename a pull can cut in
// two) a pending file goes in place as a whole copy that keeps what the pending file was given
// of the earlier one (mode, ACL), and the pending file goes after it; on a disk without the room
// for the copy the pending file is refused before it is made, in words that say why.
TEST_F(UserFileWriterTest, WithoutHardLinksAPendingFileGoesInPlaceAsAWholeCopy) {
    struct Hook {
        Hook() { DiskNames::setFileSystemForTesting(false, true); }
        ~Hook() { DiskNames::setFileSystemForTesting(true, true); }
    } hook;
    const QString target = path(QStringLiteral("Auftrag.dta"));
    ASSERT_TRUE(writeBytes(target, kEarlier));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(setAcl(target, QStringLiteral("u:nobody:---,g::r--,m::rw-,o::r--")));
    const QString acl = aclOf(target);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    const mode_t mode = st.st_mode & 07777;
    {
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(target) && writer.write("order") && writer.commitPending());
        ASSERT_TRUE(writer.publish()) << writer.errorString().toStdString();
    }
    EXPECT_EQ(readBytes(target), "order");
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(aclOf(target).toStdString(), acl.toStdString());
    EXPECT_EQ(namesIn(QFileInfo(target).path()).join(u' ').toStdString(), "Auftrag.dta");

    SmallDisk disk(path(QStringLiteral("disk")), 512 * 1024);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString onDisk = QDir(disk.folder()).filePath(QStringLiteral("Auftrag.dta"));
    const QByteArray order = contentOf(300 * 1024);
    {
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(onDisk) && writer.write(order));
        ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
        EXPECT_FALSE(writer.commitPending());
        EXPECT_TRUE(writer.refusedForRoom());
        EXPECT_EQ(writer.error(), ENOSPC);
        // No earlier file there: none is said to be unchanged.
        EXPECT_TRUE(writer.errorString().contains(
            QStringLiteral("was not written: writing it safely on this disk needs %1 KB free, "
                           "and the disk has %2 KB.")
                .arg((writer.roomNeeded() + 999) / 1000)
                .arg((writer.roomFree() + 999) / 1000)))
            << writer.errorString().toStdString();
        EXPECT_GT(writer.roomNeeded(), writer.roomFree());
    }
    EXPECT_EQ(namesIn(disk.folder()).join(u' ').toStdString(), "filler");
}

// A replace on a stick cut off in the middle of a rename (before the rename's first disk write,
// after its first, after its second, or as the server is about to answer), the rename that
// puts the file in place or the first one of the commit; the stick is put back and the next run
// finishes (finishInterrupted(), or the next writer's open): the earlier or the new file is
// whole under the target's name and nothing else is left, and the words of the failed commit
// say which. Uncut, the replace leaves the new file alone.
TEST_F(UserFileWriterTest, AReplaceCutInARenameLeavesOneWholeFile) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray earlier = kEarlier + contentOf(96 * 1024);
    const QByteArray next = "the new file\n" + contentOf(160 * 1024);
    struct Row {
        bool toTarget; // the rename to the target's name, else the commit's first rename
        int writes;    // -1: not cut; 9: cut as the server answers
        bool byOpen;   // finished by the next writer's open
    };
    QList<Row> rows;
    for (const bool toTarget : {true, false})
        for (const int writes : {0, 1, 2, 9})
            for (const bool byOpen : {false, true})
                rows.append({toTarget, writes, byOpen});
    rows.append({true, -1, false});
    const QStringList skipped = onEachStick([&](CaseBlindDisk& disk) {
        int n = 0;
        for (const Row& row : rows) {
            // fusefat's server writes a rename in a way the watch does not follow.
            if (row.writes >= 0 && disk.kind() != CaseBlindDisk::Kind::Exfat)
                continue;
            SCOPED_TRACE(std::string(row.toTarget ? "rename to the target" : "first rename") +
                         ", writes " + std::to_string(row.writes) +
                         (row.byOpen ? ", finished by an open" : ", finished"));
            const QString folder = disk.folder() + QStringLiteral("/row%1").arg(++n);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString target = folder + QStringLiteral("/Sicherung.ql9");
            ASSERT_TRUE(writeWhole(target, earlier));
            bool committed = false;
            QString words;
            {
                UserFileWriter writer;
                ASSERT_TRUE(writer.open(target) && writer.write(next));
                if (row.writes >= 0) {
                    ASSERT_TRUE(disk.cutInTheNextRename(
                        row.toTarget ? QByteArray("Sicherung.ql9") : QByteArray(), row.writes));
                }
                committed = writer.commit();
                words = writer.errorString();
            }
            if (row.writes >= 0) {
                EXPECT_TRUE(disk.cutInARename());
                ASSERT_TRUE(disk.pull());
                ASSERT_TRUE(disk.plugIn());
            }
            if (row.byOpen) {
                UserFileWriter writer;
                ASSERT_TRUE(writer.open(target)) << writer.errorString().toStdString();
            } else {
                EXPECT_EQ(UserFileWriter::finishInterrupted(target), 0);
            }
            EXPECT_EQ(namesIn(folder).join(u' ').toStdString(), "Sicherung.ql9");
            const QByteArray now = readBytes(target);
            EXPECT_TRUE(now == earlier || now == next) << now.left(40).toStdString();
            if (committed) {
                EXPECT_EQ(now, next);
                continue;
            }
            EXPECT_NE(row.writes, -1) << words.toStdString();
            // The words say what is on the disk.
            const bool either = words.contains(QLatin1String("if it was"));
            const bool kept = words.contains(QLatin1String("kept whole as"));
            const bool unchanged = words.contains(QLatin1String("earlier file of this name is "
                                                                "unchanged"));
            EXPECT_TRUE(kept || unchanged) << words.toStdString();
            if (!either && kept) {
                EXPECT_EQ(now, next) << words.toStdString();
            }
            if (!either && unchanged) {
                EXPECT_EQ(now, earlier) << words.toStdString();
            }
        }
    });
    if (skipped.size() == 2)
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

// The record a replace through a kept file writes before it touches the disk.
bool recordReplace(const QByteArray& target, const QByteArray& kept, const QByteArray& earlier,
                   const QByteArray& next) {
    const auto print = [](const QByteArray& bytes) {
        return DiskNames::Fingerprint{bytes.size(),
                                      QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
    };
    const DiskNames::ReplaceRecord record{target, DiskNames::nameOf(kept), print(earlier),
                                          print(next)};
    const int fd = DiskNames::writeReplaceRecord(DiskNames::recordNameFor(kept, target), record,
                                                 target, false);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// What the next run says of the kept files it left standing beside a target.
QString finishAndTell(const QString& target) {
    return UserFileWriter::finish(target).words();
}

// The names in a folder that are kept files or their records.
QStringList keptIn(const QString& folder) {
    QStringList kept;
    for (const QString& name : namesIn(folder))
        if (name.contains(QLatin1String(".kept.")))
            kept << name;
    return kept;
}

// A replace on an exFAT stick cut once its new file is kept (the stick cut off as it answers the
// rename of the new file to its kept name), the stick put back, and then the target left as it
// is, written anew by something that knows no kept files (other bytes, or the new file's), or
// removed; or the step's record changed by hand or gone (as an earlier version left a kept
// file); or the kept file's bytes cut while they went into the target's own file under their
// mark. The next run puts the kept file in place only where the target still holds the
// earlier file or is missing, removes it where the target holds its bytes, and otherwise
// touches nothing: the target keeps what it holds, the kept file stays under its name, and the
// words name both. The earlier file (written an hour before, as a set of last week), told by its
// sample, is told apart from one written anew at its size with the sampled blocks unchanged.
TEST_F(UserFileWriterTest, AKeptFileGoesInPlaceOnlyOverWhatItsStepRecorded) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QByteArray earlier = kEarlier + contentOf(1024 * 1024);
    const QByteArray next = "the new file\n" + contentOf(80 * 1024);
    const QByteArray newer = "written since by another program\n" + contentOf(90 * 1024);
    // Another program's bytes at the earlier file's size, between the blocks a sample reads.
    QByteArray newerInTheMiddle = earlier;
    newerInTheMiddle.replace(200 * 1024, 10, "changed!!!");
    enum class After {
        Nothing,
        WrittenAnew,
        WrittenAnewInTheMiddle,
        CopiedAnew,
        Removed,
        RecordChanged,
        RecordGone,
        PartlyWrittenInto, // cut while the kept file's bytes went into the target's own file
    };
    const struct Row {
        const char* name;
        After after;
        QByteArray expected; // the target's bytes after the next run
        bool standing;       // the kept file left under its name, and told
    } rows[] = {
        {"the target left as it was", After::Nothing, next, false},
        {"the target written anew with other bytes", After::WrittenAnew, newer, true},
        {"the target written anew at its size, other bytes between its sampled blocks",
         After::WrittenAnewInTheMiddle, newerInTheMiddle, true},
        {"the target copied anew with the new file's bytes", After::CopiedAnew, next, false},
        {"the target removed", After::Removed, next, false},
        {"the record changed by hand", After::RecordChanged, earlier, true},
        {"no record, as an earlier version left it", After::RecordGone, earlier, true},
        {"the kept file's bytes cut while written into the target under their mark",
         After::PartlyWrittenInto, next, false},
    };
    QStringList failed;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = disk.folder() + QStringLiteral("/row%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/Sicherung.ql9");
        ASSERT_TRUE(writeWhole(target, earlier));
        const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0},
                                            {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), hourAgo, 0), 0);
        {
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(target) && writer.write(next));
            ASSERT_TRUE(disk.cutInTheNextRename(QByteArray(), 9));
            EXPECT_FALSE(writer.commit());
        }
        ASSERT_TRUE(disk.cutInARename());
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn());
        ASSERT_EQ(readBytes(target), earlier);
        const QStringList keptThen = keptIn(folder);
        QString keptFile;
        for (const QString& name : keptThen)
            if (!name.endsWith(QLatin1String(".rec")))
                keptFile = name;
        ASSERT_FALSE(keptFile.isEmpty()) << namesIn(folder).join(u' ').toStdString();
        for (const QString& name : keptThen) {
            if (!name.endsWith(QLatin1String(".rec")))
                continue;
            const QString record = folder + u'/' + name;
            if (row.after == After::RecordGone) {
                ASSERT_TRUE(QFile::remove(record));
            }
            if (row.after == After::RecordChanged) {
                QByteArray text = readBytes(record);
                const qsizetype at = text.indexOf("earlier ") + 8;
                text[at] = text[at] == '1' ? '2' : '1';
                ASSERT_TRUE(writeBytes(record, text));
            }
        }
        if (row.after == After::WrittenAnew) {
            ASSERT_TRUE(writeBytes(target, newer));
        }
        if (row.after == After::WrittenAnewInTheMiddle) {
            ASSERT_TRUE(writeBytes(target, newerInTheMiddle));
        }
        if (row.after == After::CopiedAnew) {
            ASSERT_TRUE(writeBytes(target, next));
        }
        if (row.after == After::Removed) {
            ASSERT_TRUE(QFile::remove(target));
        }
        if (row.after == After::PartlyWrittenInto) {
            // Where the disk keeps a name it neither renames over nor removes (ntfs-3g after a
            // cut rename), the bytes go into the file under it, under a mark beside the record.
            ASSERT_TRUE(
                writeBytes(target, next.left(next.size() / 2) + earlier.mid(next.size() / 2)));
            ASSERT_TRUE(writeBytes(
                QFile::decodeName(DiskNames::writeMarkFor(
                    QFile::encodeName(folder + u'/' + keptFile), QFile::encodeName(target))),
                QByteArray()));
        }
        const QString words = finishAndTell(target);
        QStringList faults;
        if (readBytes(target) != row.expected)
            faults << QStringLiteral("the target holds %1")
                          .arg(QString::fromUtf8(readBytes(target).left(20)));
        const bool keptStands = QFileInfo::exists(folder + u'/' + keptFile);
        if (keptStands != row.standing)
            faults << (keptStands ? QStringLiteral("the kept file is left")
                                  : QStringLiteral("the kept file is gone"));
        if (row.standing && keptStands && readBytes(folder + u'/' + keptFile) != next)
            faults << QStringLiteral("the kept file changed");
        if (row.standing != (words.contains(target) && words.contains(keptFile)))
            faults << QStringLiteral("told: \"%1\"").arg(words);
        if (!row.standing && !keptIn(folder).isEmpty())
            faults << QStringLiteral("left: ") + keptIn(folder).join(u' ');
        if (!faults.isEmpty())
            failed << QLatin1String(row.name) + QStringLiteral(": ") +
                          faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %lld rows failed\n", qlonglong(failed.size()), qlonglong(std::size(rows)));
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// Where the disk keeps no hard links, a replace leaves the new file alone with the earlier
// file's mode and ACL; a kept file a cut left, with its step's record, is finished by the next
// run whatever the cut left beside it (the earlier file, the new one in place, nothing, a dead
// writer's copy), and a kept file a living writer holds, a user's file named like one and a
// sweep of the writers' temporaries leave each other alone.
TEST_F(UserFileWriterTest, WithoutHardLinksAKeptFileIsFinishedByTheNextRun) {
    struct Hook {
        Hook() { DiskNames::setFileSystemForTesting(false, true); }
        ~Hook() { DiskNames::setFileSystemForTesting(true, true); }
    } hook;
    const QString target = path(QStringLiteral("Sicherung.ql9"));
    const QByteArray native = QFile::encodeName(target);
    ASSERT_TRUE(writeBytes(target, kEarlier));
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    ASSERT_TRUE(setAcl(target, QStringLiteral("u:nobody:---,g::r--,m::rw-,o::r--")));
    const QString acl = aclOf(target);
    const mode_t mode = modeOf(target);
    ASSERT_TRUE(writeWhole(target, "the new file"));
    EXPECT_EQ(readBytes(target), "the new file");
    EXPECT_EQ(modeOf(target), mode);
    EXPECT_EQ(aclOf(target).toStdString(), acl.toStdString());
    EXPECT_EQ(namesIn(dir.path()).join(u' ').toStdString(), "Sicherung.ql9");

    enum class Cut { EarlierInPlace, NewInPlace, NothingInPlace, CopyHalfWritten };
    const QString lookalike = path(QStringLiteral("Sicherung.ql9.kept.a1B2c3d4E5f6"));
    for (const Cut cut :
         {Cut::EarlierInPlace, Cut::NewInPlace, Cut::NothingInPlace, Cut::CopyHalfWritten}) {
        for (const bool byOpen : {false, true}) {
            SCOPED_TRACE(std::to_string(int(cut)) + (byOpen ? " by an open" : ""));
            QDir(dir.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(dir.path()));
            ASSERT_TRUE(writeBytes(lookalike, "the user's own"));
            // A writer's own start would finish the kept file: the killed one comes first.
            if (cut == Cut::CopyHalfWritten) {
                ASSERT_FALSE(work_files::leaveKilledTemporary(target).isEmpty());
            }
            const QByteArray kept = DiskNames::keptNameBeside(native);
            ASSERT_TRUE(DiskNames::isKeptNameOf(kept, native));
            ASSERT_FALSE(DiskNames::isKeptNameOf(QFile::encodeName(lookalike), native));
            ASSERT_TRUE(writeBytes(QFile::decodeName(kept), "the new file"));
            ASSERT_TRUE(recordReplace(native, kept, kEarlier, "the new file"));
            ASSERT_EQ(::chmod(kept.constData(), 0640), 0);
            if (cut == Cut::EarlierInPlace || cut == Cut::CopyHalfWritten) {
                ASSERT_TRUE(writeBytes(target, kEarlier));
            }
            if (cut == Cut::NewInPlace) {
                ASSERT_TRUE(writeBytes(target, "the new file"));
            }
            // The writers' sweep never takes a kept file.
            UserFileWriter::removeLeftovers(target);
            EXPECT_TRUE(QFile::exists(QFile::decodeName(kept)));
            bool finished = false;
            if (byOpen) {
                UserFileWriter writer;
                ASSERT_TRUE(writer.open(target));
            } else {
                EXPECT_EQ(UserFileWriter::finishInterrupted(target, &finished), 0);
                EXPECT_EQ(finished, cut != Cut::NewInPlace);
            }
            EXPECT_EQ(readBytes(target), "the new file");
            if (cut != Cut::NewInPlace) {
                EXPECT_EQ(modeOf(target), mode_t(0640));
            }
            EXPECT_EQ(readBytes(lookalike), "the user's own");
            EXPECT_EQ(namesIn(dir.path()).join(u' ').toStdString(),
                      "Sicherung.ql9 Sicherung.ql9.kept.a1B2c3d4E5f6");
        }
    }

    // A kept file its writer still holds is that writer's to put in place.
    const QByteArray kept = DiskNames::keptNameBeside(native);
    ASSERT_TRUE(writeBytes(QFile::decodeName(kept), "held"));
    ASSERT_TRUE(recordReplace(native, kept, "the new file", "held"));
    const int held = ::open(kept.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::flock(held, LOCK_EX);
        ::pause();
        ::_exit(0);
    }
    ::close(held);
    for (int wait = 0; wait < 1000; ++wait) {
        const int probe = ::open(kept.constData(), O_RDONLY | O_CLOEXEC);
        const bool locked = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
        ::close(probe);
        if (locked)
            break;
        ::usleep(1000);
    }
    EXPECT_EQ(UserFileWriter::finishInterrupted(target), 0);
    EXPECT_EQ(readBytes(target), "the new file");
    EXPECT_EQ(readBytes(QFile::decodeName(kept)), "held");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(UserFileWriter::finishInterrupted(target), 0);
    EXPECT_EQ(readBytes(target), "held");
    EXPECT_FALSE(QFile::exists(QFile::decodeName(kept)));
}

// A replace on a nearly full stick (exFAT, NTFS) needs the room of its new file once: with room
// for it 1.3 and 1.6 times beside an earlier file of about its size, the new file's bytes go
// into the earlier file's own file (a second whole copy does not fit), with room for it three
// times a whole copy goes in place, and beside an earlier file much smaller than it (room 1.3
// and 1.05 times) the earlier file moves aside and the kept file takes the name; each is made,
// the target holds the new file and nothing is left beside it. Where the disk has the new
// file's room and not the few blocks of the step's record beside it, the replace is refused
// before anything is touched, in words that give what it needs and what the disk has and say
// the earlier file is unchanged; the earlier file as it was, nothing left beside it, and no
// rename onto the target. On NTFS, which keeps hard links, the kept file is renamed over the
// earlier one (which keeps a second name meanwhile), and the commit writes no second copy of
// the new file.
TEST_F(UserFileWriterTest, OnANearlyFullStickAReplaceNeedsTheRoomOfItsNewFileOnce) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray next = "the new file\n" + contentOf(400 * 1024);
    struct Row {
        const char* name;
        qint64 earlier; // the earlier file's size
        double times;   // room for the new file that many times
        bool made;
    };
    const Row rows[] = {
        {"room 1.3 times", 390 * 1024, 1.3, true},
        {"room 1.6 times", 420 * 1024, 1.6, true},
        {"room 3 times", 200 * 1024, 3.0, true},
        {"room 1.3 times, the earlier file a quarter", 100 * 1024, 1.3, true},
        {"room 1.05 times, the earlier file a twentieth", 20 * 1024, 1.05, true},
        {"room 1.3 times, no room for the record", 100 * 1024, 0.0, false},
    };
    QStringList failed;
    for (const auto kind : {CaseBlindDisk::Kind::Exfat, CaseBlindDisk::Kind::Ntfs}) {
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), kind);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        int n = 0;
        for (const Row& row : rows) {
            const QString name = QLatin1String(disk.kindName()) + QStringLiteral(", ") +
                                 QLatin1String(row.name);
            SCOPED_TRACE(name.toStdString());
            const QString folder = disk.folder() + QStringLiteral("/row%1").arg(++n);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString target = folder + QStringLiteral("/Sicherung.ql9");
            const QByteArray earlier = kEarlier + contentOf(row.earlier);
            ASSERT_TRUE(writeWhole(target, earlier));
            // No room for the record: the new file fits, and a few blocks less than the
            // record takes are left beside it.
            struct statvfs units {};
            ASSERT_EQ(::statvfs(QFile::encodeName(folder).constData(), &units), 0);
            ASSERT_GE(disk.fillTo(row.times > 0 ? qint64(double(next.size()) * row.times)
                                                : next.size() + 2 * qint64(units.f_frsize)),
                      0);
            const bool links = kind == CaseBlindDisk::Kind::Ntfs;
            const bool made = row.made || (links && row.times > 0);
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(target) && writer.write(next));
            // Refused, nothing is renamed onto the target: a rename there is cut.
            if (!made) {
                ASSERT_TRUE(disk.cutInTheNextRename("Sicherung.ql9", 0));
            }
            const qint64 writtenBefore = bytesWrittenByThisProcess();
            const bool committed = writer.commit();
            const qint64 writtenInCommit = bytesWrittenByThisProcess() - writtenBefore;
            const QString words = writer.errorString();
            writer.cancel();
            const QByteArray now = readBytes(target);
            const QStringList names = namesIn(folder);
            const bool cut = disk.cutInARename();
            QStringList faults;
            if (made && !committed)
                faults << QStringLiteral("not made: ") + words;
            if (made && committed && now != next)
                faults << QStringLiteral("made, and the target does not hold the new file");
            if (links && writtenInCommit > next.size() / 4)
                faults << QStringLiteral("the commit wrote %1 bytes").arg(writtenInCommit);
            if (!made && committed)
                faults << QStringLiteral("not refused");
            // "... needs 519 KB free, and the disk has 485 KB. The earlier file ... unchanged."
            if (!made && !committed &&
                (!writer.refusedForRoom() || writer.roomNeeded() <= writer.roomFree() ||
                 !words.contains(QLatin1String("earlier file of this name is unchanged")) ||
                 !words.contains(QStringLiteral("needs %1 KB free, and the disk has %2 KB")
                                     .arg((writer.roomNeeded() + 999) / 1000)
                                     .arg((writer.roomFree() + 999) / 1000))))
                faults << QStringLiteral("told: ") + words;
            if (!made && cut)
                faults << QStringLiteral("a file was renamed onto the target");
            if (!made && now != earlier)
                faults << QStringLiteral("the earlier file changed");
            if (names != QStringList{QStringLiteral("Sicherung.ql9")})
                faults << QStringLiteral("left: ") + names.join(u' ');
            if (!faults.isEmpty())
                failed << name + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
            if (cut) {
                ASSERT_TRUE(disk.pull() && disk.plugIn());
            }
            QDir(folder).removeRecursively();
        }
    }
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// A replace on a nearly full stick whose new file's bytes go into the earlier file's own file
// (room for the new file 1.3 times), the stick cut after each disk write of the commit: on
// exFAT from the record's first to the last removal, on NTFS from the mark's (ntfs-3g cut while
// it makes a new name damages the folder, which only a disk check repairs). The next run
// finishes it, and one whole file lies under the name, the earlier or the new one, with nothing
// of the step beside it; what the commit said is true of what the disk held after the cut.
// Uncut, the new file is in place.
// The cuts in rows of a few dozen disk writes each (the last up to the commit's end), so that
// each row runs in seconds.
// Beside an earlier file much smaller than the new one (a twentieth and a quarter), where the
// earlier file's own file cannot take what the new one is larger by, the earlier file moves
// aside to its second name and the kept file takes the name: cut after each disk write of that
// commit the same holds.
struct InPlaceCuts {
    CaseBlindDisk::Kind kind;
    int from;
    int to; // past the last: the last row goes on until the commit is uncut
    qint64 earlier = 96 * 1024;
};

class InPlaceCutTest : public UserFileWriterTest,
                       public ::testing::WithParamInterface<InPlaceCuts> {};

struct CutFromTheMark {
    CaseBlindDisk* disk;
    int writes;
    bool watching = false;
    static void start(void* context) {
        auto* self = static_cast<CutFromTheMark*>(context);
        DiskNames::setIntoTargetHookForTesting(nullptr, nullptr);
        self->watching = self->disk->cutAfterDiskWrites(self->writes);
    }
};

TEST_P(InPlaceCutTest, AWriteIntoTheTargetCutAfterEachDiskWriteLeavesOneWholeFile) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), GetParam().kind);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QByteArray earlier = kEarlier + contentOf(GetParam().earlier);
    const QByteArray next = "the new file\n" + contentOf(100 * 1024);
    QStringList failed;
    int rows = 0;
    for (int writes = GetParam().from; writes < GetParam().to; ++writes) {
        const QString row = QStringLiteral("cut after %1 disk writes").arg(writes);
        SCOPED_TRACE(row.toStdString());
        const QString folder = disk.folder() + QStringLiteral("/row%1").arg(writes);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/Sicherung.ql9");
        // Filled once; again only where a cut row left the disk otherwise.
        const qint64 room = next.size() * 13 / 10;
        if (disk.freeBytes() < earlier.size() + room) {
            QFile::remove(disk.folder() + QStringLiteral("/filler"));
            QFile::remove(disk.folder() + QStringLiteral("/filler.2"));
        }
        UserFileWriter first;
        ASSERT_TRUE(writeWhole(target, earlier, UserFileWriter::Access::Ordinary, &first))
            << first.errorString().toStdString();
        if (qAbs(disk.freeBytes() - room) > 8192) {
            ASSERT_GE(disk.fillTo(room), 0);
        }
        bool committed = false;
        QString words;
        UserFileWriter::Left told = UserFileWriter::Left::Earlier;
        {
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(target) && writer.write(next));
            CutFromTheMark fromTheMark{&disk, writes};
            if (GetParam().kind == CaseBlindDisk::Kind::Ntfs) {
                DiskNames::setIntoTargetHookForTesting(&CutFromTheMark::start, &fromTheMark);
            } else {
                ASSERT_TRUE(disk.cutAfterDiskWrites(writes));
            }
            // NTFS renames a kept file over the earlier one where it may give that a second
            // name: here, as where it may not, the bytes go into the earlier file's own file.
            if (GetParam().kind == CaseBlindDisk::Kind::Ntfs)
                DiskNames::setFileSystemForTesting(false, true);
            committed = writer.commit();
            DiskNames::setFileSystemForTesting(true, true);
            words = writer.errorString();
            told = writer.left();
            DiskNames::setIntoTargetHookForTesting(nullptr, nullptr);
            if (GetParam().kind == CaseBlindDisk::Kind::Ntfs) {
                ASSERT_TRUE(fromTheMark.watching) << "the bytes did not go into the target";
            }
        }
        const bool cut = disk.cutInARename();
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn());
        ++rows;
        QStringList faults;
        // What the commit said, against what the cut left.
        const QByteArray left = readBytes(target);
        if (committed && left != next)
            faults << QStringLiteral("told done, and the name does not hold the new file");
        // Said without an "if" (what the disk holds once the next run finished is checked
        // below for every cut).
        if (told == UserFileWriter::Left::Earlier &&
            words.contains(QLatin1String("earlier file of this name is unchanged")) &&
            left != earlier)
            faults << QStringLiteral("told unchanged, and it is not: ") + words;
        const int error = UserFileWriter::finishInterrupted(target);
        if (error != 0)
            faults << QStringLiteral("the next run failed: %1").arg(error);
        const QByteArray now = readBytes(target);
        if (now != earlier && now != next)
            faults << QStringLiteral("the name holds neither file (%1 bytes)").arg(now.size());
        if (committed && now != next)
            faults << QStringLiteral("told done, and the next run left the earlier file");
        QStringList names = withoutNtfsLeftovers(namesIn(folder), folder, target);
        // A mark ntfs-3g was cut while it made it: listed, and neither opened nor removed
        // until a disk check.
        names.removeIf([&](const QString& name) {
            const int fd = ::open(QFile::encodeName(folder + u'/' + name).constData(),
                                  O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            return name.endsWith(QLatin1String(".wip")) && fd < 0 && errno == EIO;
        });
        if (names != QStringList{QStringLiteral("Sicherung.ql9")})
            faults << QStringLiteral("left: ") + names.join(u' ');
        if (!faults.isEmpty())
            failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
        QDir(folder).removeRecursively();
        // Past the last write of the commit: done uncut.
        if (!cut) {
            EXPECT_TRUE(committed) << words.toStdString();
            break;
        }
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failed.size()), rows);
    EXPECT_GT(rows, 0);
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// A replace over an earlier file on an NTFS stick, which keeps the earlier file under a second
// name while the kept file is renamed over it, cut after each disk write of the commit. The
// caller runs the next finish only where the writer told it something is left (a failure, or a
// kept name it must keep a note of): what a commit told done leaves nothing beside the name, or
// names it. After the next run one whole file lies under the name with nothing of the step
// beside it but what only a disk check takes away.
TEST_F(UserFileWriterTest, ANtfsRenameOverTheEarlierFileCutAfterEachDiskWriteIsFinishedOrNamed) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray earlier = kEarlier + contentOf(96 * 1024);
    const QByteArray next = "the new file\n" + contentOf(100 * 1024);
    QStringList failed;
    int rows = 0;
    for (int writes = 0; writes < 1000; ++writes) {
        const QString row = QStringLiteral("cut after %1 disk writes").arg(writes);
        SCOPED_TRACE(row.toStdString());
        // A stick of its own: a cut while ntfs-3g makes a name leaves a disk it no longer
        // mounts until a disk check.
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Ntfs);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        const QString folder = disk.folder() + QStringLiteral("/row%1").arg(writes);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/Sicherung.ql9");
        ASSERT_TRUE(writeWhole(target, earlier));
        bool committed = false;
        bool named = false;
        QString words;
        {
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(target) && writer.write(next));
            ASSERT_TRUE(disk.cutAfterDiskWrites(writes));
            committed = writer.commit();
            words = writer.errorString();
            named = !writer.keptAs().isEmpty();
        }
        const bool cut = disk.cutInARename();
        ASSERT_TRUE(disk.pull());
        if (!disk.plugIn())
            continue;
        ++rows;
        QStringList faults;
        if (committed && readBytes(target) != next)
            faults << QStringLiteral("told done, and the name does not hold the new file");
        // The caller keeps a note, and the next run finishes, only where something was told.
        UserFileWriter::Finished finished;
        if (!committed || named) {
            finished = UserFileWriter::finish(target);
            if (finished.error != 0)
                faults << QStringLiteral("the next run failed: %1").arg(finished.error);
        }
        const QByteArray now = readBytes(target);
        if (now != earlier && now != next)
            faults << QStringLiteral("the name holds neither file (%1 bytes)").arg(now.size());
        // What the next run told needs a disk check stays, and so does the record of a kept
        // file told so.
        QStringList names = withoutNtfsLeftovers(namesIn(folder), folder, target);
        const auto told = [&](const QString& name) {
            return finished.unreadable.contains(QFile::encodeName(folder + u'/' + name));
        };
        names.removeIf([&](const QString& name) {
            return told(name) || (name.endsWith(QLatin1String(".rec")) && told(name.chopped(4)));
        });
        // A cut while ntfs-3g makes a name may leave a folder it lists empty until a disk
        // check, the files still found by their names.
        if (names.isEmpty() && (now == earlier || now == next))
            names << QStringLiteral("Sicherung.ql9");
        // Left untold where the commit said done and named nothing for the caller to keep.
        const QString untold = committed && !named ? QStringLiteral(", untold") : QString();
        if (names != QStringList{QStringLiteral("Sicherung.ql9")})
            faults << QStringLiteral("left%1: ").arg(untold) + names.join(u' ');
        if (!faults.isEmpty())
            failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
        // Past the last write of the commit: done uncut.
        if (!cut) {
            EXPECT_TRUE(committed) << words.toStdString();
            break;
        }
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failed.size()), rows);
    EXPECT_GT(rows, 0);
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    OnAStick, InPlaceCutTest,
    ::testing::Values(InPlaceCuts{CaseBlindDisk::Kind::Exfat, 0, 30},
                      InPlaceCuts{CaseBlindDisk::Kind::Exfat, 30, 60},
                      InPlaceCuts{CaseBlindDisk::Kind::Exfat, 60, 1000},
                      InPlaceCuts{CaseBlindDisk::Kind::Ntfs, 0, 40},
                      InPlaceCuts{CaseBlindDisk::Kind::Ntfs, 40, 80},
                      InPlaceCuts{CaseBlindDisk::Kind::Ntfs, 80, 1000},
                      InPlaceCuts{CaseBlindDisk::Kind::Exfat, 0, 1000, 5 * 1024},
                      InPlaceCuts{CaseBlindDisk::Kind::Exfat, 0, 1000, 25 * 1024}),
    [](const ::testing::TestParamInfo<InPlaceCuts>& info) {
        return std::string(info.param.kind == CaseBlindDisk::Kind::Exfat ? "Exfat" : "Ntfs") +
               (info.param.earlier < 64 * 1024
                    ? "_earlier_" + std::to_string(info.param.earlier / 1024) + "KB"
                    : std::string()) +
               "_writes_" + std::to_string(info.param.from) + "_on";
    });

// A replace on a nearly full exFAT stick whose new file's bytes go into the earlier file's own
// file, the stick cut a few disk writes into that write, put back, and a file of the user's own
// saved under the name (written over what the cut left, or made anew after she removed it): the
// next run leaves her file as she saved it, the new file whole under its kept name, and says so
// naming both. Left as the cut left it, the same run puts the new file in place.
TEST_F(UserFileWriterTest, AFileSavedUnderTheNameAfterACutWriteIntoItIsKept) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QByteArray earlier = kEarlier + contentOf(96 * 1024);
    const QByteArray next = "the new file\n" + contentOf(100 * 1024);
    const QByteArray own = "the user's own file, saved after the stick came back\n" +
                           contentOf(60 * 1024);
    enum class Saved { Nothing, WrittenOver, MadeAnew };
    const struct Row {
        const char* name;
        int writes; // disk writes from the mark's on
        Saved saved;
    } rows[] = {
        {"cut 10 writes in, left as it was", 10, Saved::Nothing},
        {"cut 10 writes in, her file written over it", 10, Saved::WrittenOver},
        {"cut 16 writes in, her file written over it", 16, Saved::WrittenOver},
        {"cut 16 writes in, her file made anew", 16, Saved::MadeAnew},
    };
    QStringList failed;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = disk.folder() + QStringLiteral("/row%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/Sicherung.ql9");
        const qint64 room = next.size() * 13 / 10;
        if (disk.freeBytes() < earlier.size() + room) {
            QFile::remove(disk.folder() + QStringLiteral("/filler"));
            QFile::remove(disk.folder() + QStringLiteral("/filler.2"));
        }
        ASSERT_TRUE(writeWhole(target, earlier));
        ASSERT_GE(disk.fillTo(room), 0);
        {
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(target) && writer.write(next));
            CutFromTheMark fromTheMark{&disk, row.writes};
            DiskNames::setIntoTargetHookForTesting(&CutFromTheMark::start, &fromTheMark);
            EXPECT_FALSE(writer.commit());
            DiskNames::setIntoTargetHookForTesting(nullptr, nullptr);
            ASSERT_TRUE(fromTheMark.watching) << "the bytes did not go into the target";
        }
        ASSERT_TRUE(disk.cutInARename());
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn());
        QString keptFile;
        for (const QString& name : keptIn(folder))
            if (!name.endsWith(QLatin1String(".rec")) && !name.endsWith(QLatin1String(".wip")))
                keptFile = name;
        ASSERT_FALSE(keptFile.isEmpty()) << namesIn(folder).join(u' ').toStdString();
        ASSERT_EQ(readBytes(folder + u'/' + keptFile), next);
        // Cut past the mark's own writes, in the target's.
        ASSERT_NE(readBytes(target), earlier);
        ASSERT_NE(readBytes(target), next);
        if (row.saved == Saved::MadeAnew) {
            ASSERT_TRUE(QFile::remove(target));
        }
        if (row.saved != Saved::Nothing) {
            ASSERT_TRUE(writeBytes(target, own));
        }
        const QString words = finishAndTell(target);
        const bool hers = row.saved != Saved::Nothing;
        QStringList faults;
        const QByteArray now = readBytes(target);
        if (now != (hers ? own : next))
            faults << QStringLiteral("the name holds %1 bytes: %2")
                          .arg(now.size())
                          .arg(QString::fromUtf8(now.left(20)));
        const bool keptStands = QFileInfo::exists(folder + u'/' + keptFile);
        if (keptStands != hers)
            faults << (keptStands ? QStringLiteral("the kept file is left")
                                  : QStringLiteral("the kept file is gone"));
        if (hers && keptStands && readBytes(folder + u'/' + keptFile) != next)
            faults << QStringLiteral("the kept file changed");
        if (hers != (words.contains(target) && words.contains(keptFile)))
            faults << QStringLiteral("told: \"%1\"").arg(words);
        if (!hers && namesIn(folder) != QStringList{QStringLiteral("Sicherung.ql9")})
            faults << QStringLiteral("left: ") + namesIn(folder).join(u' ');
        if (!faults.isEmpty())
            failed << QLatin1String(row.name) + QStringLiteral(": ") +
                          faults.join(QStringLiteral("; "));
        QDir(folder).removeRecursively();
    }
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// The fingerprint a replace records of its new file is the one its bytes have, however they were
// written: in pieces, a header filled in afterwards, cut back and written on, a write past the
// disk's room taken back; over an earlier file on a disk whose rename is not one step (taken
// while written) and for a new file whose caller asked for it.
TEST_F(UserFileWriterTest, TheNewFilesFingerprintIsTheOneItsBytesHave) {
    struct Hook {
        Hook() { DiskNames::setFileSystemForTesting(false, true); }
        ~Hook() {
            DiskNames::setFileSystemForTesting(true, true);
            UserFileWriter::setWriteLimitForTesting(-1);
        }
    } hook;
    const QByteArray body = contentOf(300 * 1000);
    struct Row {
        const char* name;
        bool earlier; // over an earlier file, else a new one asking for its fingerprint
        std::function<bool(UserFileWriter&, QByteArray&)> write;
    };
    const auto pieces = [&](UserFileWriter& w, QByteArray& expected) {
        for (qsizetype at = 0; at < body.size(); at += 7777)
            if (!w.write(body.mid(at, 7777)))
                return false;
        expected = body;
        return true;
    };
    const Row rows[] = {
        {"in pieces over an earlier file", true, pieces},
        {"in pieces, a new file", false, pieces},
        {"a header filled in afterwards", true,
         [&](UserFileWriter& w, QByteArray& expected) {
             if (!pieces(w, expected))
                 return false;
             expected.replace(8, 4, "HEAD");
             return w.writeAt(8, "HEAD", 4);
         }},
        {"cut back and written on", true,
         [&](UserFileWriter& w, QByteArray& expected) {
             expected = body.left(1000) + "tail";
             return w.write(body) && w.truncate(1000) && w.write("tail");
         }},
        {"a write past the room taken back", true,
         [&](UserFileWriter& w, QByteArray& expected) {
             UserFileWriter::setWriteLimitForTesting(body.size());
             const bool refused = !w.write(body + "more");
             UserFileWriter::setWriteLimitForTesting(-1);
             expected = body;
             return refused && w.rewindTo(0) && w.write(body);
         }},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString target = path(QStringLiteral("file%1").arg(++n));
        if (row.earlier)
            ASSERT_TRUE(writeBytes(target, kEarlier));
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        if (!row.earlier)
            writer.keepFingerprint();
        QByteArray expected;
        ASSERT_TRUE(row.write(writer, expected)) << writer.errorString().toStdString();
        DiskNames::Fingerprint print;
        ASSERT_TRUE(writer.fingerprint(&print));
        EXPECT_EQ(print.size, expected.size());
        EXPECT_EQ(print.sha256.toHex().toStdString(),
                  QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex().toStdString());
        ASSERT_TRUE(writer.commit()) << writer.errorString().toStdString();
        EXPECT_EQ(readBytes(target), expected);
    }
}

// A file the step does not read is told by a sample: its size, the time it was last written and
// eight blocks spread over it. The sample changes with a write anywhere in the file (its
// time) and with the bytes it reads; it never equals the whole fingerprint of the same file, and
// both read back from their text as they were; text that is neither is refused.
TEST_F(UserFileWriterTest, AFileIsToldByItsSampleOrItsWholeFingerprintAsItWasTaken) {
    const QString file = path(QStringLiteral("Sicherung.ql9"));
    const QByteArray bytes = contentOf(1024 * 1024);
    ASSERT_TRUE(writeBytes(file, bytes));
    const QByteArray name = QFile::encodeName(file);
    DiskNames::Fingerprint sample;
    DiskNames::Fingerprint whole;
    ASSERT_TRUE(DiskNames::sampleOf(name, &sample));
    ASSERT_TRUE(DiskNames::fingerprintOf(name, &whole));
    EXPECT_TRUE(sample.sampled());
    EXPECT_FALSE(whole.sampled());
    EXPECT_NE(sample, whole);
    DiskNames::Fingerprint again;
    ASSERT_TRUE(DiskNames::fingerprintLike(name, sample, &again));
    EXPECT_EQ(again, sample);
    ASSERT_TRUE(DiskNames::fingerprintLike(name, whole, &again));
    EXPECT_EQ(again, whole);
    for (const DiskNames::Fingerprint& print : {sample, whole}) {
        const QList<QByteArray> fields = DiskNames::textOf(print).split(' ');
        ASSERT_EQ(fields.size(), 2);
        DiskNames::Fingerprint read;
        EXPECT_TRUE(DiskNames::parseFingerprint(fields[0], fields[1], &read));
        EXPECT_EQ(read, print);
    }
    const QByteArray sha(64, 'a');
    for (const char* size : {"", "-1", "12/", "12/-3", "12/3/4", "x", "12/x"}) {
        DiskNames::Fingerprint read;
        EXPECT_FALSE(DiskNames::parseFingerprint(size, sha, &read)) << size;
    }
    // Bytes between the sampled blocks, changed at the same size: told by the time of the write.
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    QByteArray changed = bytes;
    changed.replace(200 * 1024, 4, "XXXX");
    const struct timespec later[2] = {before.st_atim,
                                      {before.st_mtim.tv_sec + 2, before.st_mtim.tv_nsec}};
    ASSERT_TRUE(writeBytes(file, changed));
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), later, 0), 0);
    ASSERT_TRUE(DiskNames::sampleOf(name, &again));
    EXPECT_NE(again, sample);
    // The sampled blocks changed, the time set back as it was: told by the bytes.
    changed = bytes;
    changed.replace(bytes.size() - 10, 4, "XXXX");
    ASSERT_TRUE(writeBytes(file, changed));
    const struct timespec same[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), same, 0), 0);
    ASSERT_TRUE(DiskNames::sampleOf(name, &again));
    EXPECT_NE(again, sample);
    EXPECT_EQ(again.size, sample.size);
}

// A replace record is read by everyone who may write its target: it gets the target's group and
// its permission bits, read added where write is given, and the colleagues its ACL names; beside
// a new file, what the umask gives; its owner's alone for a private file. A record changed in any
// line is not trusted.
TEST_F(UserFileWriterTest, AReplaceRecordIsReadByWhoMayWriteItsTargetAndTrustedOnlyWhole) {
    const struct {
        const char* name;
        mode_t target; // 0: no earlier file
        bool isPrivate;
        mode_t expected;
        const char* acl = nullptr; // the target's named entry, the record's as getfacl shows it
        const char* recordAcl = nullptr;
    } rows[] = {
        {"a group's file", 0660, false, 0660},
        {"written by the group, read by none", 0620, false, 0660},
        {"everyone's", 0666, false, 0666},
        {"the owner's", 0600, false, 0600},
        {"a new file", 0, false, 0664},
        {"a private file", 0644, true, 0600},
        {"a file shared by its ACL", 0600, false, 0660, "u:42361:rw-,g:42362:-w-",
         "user::rw-\nuser:42361:rw-\ngroup::---\ngroup:42362:rw-\nmask::rw-\nother::---\n\n"},
    };
    file_conditions::ScopedUmask umask(002);
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray target = QFile::encodeName(path(QStringLiteral("file%1").arg(++n)));
        if (row.target != 0) {
            ASSERT_TRUE(writeBytes(QFile::decodeName(target), kEarlier));
            ASSERT_EQ(::chmod(target.constData(), row.target), 0);
            if (row.acl)
                ASSERT_TRUE(file_conditions::setAcl(QFile::decodeName(target),
                                                    QString::fromLatin1(row.acl)));
        }
        const QByteArray kept = DiskNames::keptNameBeside(target);
        const DiskNames::ReplaceRecord record{
            target, DiskNames::nameOf(kept), {}, {3, QByteArray(32, 'x')}};
        const QByteArray name = DiskNames::recordNameFor(kept, target);
        const int fd = DiskNames::writeReplaceRecord(name, record, target, row.isPrivate);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_EQ(modeOf(QFile::decodeName(name)) & 0777, row.expected);
        if (row.recordAcl)
            EXPECT_EQ(file_conditions::aclOf(QFile::decodeName(name)).toStdString(), row.recordAcl);
        const int in = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        DiskNames::ReplaceRecord read;
        EXPECT_TRUE(DiskNames::readReplaceRecord(in, &read));
        ::close(in);
        EXPECT_EQ(read.target, target);
        EXPECT_EQ(read.kept, DiskNames::nameOf(kept));
        EXPECT_TRUE(read.earlier.none());
        // One changed byte in any line is found.
        const QByteArray text = readBytes(QFile::decodeName(name));
        for (qsizetype at = 0; at < text.size(); at += 7) {
            if (text[at] == '\n')
                continue;
            QByteArray changed = text;
            changed[at] = changed[at] == '1' ? '2' : '1';
            ASSERT_TRUE(writeBytes(QFile::decodeName(name), changed));
            const int again = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            EXPECT_FALSE(DiskNames::readReplaceRecord(again, &read)) << "byte " << at;
            ::close(again);
        }
    }
}

// On a stick whose disk keeps no modes or owners (FAT through fusefat refuses to change them,
// exFAT ignores them) a file is replaced whatever it asks of them: a backup set its owner's
// alone, an ordinary file keeping the earlier one's mode, a new one.
TEST_F(UserFileWriterTest, OnAStickThatKeepsNoModesAFileIsReplacedAsAnyOther) {
    const struct {
        const char* name;
        UserFileWriter::Access access;
        bool earlier;
    } rows[] = {
        {"a backup set over an earlier one", UserFileWriter::Access::OwnerOnly, true},
        {"an ordinary file over an earlier one", UserFileWriter::Access::Ordinary, true},
        {"a private file over an earlier one", UserFileWriter::Access::Private, true},
        {"a new backup set", UserFileWriter::Access::OwnerOnly, false},
    };
    QStringList failed;
    const QStringList skipped = onEachStick([&](CaseBlindDisk& disk) {
        int n = 0;
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const QString target = disk.folder() + QStringLiteral("/Set%1.ql9").arg(++n);
            if (row.earlier) {
                ASSERT_TRUE(writeBytes(target, kEarlier));
            }
            UserFileWriter writer;
            if (!writeWhole(target, "the new set", row.access, &writer))
                failed << QLatin1String(disk.kindName()) + QStringLiteral(", ") +
                              QLatin1String(row.name) + QStringLiteral(": ") + writer.errorString();
            else if (readBytes(target) != "the new set")
                failed << QLatin1String(disk.kindName()) + QStringLiteral(", ") +
                              QLatin1String(row.name) + QStringLiteral(": not written");
        }
    });
    if (skipped.size() == 2)
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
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

// A file given the ACL of one of another owner or group (a colleague's copy put in its place)
// names the earlier owner and group with the rights they had; the mask opens for them alone,
// every other entry keeps what the earlier mask let it have, and the file's own group gets no
// more than everyone.
TEST_F(UserFileWriterTest, AnAclGivenUnderAnotherOwnerNamesTheEarlierOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to be made";
    constexpr uid_t kAnn = 42401;
    constexpr uid_t kBob = 42402;
    constexpr gid_t kAnns = 42403;
    constexpr gid_t kBobs = 42404;
    const struct {
        const char* name;
        mode_t mode;
        const char* acl; // the earlier file's, given to it after its mode
        uid_t owner;     // the new file's
        gid_t group;
        const char* expected; // as getfacl -c shows it
    } rows[] = {
        {"shared with Bob, his copy", 0600, "u:42402:rw-", kBob, kBobs,
         "user::rw-\nuser:42401:rw-\nuser:42402:rw-\ngroup::---\ngroup:42403:---\n"
         "mask::rw-\nother::---\n"},
        {"a narrow mask opens for the owner alone", 0640, "u:42402:r--,u:42405:rwx,m::r--", kBob,
         kBobs,
         "user::rw-\nuser:42401:rw-\nuser:42402:r--\nuser:42405:r--\ngroup::---\n"
         "group:42403:r--\nmask::rw-\nother::---\n"},
        {"the group kept, only the owner named", 0660, "u:42402:rw-", kBob, kAnns,
         "user::rw-\nuser:42401:rw-\nuser:42402:rw-\ngroup::rw-\nmask::rw-\nother::---\n"},
        {"back to Ann: Bob named already", 0660, "u:42401:r--", kAnn, kAnns,
         "user::rw-\nuser:42401:r--\nuser:42402:rw-\ngroup::rw-\nmask::rw-\nother::---\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString earlier = path(QStringLiteral("earlier"));
        const QString made = path(QStringLiteral("made"));
        QFile::remove(earlier);
        QFile::remove(made);
        ASSERT_TRUE(writeWhole(earlier, kEarlier));
        ASSERT_TRUE(writeWhole(made, kEarlier));
        const QByteArray earlierName = QFile::encodeName(earlier);
        // The earlier file is Ann's, where the row's new file is Bob's, and Bob's where it is Ann's.
        const uid_t earlierOwner = row.owner == kAnn ? kBob : kAnn;
        ASSERT_EQ(::chown(earlierName.constData(), earlierOwner, kAnns), 0);
        ASSERT_EQ(::chmod(earlierName.constData(), row.mode), 0);
        ASSERT_TRUE(setAcl(earlier, QString::fromLatin1(row.acl)));
        const int fd = ::open(QFile::encodeName(made).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fchown(fd, row.owner, row.group), 0);
        QByteArray acl;
        struct stat before {};
        ASSERT_TRUE(AccessAcl::read(earlierName, &acl));
        ASSERT_EQ(::stat(earlierName.constData(), &before), 0);
        EXPECT_TRUE(AccessAcl::give(fd, acl, before));
        ::close(fd);
        EXPECT_EQ(aclOf(made).trimmed().toStdString(),
                  QString::fromLatin1(row.expected).trimmed().toStdString());
    }
}
