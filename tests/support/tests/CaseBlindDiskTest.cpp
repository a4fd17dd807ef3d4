#include "CaseBlindDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using Kind = CaseBlindDisk::Kind;

const char* nameOf(Kind kind) {
    return kind == Kind::Exfat ? "exfat" : kind == Kind::Vfat ? "vfat" : "ntfs";
}

bool put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// What the file system itself names the image: its label and its serial, read from the image.
QString blkid(const QString& image, const char* tag) {
    QProcess process;
    process.start(QStringLiteral("blkid"),
                  {QStringLiteral("-p"), QStringLiteral("-s"), QLatin1String(tag),
                   QStringLiteral("-o"), QStringLiteral("value"), image});
    process.waitForFinished(-1);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The file system type the system shows for the mount on folder (mountinfo's field after the
// separator).
QString mountedType(const QString& folder) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = QFile::encodeName(folder).toStdString();
    std::string line;
    QString type;
    while (std::getline(mounts, line)) {
        const QStringList fields = QString::fromStdString(line).split(QLatin1Char(' '));
        const qsizetype separator = fields.indexOf(QStringLiteral("-"));
        if (fields.size() > 4 && separator > 0 && fields[4].toStdString() == wanted)
            type = fields.value(separator + 1); // the last mount on the folder is the one seen
    }
    return type;
}

class CaseBlindDiskTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a stick needs root";
    }
    QTemporaryDir m_place;
};

// Served through FUSE on any kernel: a server of its own is there to be cut off, pulled and put
// back, and a rename over a file can be cut in its middle.
TEST_P(CaseBlindDiskTest, IsServedThroughFuseAndCanBeCutOffPulledAndPutBack) {
    CaseBlindDisk stick(m_place.path(), GetParam());
    ASSERT_TRUE(stick.available()) << qPrintable(stick.why());
    EXPECT_TRUE(mountedType(stick.folder()).startsWith(QStringLiteral("fuse")))
        << qPrintable(mountedType(stick.folder()));
    EXPECT_EQ(stick.label(), blkid(m_place.filePath(QStringLiteral("disk.img")), "LABEL"));
    ASSERT_TRUE(put(stick.folder() + QStringLiteral("/Firma.mdb"), "kept"));

    ASSERT_TRUE(stick.cutOff());
    EXPECT_FALSE(put(stick.folder() + QStringLiteral("/other"), "lost"));
    ASSERT_TRUE(stick.pull());
    ASSERT_TRUE(stick.plugIn()) << qPrintable(stick.why());
    EXPECT_EQ(bytesOf(stick.folder() + QStringLiteral("/Firma.mdb")), "kept");

    // fusefat writes a rename only later: no disk write to cut it at.
    if (GetParam() == Kind::Vfat || !CaseBlindDisk::whyNoWatchOfRenames().isEmpty())
        return;
    ASSERT_TRUE(put(stick.folder() + QStringLiteral("/new"), "new"));
    ASSERT_TRUE(stick.cutInTheNextRename("Firma.mdb"));
    EXPECT_NE(::rename(QFile::encodeName(stick.folder() + QStringLiteral("/new")).constData(),
                       QFile::encodeName(stick.folder() + QStringLiteral("/Firma.mdb")).constData()),
              0);
    EXPECT_TRUE(stick.cutInARename());
    ASSERT_TRUE(stick.pull());
    EXPECT_TRUE(stick.plugIn()) << qPrintable(stick.why());
}

// A nearly full stick: the file fits once but not twice.
TEST_P(CaseBlindDiskTest, FilledToAFewBytesAFileFitsOnceButNotTwice) {
    CaseBlindDisk stick(m_place.path(), GetParam());
    ASSERT_TRUE(stick.available()) << qPrintable(stick.why());
    const qint64 size = 3 * 1024 * 1024 + 123;
    const qint64 free = stick.fillTo(size + size / 2);
    ASSERT_GE(free, size + size / 2);
    EXPECT_LT(free, size + size / 2 + 64 * 1024);
    EXPECT_EQ(stick.freeBytes(), free);

    const QByteArray bytes(size, 'n');
    EXPECT_TRUE(put(stick.folder() + QStringLiteral("/once"), bytes));
    EXPECT_FALSE(put(stick.folder() + QStringLiteral("/twice"), bytes));

    // Filled again: the filler is made anew for the new amount.
    ASSERT_TRUE(QFile::remove(stick.folder() + QStringLiteral("/twice")));
    EXPECT_GE(stick.fillTo(size / 2), size / 2);
    EXPECT_GE(stick.fillTo(2 * size), 2 * size);
    EXPECT_EQ(bytesOf(stick.folder() + QStringLiteral("/once")), bytes);
}

