// Which disk a folder lies on: two sticks that a desktop mounts at the same folder are told
// apart by their file system's own identity, the same stick mounted there again is the same
// disk, and a record of an earlier version is read as before.

#include "FolderIdentity.h"
#include "CaseBlindDisk.h"
#include "OtherPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(FolderIdentity, TwoSticksAtOneFolderAreTwoDisksAndOneStickBackIsTheSame) {
    for (const auto kind : {CaseBlindDisk::Kind::Exfat, CaseBlindDisk::Kind::Vfat}) {
        QTemporaryDir firstPlace;
        QTemporaryDir secondPlace;
        CaseBlindDisk first(firstPlace.path(), kind);
        SCOPED_TRACE(first.kindName());
        if (!first.available())
            GTEST_SKIP() << first.why().toStdString();
        const QString folder = first.folder() + u"/orders"_qs;
        ASSERT_TRUE(QDir().mkpath(folder));
        const FolderIdentity written = FolderIdentity::of(folder);
        ASSERT_FALSE(written.isEmpty());
        EXPECT_FALSE(written.volume.isEmpty()) << written.toRecord().toStdString();
        // Kept as the journal keeps it.
        const FolderIdentity recorded =
            FolderIdentity::fromRecord(written.toRecord(), written.volumeRecord());
        EXPECT_TRUE(recorded.sameDisk(written));

        // Pulled; a second stick of the same kind (and no label, as the first) in its folder.
        CaseBlindDisk second(secondPlace.path(), kind);
        ASSERT_TRUE(second.available()) << second.why().toStdString();
        ASSERT_TRUE(first.pull());
        ASSERT_TRUE(second.pull());
        ASSERT_TRUE(second.plugInAt(first.folder())) << second.why().toStdString();
        ASSERT_TRUE(QDir().mkpath(folder));
        const FolderIdentity other = FolderIdentity::of(folder);
        EXPECT_EQ(other.type, written.type);
        EXPECT_EQ(other.mountPoint, written.mountPoint);
        EXPECT_NE(other.volume, written.volume);
        EXPECT_FALSE(recorded.sameDisk(other)) << other.volumeRecord().toStdString();

        // The first stick back at its folder.
        ASSERT_TRUE(second.pull());
        ASSERT_TRUE(first.plugIn()) << first.why().toStdString();
        EXPECT_TRUE(recorded.sameDisk(FolderIdentity::of(folder)));
    }
}

namespace {

// The folder's disk as a child records it in another place (a container's /dev, or the
// machine's without /dev/disk, as a user without root or as root), in the journal's two records;
// "<failed: why>" where the child could not tell.
QString recordedIn(const QString& folder, const other_place::Place& place) {
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("<failed>");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (!other_place::detail::enter(place))
            ::_exit(2);
        int error = 0;
        const FolderIdentity disk = FolderIdentity::of(folder, &error);
        const QByteArray text = (disk.toRecord() + u'\n' + disk.volumeRecord()).toUtf8();
        const bool written = !disk.isEmpty() && ::write(channel[1], text.constData(),
                                                        size_t(text.size())) == text.size();
        ::_exit(written ? 0 : error == 0 ? 1 : 100 + (error % 100));
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return QString::fromUtf8(text);
    return QStringLiteral("<failed: %1>")
        .arg(!WIFEXITED(status) ? QStringLiteral("killed")
             : WEXITSTATUS(status) >= 100
                 ? QString::fromLocal8Bit(std::strerror(WEXITSTATUS(status) - 100))
                 : QStringLiteral("exit %1").arg(WEXITSTATUS(status)));
}

FolderIdentity fromLines(const QString& lines) {
    return FolderIdentity::fromRecord(lines.section(u'\n', 0, 0), lines.section(u'\n', 1));
}

} // namespace

// Where a stick's identity cannot be read from its device (a user without root on a machine
// that lists no disks by their identity, a container whose /dev lacks the device), the stick is
// known by what can be read: the same stick at its folder is the same disk, and two sticks of
// one label at one folder are never taken for one disk, so a waiting order never goes to the
// other stick.
TEST(FolderIdentity, WhereAStickCannotBeReadTheSameStickIsItselfAndTwoSticksAreNeverOne) {
    QL_SKIP_WITHOUT_MOUNTS();
    constexpr uid_t kUser = 42351;
    const struct {
        const char* name;
        other_place::Place place;
    } places[] = {
        {"a user without /dev/disk", {false, kUser}},
        {"a container's /dev", {true, 0}},
        {"a user in a container's /dev", {true, kUser}},
    };
    // The servers that let other users in (fusefat serves its starter alone).
    for (const auto kind : {CaseBlindDisk::Kind::Exfat, CaseBlindDisk::Kind::Ntfs}) {
        QTemporaryDir firstPlace;
        QTemporaryDir secondPlace;
        CaseBlindDisk first(firstPlace.path(), kind, u"STICK"_qs);
        SCOPED_TRACE(first.kindName());
        if (!first.available())
            GTEST_SKIP() << first.why().toStdString();
        CaseBlindDisk second(secondPlace.path(), kind, u"STICK"_qs);
        ASSERT_TRUE(second.available()) << second.why().toStdString();
        // The folders on the way open to him to pass, the images in them not to read.
        for (const QString& place : {firstPlace.path(), secondPlace.path()})
            for (QString up = place; up != u"/"_qs; up = QFileInfo(up).path()) {
                struct stat st {};
                const QByteArray name = QFile::encodeName(up);
                ASSERT_EQ(::stat(name.constData(), &st), 0);
                ASSERT_EQ(::chmod(name.constData(), (st.st_mode & 07777) | S_IXOTH), 0);
            }
        for (const QString& place : {firstPlace.path(), secondPlace.path()})
            ASSERT_EQ(::chmod(QFile::encodeName(place + u"/disk.img"_qs).constData(), 0600), 0);
        QStringList recorded;
        for (const auto& p : places) {
            recorded << recordedIn(first.folder(), p.place);
            ASSERT_FALSE(recorded.last().startsWith(u"<failed"_qs))
                << p.name << ": " << recorded.last().toStdString();
            const QString again = recordedIn(first.folder(), p.place);
            EXPECT_TRUE(fromLines(recorded.last()).sameDisk(fromLines(again)))
                << p.name << ": " << recorded.last().toStdString() << " / " << again.toStdString();
        }

        // The second stick of the label where the first was.
        ASSERT_TRUE(second.takePlaceOf(first)) << second.why().toStdString();
        for (qsizetype i = 0; i < recorded.size(); ++i) {
            const QString now = recordedIn(second.folder(), places[i].place);
            ASSERT_FALSE(now.startsWith(u"<failed"_qs))
                << places[i].name << ": " << now.toStdString();
            EXPECT_FALSE(fromLines(recorded[i]).sameDisk(fromLines(now)))
                << places[i].name << ": " << recorded[i].toStdString() << " / "
                << now.toStdString();
        }
    }
}

