#include "CaseBlindDisk.h"
#include "MountWatch.h"
#include "SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/syscall.h>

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
    void SetUp() override { QL_SKIP_WITHOUT_STICKS(); }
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

// The FUSE server serving folder (its arguments name it), or -1.
pid_t serverOf(const QString& folder) {
    const QByteArray wanted = QFile::encodeName(folder);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        const QByteArray program = args.value(0);
        if ((program.endsWith("exfat-fuse") || program.endsWith("fusefat") ||
             program.endsWith("ntfs-3g")) &&
            args.contains(wanted))
            return entry.toInt();
    }
    return -1;
}

bool runningOrStopped(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

// The loop devices backed by the image.
QStringList loopsOf(const QString& image) {
    QStringList loops;
    const QByteArray wanted = QFile::encodeName(QFileInfo(image).canonicalFilePath());
    for (const QString& device :
         QDir(QStringLiteral("/sys/block")).entryList({QStringLiteral("loop*")}, QDir::Dirs)) {
        QFile backing(QStringLiteral("/sys/block/") + device +
                      QStringLiteral("/loop/backing_file"));
        if (backing.open(QIODevice::ReadOnly) && backing.readAll().trimmed() == wanted)
            loops << QStringLiteral("/dev/") + device;
    }
    return loops;
}

// A test killed while its stick and a small disk of its own are mounted (ctest's timeout kills
// with SIGKILL: no destructor runs): the stick's FUSE server, both mounts and the stick's loop
// device go all the same, once the watcher the test started has done its work.
TEST_P(CaseBlindDiskTest, KilledWithItsTestItsServerMountsAndLoopDeviceGo) {
    const QString stick = m_place.filePath(QStringLiteral("stick/disk"));
    const QString image = m_place.filePath(QStringLiteral("stick/disk.img"));
    const QString small = m_place.filePath(QStringLiteral("small"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QL_MOUNTING_CHILD_PLACE"), m_place.path());
    environment.insert(QStringLiteral("QL_MOUNTING_CHILD_KIND"), QString::number(int(GetParam())));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=MountingChild.DISABLED_MountsAndWaits"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(-1));
    QByteArray output;
    pid_t watcher = -1;
    while (watcher <= 0) {
        const qsizetype told = output.indexOf("\nmounted, watched by ");
        if (told >= 0 && output.indexOf('\n', told + 1) > 0) {
            watcher = output.mid(told + 21, output.indexOf('\n', told + 1) - told - 21).toInt();
            break;
        }
        ASSERT_TRUE(child.waitForReadyRead(-1)) << output.toStdString();
        output += child.readAll();
    }
    ASSERT_GT(watcher, 0) << output.toStdString();
    const pid_t server = serverOf(stick);
    EXPECT_TRUE(runningOrStopped(server));
    EXPECT_TRUE(mountedType(stick).startsWith(QStringLiteral("fuse")));
    EXPECT_EQ(mountedType(small), QStringLiteral("tmpfs"));
    EXPECT_EQ(loopsOf(image).size(), GetParam() == Kind::Exfat ? 1 : 0);
    const int watching = int(::syscall(SYS_pidfd_open, watcher, 0));

    ASSERT_EQ(::kill(pid_t(child.processId()), SIGKILL), 0);
    child.waitForFinished(-1);
    // The watcher ends once it has cleared away what was left.
    pollfd ended{watching, POLLIN, 0};
    while (watching >= 0 && ::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    if (watching >= 0)
        ::close(watching);
    EXPECT_FALSE(runningOrStopped(server)) << "the FUSE server " << server;
    EXPECT_EQ(mountedType(stick).toStdString(), "");
    EXPECT_EQ(mountedType(small).toStdString(), "");
    EXPECT_EQ(loopsOf(image).join(u' ').toStdString(), "");

    // What is still there all the same does not outlive this test.
    mount_watch::detail::killServersOf(QFile::encodeName(stick).toStdString());
    for (const QString& folder : {stick, small})
        ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    for (const QString& loop : loopsOf(image))
        mount_watch::detail::releaseLoop(
            QFile::encodeName(loop).toStdString(),
            QFile::encodeName(QFileInfo(image).canonicalFilePath()).toStdString());
}

// The child of the test above: mounts a stick and a small disk, says so, and waits to be
// killed (or for its parent to go).
TEST(MountingChild, DISABLED_MountsAndWaits) {
    const QString place = qEnvironmentVariable("QL_MOUNTING_CHILD_PLACE");
    ASSERT_FALSE(place.isEmpty());
    CaseBlindDisk stick(place + QStringLiteral("/stick"),
                        Kind(qEnvironmentVariableIntValue("QL_MOUNTING_CHILD_KIND")));
    ASSERT_TRUE(stick.available()) << qPrintable(stick.why());
    SmallDisk small(place + QStringLiteral("/small"), 1 << 20);
    ASSERT_TRUE(small.available()) << qPrintable(small.why());
    std::printf("\nmounted, watched by %d\n", int(mount_watch::watcher()));
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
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
    QL_SKIP_WITHOUT_STICKS();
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
