// The backup set's volume format: headers, chunks, spanning over full volumes, and the reader's
// refusals of sets that are damaged, foreign or out of order.

#include "BackupVolumes.h"
#include "BackupTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BackupVolumes;

namespace {

struct WrittenSet {
    int result = -2;
    int chunks = 0;
    QList<QByteArray> volumes;
};

WrittenSet writeSet(const QByteArray& payload, qint64 capacity, bool oneVolume = false) {
    WrittenSet set;
    MemoryPayload source(payload);
    SetWriter writer;
    writer.OneVolume(oneVolume);
    set.result = writer.Write(source, payload.size(), [&](int volume) {
        EXPECT_EQ(volume, set.volumes.size() + 1);
        set.volumes.append(QByteArray());
        return std::make_unique<MemoryVolume>(set.volumes.last(), capacity);
    });
    set.chunks = writer.ChunksTaken();
    return set;
}

// A volume's header with the digest: 18 bytes and 32 digest bytes.
constexpr int kVolumeHeader = kHeaderLength + kDigestLength;

// Joins the data parts as a reader that does not share the writer's code would.
QByteArray joinData(const QList<QByteArray>& volumes, qint64 length) {
    QByteArray out;
    for (const QByteArray& v : volumes)
        out += v.mid(kVolumeHeader);
    return out.left(length);
}

QByteArray lengthField(quint32 length) {
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += char((length >> (8 * i)) & 0xff);
    return out;
}

// The header of a set of this version: the length field's top bit marks the digest, which
// covers the set header, the length field and the payload.
QByteArray expectedHeader(int volume, const QByteArray& payload) {
    const QByteArray length = lengthField(quint32(payload.size()) | 0x80000000u);
    return "QUILLORA9.0" + QByteArray::number(volume).rightJustified(3, '0') + length +
           QCryptographicHash::hash("QUILLORA9.0" + length + payload,
                                    QCryptographicHash::Sha256);
}

// A set as older versions write it: no digest.
QByteArray olderSet(const QByteArray& setHeader, const QByteArray& payload) {
    return setHeader + "001" + lengthField(quint32(payload.size())) + payload;
}

int readSet(const QList<QByteArray>& volumes, QByteArray& restored, bool diskette,
            SetReader* out = nullptr, QList<QPair<int, int>>* wrong = nullptr) {
    SetReader local;
    SetReader& reader = out ? *out : local;
    MemoryPayload sink;
    int next = 0;
    SetReader::WrongVolume wrongVolume;
    if (diskette)
        wrongVolume = [&](int found, int expected) {
            if (wrong)
                wrong->append({found, expected});
            return false;
        };
    const int result = reader.Read(
        [&](int) -> std::unique_ptr<VolumeSource> {
            if (next >= volumes.size())
                return nullptr;
            return std::make_unique<MemoryVolumeSource>(volumes[next++]);
        },
        sink, wrongVolume);
    restored = sink.bytes;
    return result;
}

} // namespace

