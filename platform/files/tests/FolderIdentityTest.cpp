// Which disk a folder lies on: two sticks that a desktop mounts at the same folder are told
// apart by their file system's own identity, the same stick mounted there again is the same
// disk, and a record of an earlier version is read as before.

#include "FolderIdentity.h"
#include "CaseBlindDisk.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.recorded.sameDisk(c.now), c.same) << c.name;
    EXPECT_TRUE(FolderIdentity::fromRecord(QString()).isEmpty());
    EXPECT_FALSE(FolderIdentity().sameDisk(FolderIdentity()));
}