// Two sticks of one label, put in one after the other on the same folder as a desktop does:
// the folder shows each one's files, and the file systems tell them apart by their serials.
TEST_P(CaseBlindDiskTest, ASecondStickOfTheSameLabelTakesTheFirstOnesFolder) {
    CaseBlindDisk first(m_place.filePath(QStringLiteral("first")), GetParam(),
                        QStringLiteral("FIRMA"));
    ASSERT_TRUE(first.available()) << qPrintable(first.why());
    ASSERT_TRUE(put(first.folder() + QStringLiteral("/first"), "1"));
    const QString folder = first.folder();

    CaseBlindDisk second(m_place.filePath(QStringLiteral("second")), GetParam(), first.label());
    ASSERT_TRUE(second.available()) << qPrintable(second.why());
    EXPECT_EQ(second.label(), QStringLiteral("FIRMA"));
    ASSERT_TRUE(put(second.folder() + QStringLiteral("/second"), "2"));
    const QString firstImage = m_place.filePath(QStringLiteral("first/disk.img"));
    const QString secondImage = m_place.filePath(QStringLiteral("second/disk.img"));
    EXPECT_EQ(blkid(firstImage, "LABEL"), QStringLiteral("FIRMA"));
    EXPECT_EQ(blkid(secondImage, "LABEL"), QStringLiteral("FIRMA"));
    EXPECT_NE(blkid(firstImage, "UUID"), blkid(secondImage, "UUID"));

    ASSERT_TRUE(second.takePlaceOf(first)) << qPrintable(second.why());
    EXPECT_FALSE(first.available());
    EXPECT_EQ(second.folder(), folder);
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/second")), "2");
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/first")));

    // The first one back, the second pulled.
    ASSERT_TRUE(first.takePlaceOf(second)) << qPrintable(first.why());
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/first")), "1");
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/second")));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CaseBlindDiskTest,
                         ::testing::Values(Kind::Exfat, Kind::Vfat, Kind::Ntfs),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(nameOf(info.param));
                         });

// ntfs-3g renames over a file in several disk writes (the old file linked to a name of its own,
// the name removed, the new one linked): a cut after each of them is a cut in the rename, and
// the stick mounts again after it.
TEST(NtfsStick, ARenameOverAFileIsCutAfterEachOfItsDiskWrites) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a stick needs root";
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << qPrintable(why);
    const QString target = QStringLiteral("/Firma.mdb");
    const QString copy = QStringLiteral("/Firma.new");
    bool sawTheOldFileAside = false;
    bool sawTheNameGone = false;
    int writes = 0;
    for (;; ++writes) {
        SCOPED_TRACE(writes);
        ASSERT_LT(writes, 200) << "the rename never ended";
        // A new stick each time: a cut may leave the file system in need of a repair.
        QTemporaryDir place;
        CaseBlindDisk stick(place.path(), Kind::Ntfs);
        ASSERT_TRUE(stick.available()) << qPrintable(stick.why());
        ASSERT_TRUE(put(stick.folder() + target, "old"));
        ASSERT_TRUE(put(stick.folder() + copy, "new"));
        ASSERT_TRUE(stick.cutInTheNextRename("Firma.mdb", writes));
        EXPECT_NE(::rename(QFile::encodeName(stick.folder() + copy).constData(),
                           QFile::encodeName(stick.folder() + target).constData()),
                  0);
        ASSERT_TRUE(stick.cutInARename());
        ASSERT_TRUE(stick.pull());
        ASSERT_TRUE(stick.plugIn()) << qPrintable(stick.why());
        const QStringList names = QDir(stick.folder()).entryList(QDir::Files, QDir::Name);
        std::printf("cut after %d writes: %s\n", writes, qPrintable(names.join(u' ')));
        if (writes == 0) {
            EXPECT_EQ(names, (QStringList{QStringLiteral("Firma.mdb"), QStringLiteral("Firma.new")}));
            EXPECT_EQ(bytesOf(stick.folder() + target), "old");
        }
        sawTheOldFileAside |= names.contains(QStringLiteral("Firma.mdb.ntfs-3g-0000000001"));
        sawTheNameGone |= !names.contains(QStringLiteral("Firma.mdb"));
        // Cut as the server answers: the new file whole under the name, the rest gone.
        if (names == QStringList{QStringLiteral("Firma.mdb")} &&
            bytesOf(stick.folder() + target) == "new")
            break;
    }
    EXPECT_GT(writes, 2);
    EXPECT_TRUE(sawTheOldFileAside);
    EXPECT_TRUE(sawTheNameGone);
}

} // namespace