TEST(BackupVolumes, SizesGiveTheirChunksAndOneVolumeWithTheHeader) {
    struct Case {
        qint64 size;
        int chunks;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {32000, 1}, {31999, 1}, {64000, 2}, {3 * 32000 + 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray payload = patternBytes(c.size);
        const WrittenSet set = writeSet(payload, 1 << 30);
        ASSERT_EQ(set.result, 0);
        EXPECT_EQ(set.chunks, c.chunks);
        ASSERT_EQ(set.volumes.size(), 1);
        EXPECT_EQ(set.volumes[0].left(kVolumeHeader), expectedHeader(1, payload));
        EXPECT_EQ(set.volumes[0].size(), kVolumeHeader + c.size);
        EXPECT_EQ(joinData(set.volumes, c.size), payload);
        QByteArray restored;
        EXPECT_EQ(readSet(set.volumes, restored, false), 0);
        EXPECT_EQ(restored, payload);
        // A set of one volume, its digest taken while it is written, is the same set.
        const WrittenSet one = writeSet(payload, 1 << 30, true);
        ASSERT_EQ(one.result, 0);
        EXPECT_EQ(one.volumes, set.volumes);
    }
    // A set of one volume ends on a full volume as a full disk.
    MemoryPayload source(patternBytes(100000));
    SetWriter writer;
    writer.OneVolume(true);
    QByteArray volume;
    int asked = 0;
    EXPECT_EQ(writer.Write(source, 100000,
                           [&](int) {
                               ++asked;
                               return std::make_unique<MemoryVolume>(volume, 40000);
                           }),
              1568);
    EXPECT_EQ(writer.LastError(), kDiskFull);
    EXPECT_EQ(asked, 1);
}

TEST(BackupVolumes, FullVolumesSpanTheSetWithTheSameLengthInEveryHeader) {
    // Capacities that cut a chunk in its middle, right after a chunk, and inside the last chunk.
    struct Case {
        qint64 size;
        qint64 capacity;
    };
    const Case cases[] = {
        {100000, 50000},
        {3 * 32000 + 1, kVolumeHeader + 32000},
        {3 * 32000 + 1, kVolumeHeader + 3 * 32000},
        {70001, 7000},
        {32000, kVolumeHeader + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 bytes on volumes of %2").arg(c.size).arg(c.capacity).toStdString());
        const QByteArray payload = patternBytes(c.size);
        const WrittenSet set = writeSet(payload, c.capacity);
        ASSERT_EQ(set.result, 0);
        const qint64 perVolume = c.capacity - kVolumeHeader;
        EXPECT_EQ(set.volumes.size(), int((c.size + perVolume - 1) / perVolume));
        for (int i = 0; i < set.volumes.size(); ++i) {
            EXPECT_EQ(set.volumes[i].left(kVolumeHeader), expectedHeader(i + 1, payload))
                << "volume " << i + 1;
            // Halving fills a volume to its last byte before the next one starts.
            if (i + 1 < set.volumes.size()) {
                EXPECT_EQ(set.volumes[i].size(), c.capacity) << "volume " << i + 1;
            }
        }
        EXPECT_EQ(joinData(set.volumes, c.size), payload);
        QByteArray restored;
        EXPECT_EQ(readSet(set.volumes, restored, true), 0);
        EXPECT_EQ(restored, payload);
    }
}

TEST(BackupVolumes, SizeLimitedFilesForceSeveralVolumes) {
    // Real files on a file system whose size limit stands for a diskette's capacity: the
    // writer runs in a child process with RLIMIT_FSIZE, so every write past it fails (EFBIG).
    QTemporaryDir dir;
    const qint64 size = 5 * 32000 + 123;
    const qint64 capacity = 40000;
    const QByteArray payload = patternBytes(size);
    const QString payloadPath = dir.filePath(QStringLiteral("payload.db"));
    {
        QFile f(payloadPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(payload);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{rlim_t(capacity), rlim_t(capacity)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FilePayload source(payloadPath, false);
        SetWriter writer;
        const int result = writer.Write(source, size, [&](int volume) {
            return std::make_unique<FileVolumeSink>(
                dir.filePath(QStringLiteral("Quillora.ql9.%1").arg(volume)));
        });
        ::_exit(result == 0 ? writer.VolumesWritten() : 100 + (result & 0x7f));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    const int volumes = WEXITSTATUS(status);
    const qint64 perVolume = capacity - kVolumeHeader;
    ASSERT_EQ(volumes, int((size + perVolume - 1) / perVolume));
    QList<QByteArray> files;
    for (int i = 1; i <= volumes; ++i) {
        QFile f(dir.filePath(QStringLiteral("Quillora.ql9.%1").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files << f.readAll();
        EXPECT_EQ(files.last().left(kVolumeHeader), expectedHeader(i, payload));
        if (i < volumes) {
            EXPECT_EQ(files.last().size(), capacity);
        }
    }
    EXPECT_EQ(joinData(files, size), payload);
    // The reader on the same files.
    int next = 1;
    FilePayload restored(dir.filePath(QStringLiteral("restored.db")), true);
    SetReader reader;
    ASSERT_EQ(reader.Read(
                  [&](int volume) {
                      EXPECT_EQ(volume, next);
                      return std::make_unique<FileVolumeSource>(
                          dir.filePath(QStringLiteral("Quillora.ql9.%1").arg(next++)));
                  },
                  restored, [](int, int) { return false; }),
              0);
    QFile back(dir.filePath(QStringLiteral("restored.db")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), payload);
}

TEST(BackupVolumes, DamagedForeignAndMixedSetsAreRefused) {
    const qint64 size = 100000;
    const QByteArray payload = patternBytes(size);
    const WrittenSet set = writeSet(payload, 40000);
    ASSERT_EQ(set.volumes.size(), 3);
    const WrittenSet other = writeSet(patternBytes(size + 1), 40000);
    // Another set of the same size: another database of as many bytes.
    QByteArray otherPayload = payload;
    otherPayload[size / 2] = char(otherPayload[size / 2] ^ 0x20);
    const WrittenSet sameSize = writeSet(otherPayload, 40000);
    ASSERT_EQ(sameSize.volumes.size(), 3);
    QByteArray oldHeader = set.volumes[1];
    oldHeader.replace(8, 3, "8.0");
    const WrittenSet single = writeSet(payload, qint64(1) << 20, true);
    ASSERT_EQ(single.volumes.size(), 1);
    const QByteArray text(700, 'z');
    const QByteArray zeros(4096, '\0');
    const QByteArray one(1, '\0');
    auto lastWith = [&](const QByteArray& tail) {
        return QList<QByteArray>{set.volumes[0], set.volumes[1], set.volumes[2] + tail};
    };

    struct Case {
        const char* name;
        QList<QByteArray> volumes;
        bool diskette;
        int result;
    };
    const QList<Case> cases = {
        {"one file that ends early", {set.volumes[0]}, false, 1565},
        {"a set file cut inside its header", {set.volumes[0].left(10)}, false, 1649},
        {"a file of another kind",
         {QByteArray("SQLite format 3").append(QByteArray(100, 'x'))},
         false,
         1649},
        {"a lone second volume on a hard disk", {set.volumes[1]}, false, 1658},
        {"a volume of another set of the same version",
         {set.volumes[0], other.volumes[1]},
         true,
         kOtherSet},
        {"a volume of another set of the same size",
         {set.volumes[0], sameSize.volumes[1]},
         true,
         kOtherSet},
        {"the last volume of another set of the same size",
         {set.volumes[0], set.volumes[1], sameSize.volumes[2]},
         true,
         kOtherSet},
        // Bytes after the set's end: on its one file, or on the last of three volumes.
        {"one NUL after the set", {single.volumes[0] + one}, false, kDamaged},
        {"700 bytes of text after the set", {single.volumes[0] + text}, false, kDamaged},
        {"the set twice", {single.volumes[0] + single.volumes[0]}, false, kDamaged},
        {"4 KiB of zeros after the set", {single.volumes[0] + zeros}, false, kDamaged},
        {"one NUL after the last volume", lastWith(one), true, kDamaged},
        {"700 bytes of text after the last volume", lastWith(text), true, kDamaged},
        {"the last volume twice", lastWith(set.volumes[2]), true, kDamaged},
        {"4 KiB of zeros after the last volume", lastWith(zeros), true, kDamaged},
        {"a later volume of another version", {set.volumes[0], oldHeader}, true, 1649},
        {"volumes out of order, the user gives up",
         {set.volumes[0], set.volumes[2]},
         true,
         kRefused},
        {"the last volume missing", {set.volumes[0], set.volumes[1]}, true, kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray restored;
        QList<QPair<int, int>> wrong;
        SetReader reader;
        EXPECT_EQ(readSet(c.volumes, restored, c.diskette, &reader, &wrong), c.result);
        if (c.result == kOtherSet) {
            EXPECT_EQ(reader.Volume(), c.volumes.size());
        }
        if (c.result == kRefused && QByteArray(c.name).startsWith("volumes out")) {
            EXPECT_EQ(wrong, (QList<QPair<int, int>>{{3, 2}}));
        }
    }
}

TEST(BackupVolumes, AnOlderSetNamesItsVersion) {
    const QByteArray payload = patternBytes(5000);
    for (const char* version : {"QUILLORA8.0", "QUILLORA9.0"}) {
        SCOPED_TRACE(version);
        SetReader reader;
        QByteArray restored;
        ASSERT_EQ(readSet({olderSet(version, payload)}, restored, false, &reader), 0);
        EXPECT_EQ(reader.SetHeader(), QByteArray(version));
        EXPECT_FALSE(reader.HadDigest());
        EXPECT_EQ(restored, payload);
        // Older versions wrote a set over an existing file without shortening it: the rest of
        // an earlier, longer set may follow, and the set is read as it was.
        ASSERT_EQ(readSet({olderSet(version, payload) + patternBytes(3000)}, restored, false), 0);
        EXPECT_EQ(restored, payload);
    }
}

// One changed byte anywhere in a set of this version, on one volume or on several, is found
// by the digest; outside the payload it is a set of another kind or another set.
TEST(BackupVolumes, AChangedByteAnywhereRefusesTheSet) {
    const QByteArray payload = patternBytes(100000);
    for (const qint64 capacity : {qint64(1) << 20, qint64(40000)}) {
        SCOPED_TRACE(capacity);
        const WrittenSet set = writeSet(payload, capacity);
        ASSERT_EQ(set.result, 0);
        QByteArray restored;
        SetReader reader;
        ASSERT_EQ(readSet(set.volumes, restored, true, &reader), 0);
        EXPECT_TRUE(reader.HadDigest());
        for (int v = 0; v < set.volumes.size(); ++v) {
            for (qint64 at : {qint64(0), qint64(8), qint64(15), qint64(17), qint64(kHeaderLength),
                              qint64(kVolumeHeader - 1), qint64(kVolumeHeader),
                              qint64(kVolumeHeader + 1), qint64(7919), qint64(33333),
                              set.volumes[v].size() - 1}) {
                if (at >= set.volumes[v].size())
                    continue;
                SCOPED_TRACE(QStringLiteral("volume %1 byte %2").arg(v + 1).arg(at).toStdString());
                QList<QByteArray> damaged = set.volumes;
                damaged[v][at] = char(damaged[v][at] ^ 0x01);
                const int result = readSet(damaged, restored, true);
                EXPECT_NE(result, 0);
                // Within the payload it is the digest that refuses it.
                if (at >= kVolumeHeader) {
                    EXPECT_EQ(result, kDamaged);
                }
            }
        }
    }
}

TEST(BackupVolumes, WriteFailuresEndTheSet) {
    // A database too long for the length field, a medium with no room for a header, and a
    // database that cannot be read.
    MemoryPayload empty;
    SetWriter writer;
    QByteArray volume;
    EXPECT_EQ(writer.Write(empty, qint64(1) << 31,
                           [&](int) { return std::make_unique<MemoryVolume>(volume, 1 << 20); }),
              1568);
    EXPECT_TRUE(volume.isEmpty());
    MemoryPayload some(patternBytes(10));
    EXPECT_EQ(
        writer.Write(some, 10, [&](int) { return std::make_unique<MemoryVolume>(volume, 5); }),
        1568);
    MemoryPayload shortPayload(patternBytes(10));
    volume.clear();
    EXPECT_EQ(writer.Write(shortPayload, 20,
                           [&](int) { return std::make_unique<MemoryVolume>(volume, 1 << 20); }),
              1566);
    MemoryPayload refused(patternBytes(10));
    EXPECT_EQ(writer.Write(refused, 10, [&](int) { return std::unique_ptr<VolumeSink>(); }),
              kRefused);
}

TEST(BackupVolumes, AFileVolumeKeepsNoPartOfAPieceThatDidNotFit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileVolumeSink sink(path);
        const QByteArray bytes = patternBytes(1500);
        int a = sink.write(bytes.constData(), 600);
        int b = sink.write(bytes.constData() + 600, 600); // 400 would fit: none is kept
        int c = sink.write(bytes.constData() + 600, 400);
        sink.finish();
        ::_exit(a == 0 && b == kDiskFull && c == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), patternBytes(1500).left(1000));
}