// The records: an earlier version's (type and mount folder only) decides by those, as before; a
// recorded identity must be read again; a disk that showed none is judged by what there is.
TEST(FolderIdentity, RecordsOfThisAndOfAnEarlierVersion) {
    const FolderIdentity stick =
        FolderIdentity::fromRecord(u"fuseblk /media/ann/MEIN STICK"_qs, u"uuid 7BA4-B865"_qs);
    EXPECT_EQ(stick.mountPoint, u"/media/ann/MEIN STICK"_qs);
    EXPECT_EQ(stick.volume, u"7BA4-B865"_qs);
    EXPECT_EQ(stick.volumeRecord(), u"uuid 7BA4-B865"_qs);
    EXPECT_EQ(stick.toRecord(), u"fuseblk /media/ann/MEIN STICK"_qs);
    const FolderIdentity earlier = FolderIdentity::fromRecord(u"fuseblk /media/ann/MEIN STICK"_qs);
    const FolderIdentity none = FolderIdentity::fromRecord(u"tmpfs /tmp"_qs, u"none"_qs);
    const auto now = [](const char* type, const char* point, const char* volume) {
        FolderIdentity identity;
        identity.type = QString::fromUtf8(type);
        identity.mountPoint = QString::fromUtf8(point);
        identity.volume = QString::fromUtf8(volume);
        identity.volumeLookedFor = true;
        return identity;
    };
    const FolderIdentity unreadable =
        FolderIdentity::fromRecord(u"fuseblk /media/ann/S"_qs, u"unreadable"_qs);
    EXPECT_TRUE(unreadable.volumeUnreadable);
    EXPECT_EQ(unreadable.volumeRecord(), u"unreadable"_qs);
    const FolderIdentity unreadableRoot =
        FolderIdentity::fromRecord(u"ext4 /"_qs, u"unreadable"_qs);
    // As the version before read an unreadable stick.
    const FolderIdentity noneOnAStick =
        FolderIdentity::fromRecord(u"fuseblk /media/ann/S"_qs, u"none"_qs);
    FolderIdentity unreadableNow = now("fuseblk", "/media/ann/S", "");
    unreadableNow.volumeUnreadable = true;
    const struct {
        const char* name;
        const FolderIdentity& recorded;
        FolderIdentity now;
        bool same;
    } cases[] = {
        {"the same stick", stick, now("fuseblk", "/media/ann/MEIN STICK", "7BA4-B865"), true},
        {"another stick of the label", stick, now("fuseblk", "/media/ann/MEIN STICK", "FFFE-7865"),
         false},
        {"its identity not readable now", stick, now("fuseblk", "/media/ann/MEIN STICK", ""),
         false},
        {"the disk beneath the mount folder", stick, now("ext4", "/", "0b7c-ext4"), false},
        {"an earlier version's record", earlier, now("fuseblk", "/media/ann/MEIN STICK", "1-2"),
         true},
        {"an earlier version's record, another folder", earlier, now("fuseblk", "/media/x", "1-2"),
         false},
        {"a disk without identity", none, now("tmpfs", "/tmp", ""), true},
        {"a disk without identity, now one with", none, now("tmpfs", "/tmp", "1-2"), false},
        {"unreadable then and now", unreadable, unreadableNow, false},
        {"unreadable when recorded, read now", unreadable, now("fuseblk", "/media/ann/S", "1-2"),
         false},
        {"unreadable when recorded, a stick's image now", unreadable,
         now("fuseblk", "/media/ann/S", "image 254:0:1234+0"), false},
        // A disk whose device was not in /dev then: a disk built into the machine is there now.
        {"unreadable when recorded, a built-in disk now", unreadableRoot,
         now("ext4", "/", "dev 254:0"), true},
        {"unreadable when recorded, a built-in disk at another folder", unreadableRoot,
         now("ext4", "/home", "dev 254:1"), false},
        {"none recorded, unreadable now", noneOnAStick, unreadableNow, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.recorded.sameDisk(c.now), c.same) << c.name;
    EXPECT_TRUE(FolderIdentity::fromRecord(QString()).isEmpty());
    EXPECT_FALSE(FolderIdentity().sameDisk(FolderIdentity()));
}
