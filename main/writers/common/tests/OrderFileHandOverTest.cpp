// The pending phase of the file writer and the recovery of interrupted hand-overs, on a real
// database file and real files.

#include "OrderFileHandOver.h"
#include "AtomicFileWriter.h"
#include "CanMount.h"
#include "CaseBlindDisk.h"
#include "JetDatabase.h"
#include "OtherPlace.h"
#include "PlatformText.h"
#include "TestDatabase.h"
#include "UserFileWriter.h"
#include "WorkFiles.h"
#include "WriterTexts.h"
#include "clsDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {

QByteArray handOverReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void handOverWriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QStringList handOverEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class HandOverTest : public ::testing::Test {
protected:
    TestDatabase testDb;
    clsDatabase db;
    QString folder;

    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), u"admin"_qs, QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        folder = testDb.home().file(u"orders"_qs);
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    QString count() {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.Database()->handle(), "SELECT COUNT(*) FROM OrderFileHandOvers", -1,
                           &st, nullptr);
        QString out = u"<no table>"_qs;
        if (st && sqlite3_step(st) == SQLITE_ROW)
            out = QString::number(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return out;
    }
};

} // namespace

TEST(AtomicFileWriterPending, PendingFileWaitsBesideTheEarlierOne) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"order.dta"_qs);
    handOverWriteFile(target, "old file");
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    QByteArray bytes;
    for (int piece = 0; piece < 300; ++piece) {
        const QByteArray line = "new line " + QByteArray::number(piece) + QByteArray(900, 'x');
        ASSERT_TRUE(writer.write(line));
        bytes += line;
    }
    DiskNames::Fingerprint none;
    EXPECT_FALSE(writer.pendingFingerprint(&none)); // not complete yet
    ASSERT_TRUE(writer.finishPending());
    // Complete under its pending name; the earlier file is untouched until the publish.
    EXPECT_EQ(handOverReadAll(target), "old file");
    EXPECT_EQ(handOverReadAll(AtomicFileWriter::pendingName(target)), bytes);
    // Its fingerprint, for the hand-over's record, the one its bytes have.
    DiskNames::Fingerprint print;
    ASSERT_TRUE(writer.pendingFingerprint(&print));
    EXPECT_EQ(print.size, bytes.size());
    EXPECT_EQ(print.sha256.toHex().toStdString(),
              QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString());
    EXPECT_EQ(handOverEntries(dir.path()), (QStringList{u"order.dta"_qs, u"order.dta.pending"_qs}));
    // A living writer holds its pending file: a recovery run elsewhere leaves it alone.
    bool inUse = false;
    EXPECT_TRUE(AtomicFileWriter::leftovers(target, &inUse).isEmpty());
    EXPECT_TRUE(inUse);
    ASSERT_TRUE(writer.publish());
    writer.abandon(); // too late: published is final
    EXPECT_EQ(handOverReadAll(target), bytes);
    EXPECT_EQ(handOverEntries(dir.path()), QStringList{u"order.dta"_qs});
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::ReadOwner);
}

TEST(AtomicFileWriterPending, AbandonedOrKeptPendingFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(u"order.dta"_qs);
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        writer.write("new");
        ASSERT_TRUE(writer.finishPending());
        writer.abandon();
        EXPECT_TRUE(handOverEntries(dir.path()).isEmpty());
    }
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        writer.write("new");
        ASSERT_TRUE(writer.finishPending());
        writer.keepPending();
    }
    // Kept for the recovery, and no longer held by anybody.
    bool inUse = true;
    EXPECT_EQ(AtomicFileWriter::leftovers(target, &inUse),
              QStringList{AtomicFileWriter::pendingName(target)});
    EXPECT_FALSE(inUse);
    ASSERT_TRUE(AtomicFileWriter::publishPending(target));
    EXPECT_EQ(handOverReadAll(target), "new");
}

// A 1 MB order file on a stick with 1.3 times its size free, over an earlier file of its size
// and under a new name, on exFAT, FAT and NTFS: where it is refused for room, the words give
// what it needs and what the disk has, in megabytes, and say "replaced" only where a file is
// under the name; the earlier file stays as it was and nothing of the write is left.
TEST(AtomicFileWriterPending, AnOrderFileRefusedForRoomOnAStickSaysWhatItNeedsAndWhatTheDiskHas) {
    QL_SKIP_WITHOUT_STICKS();
    const QByteArray order = QByteArray(1000 * 1000, 'o');
    const QByteArray earlier = QByteArray(1000 * 1000, 'e');
    int tried = 0;
    for (const auto kind :
         {CaseBlindDisk::Kind::Exfat, CaseBlindDisk::Kind::Vfat, CaseBlindDisk::Kind::Ntfs}) {
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), kind);
        if (!disk.available()) {
            std::printf("%s: not tried, %s\n", disk.kindName(), qPrintable(disk.why()));
            continue;
        }
        ++tried;
        for (const bool over : {true, false}) {
            SCOPED_TRACE(std::string(disk.kindName()) +
                         (over ? ", over an earlier file" : ", a new file"));
            const QString folder = disk.folder() + (over ? u"/over"_qs : u"/new"_qs);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString target = folder + u"/24031201.dta"_qs;
            if (over)
                handOverWriteFile(target, earlier);
            ASSERT_GE(disk.fillTo(order.size() * 13 / 10), 0);
            AtomicFileWriter writer;
            ASSERT_TRUE(writer.open(target));
            ASSERT_TRUE(writer.write(order));
            const bool published = writer.finishPending() && writer.publish();
            if (published) {
                EXPECT_EQ(handOverReadAll(target), order);
            } else {
                // "... braucht auf diesem Datenträger 2,02 MB freien Platz, und er hat 1,31 MB."
                const QString words = writer.errorString();
                const QString pattern =
                    over ? platformText(21490, u"%1 was not replaced: replacing it safely on this "
                                               "disk needs %3 free, and the disk has %4. The "
                                               "earlier file of this name is unchanged."_qs)
                         : platformText(21494, u"%1 was not written: writing it safely on this "
                                               "disk needs %3 free, and the disk has %4."_qs);
                const QString opening =
                    pattern.left(pattern.indexOf(u"%3"_qs)).replace(u"%1"_qs, target);
                EXPECT_FALSE(opening.isEmpty());
                EXPECT_TRUE(words.startsWith(opening)) << words.toStdString();
                EXPECT_EQ(words.count(u" MB"_qs), 2) << words.toStdString();
                EXPECT_EQ(handOverReadAll(target), over ? earlier : QByteArray("<missing>"));
            }
            writer.abandon();
            EXPECT_EQ(handOverEntries(folder).join(u' ').toStdString(),
                      over || published ? "24031201.dta" : "");
            QDir(folder).removeRecursively();
        }
    }
    if (tried == 0)
        GTEST_SKIP() << "no stick could be mounted";
}

TEST_F(HandOverTest, RecoveryFinishesWrittenAndClearsUnwrittenHandOvers) {
    const QString written = folder + u"/written.dta"_qs;
    // Brackets would be a pattern to a wildcard match.
    const QString unwritten = folder + u"/unwritten[1].dta"_qs;
    const QString placed = folder + u"/placed.dta"_qs;
    const QString early = folder + u"/early.dta"_qs;
    // Written: commit done, rename not (an earlier file of the name is replaced).
    // A pending file as the writer leaves it (complete, marked as its own) when killed.
    const auto leavePending = [](const QString& target) {
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(target) && writer.write("complete") && writer.commitPending());
        writer.keepPending();
    };
    handOverWriteFile(written, "earlier");
    OrderFileHandOver a(db);
    ASSERT_TRUE(a.Begin(1, written));
    // Recorded by the fingerprint its writer took while it wrote it.
    DiskNames::Fingerprint print;
    {
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(written));
        writer.keepFingerprint();
        ASSERT_TRUE(writer.write("comp") && writer.write("lete") && writer.commitPending());
        ASSERT_TRUE(writer.fingerprint(&print));
        writer.keepPending();
    }
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(a.MarkWritten(&print));
    ASSERT_TRUE(db.CommitTrans());
    // Unwritten: a pending file and a temporary one, never committed.
    OrderFileHandOver b(db);
    ASSERT_TRUE(b.Begin(2, unwritten));
    leavePending(unwritten);
    ASSERT_FALSE(work_files::leaveKilledTemporary(unwritten).isEmpty());
    // The user's own files of like names are not the hand-over's.
    handOverWriteFile(unwritten + u".tmp.AbC123"_qs, "mine");
    // Written and already in place: only the entry is left.
    OrderFileHandOver c(db);
    ASSERT_TRUE(c.Begin(3, placed));
    leavePending(placed);
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(c.MarkWritten());
    ASSERT_TRUE(db.CommitTrans());
    ASSERT_EQ(UserFileWriter::publishPending(placed), 0);
    // Registered, killed before the file was created.
    OrderFileHandOver d(db);
    ASSERT_TRUE(d.Begin(4, early));
    // A file of another program beside them is not ours.
    handOverWriteFile(folder + u"/notes.txt"_qs, "mine");
    EXPECT_EQ(count(), u"4"_qs);

    QString problem;
    ASSERT_TRUE(OrderFileHandOver::Recover(db, &problem)) << problem.toStdString();
    EXPECT_EQ(handOverReadAll(written), "complete");
    EXPECT_EQ(handOverReadAll(placed), "complete");
    EXPECT_EQ(handOverEntries(folder),
              (QStringList{u"notes.txt"_qs, u"placed.dta"_qs, u"unwritten[1].dta.tmp.AbC123"_qs,
                           u"written.dta"_qs}));
    EXPECT_EQ(count(), u"0"_qs);
    // Nothing is left to do a second time.
    ASSERT_TRUE(OrderFileHandOver::Recover(db));
    EXPECT_EQ(handOverEntries(folder).size(), 4);
}

TEST_F(HandOverTest, AHandOverInProgressIsLeftToItsWriter) {
    const QString target = folder + u"/busy.dta"_qs;
    OrderFileHandOver handOver(db);
    ASSERT_TRUE(handOver.Begin(7, target));
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    writer.write("complete");
    ASSERT_TRUE(writer.finishPending());
    ASSERT_TRUE(OrderFileHandOver::Recover(db));
    EXPECT_EQ(count(), u"1"_qs);
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(handOver.MarkWritten());
    ASSERT_TRUE(db.CommitTrans());
    ASSERT_TRUE(writer.publish());
    handOver.End();
    EXPECT_EQ(handOverReadAll(target), "complete");
    EXPECT_EQ(count(), u"0"_qs);
    // An entry that a recovery dropped (it took the writer for a dead one) cannot be marked.
    OrderFileHandOver late(db);
    ASSERT_TRUE(late.Begin(8, target));
    ASSERT_TRUE(OrderFileHandOver::Recover(db));
    ASSERT_TRUE(db.BeginTrans());
    EXPECT_FALSE(late.MarkWritten());
    EXPECT_FALSE(late.errorString().isEmpty());
    ASSERT_TRUE(db.Rollback());
}

TEST_F(HandOverTest, NothingToDoWithoutTheJournal) {
    EXPECT_EQ(count(), u"<no table>"_qs);
    EXPECT_TRUE(OrderFileHandOver::Recover(db));
    EXPECT_EQ(count(), u"<no table>"_qs);
}

// An abandoned write's entry goes only once its folder shows nothing of the write left; else a
// later recovery removes what is left, whatever name the next file has.
TEST_F(HandOverTest, AnAbandonedWriteLeavesItsEntryUntilNothingOfItIsLeft) {
    const struct {
        const char* name;
        bool filesRemoved;  // what the writer told of its own files
        bool temporaryLeft; // a temporary of the write's on the disk all the same
        bool folderAtBegin; // the folder was there when the write began
        bool folderAtAbandon;
        const char* kept;
    } cases[] = {
        {"removed", true, false, true, true, "0"},
        {"the writer could not remove its files", false, false, true, true, "1"},
        {"a temporary of the write is left", true, true, true, true, "1"},
        {"the folder went away while it wrote", true, false, true, false, "1"},
        {"the folder was never there", true, false, false, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        if (c.folderAtBegin)
            ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + u"/order.dta"_qs;
        OrderFileHandOver handOver(db);
        ASSERT_TRUE(handOver.Begin(1, target));
        if (c.temporaryLeft)
            ASSERT_FALSE(work_files::leaveKilledTemporary(target).isEmpty());
        if (!c.folderAtAbandon)
            QDir(folder).removeRecursively();
        handOver.Abandon(c.filesRemoved);
        EXPECT_EQ(count().toStdString(), c.kept);
        // Once the folder is back, the recovery removes what is left and the entry with it.
        ASSERT_TRUE(QDir().mkpath(folder));
        QString problem;
        EXPECT_TRUE(OrderFileHandOver::Recover(db, &problem)) << problem.toStdString();
        EXPECT_EQ(count().toStdString(), "0");
        EXPECT_EQ(handOverEntries(folder).join(u' ').toStdString(), "");
    }
}

// A folder the user may write into but not list (a drop folder another user empties): the
// recovery finds a crash's pending file by its name and puts it in place, and an abandoned
// write's entry goes, as elsewhere. The user is a real one: the test runs as root to become him.
TEST_F(HandOverTest, InAFolderTheUserMayNotListTheRecoveryFindsThePendingFileByName) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder the user may not list needs root to be made and a user to be "
                        "become";
    constexpr uid_t kUser = 42331;
    constexpr gid_t kGroup = 42330;
    // His home, database included; the drop folder is root's, open to others to write only.
    QDirIterator it(testDb.home().path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths{testDb.home().path()};
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths)
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kUser, kGroup), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0733), 0);
    const QString written = folder + u"/written.dta"_qs;
    const QString abandoned = folder + u"/abandoned.dta"_qs;
    QString problem;
    bool recovered = false;
    {
        struct AsUser {
            bool ok = ::setegid(kGroup) == 0 && ::seteuid(kUser) == 0;
            ~AsUser() {
                if (::seteuid(0) != 0 || ::setegid(0) != 0)
                    std::abort();
            }
        } user;
        ASSERT_TRUE(user.ok);
        ASSERT_EQ(::opendir(QFile::encodeName(folder).constData()), nullptr);
        // Killed after the commit: the complete file waits under its pending name.
        OrderFileHandOver a(db);
        ASSERT_TRUE(a.Begin(1, written));
        {
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(written) && writer.write("complete") && writer.commitPending());
            writer.keepPending();
        }
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(a.MarkWritten());
        ASSERT_TRUE(db.CommitTrans());
        OrderFileHandOver b(db);
        ASSERT_TRUE(b.Begin(2, abandoned));
        b.Abandon(true);
        recovered = OrderFileHandOver::Recover(db, &problem);
    }
    EXPECT_TRUE(recovered) << problem.toStdString();
    EXPECT_EQ(handOverReadAll(written), "complete");
    EXPECT_EQ(handOverEntries(folder).join(u' ').toStdString(), "written.dta");
    EXPECT_EQ(count().toStdString(), "0");
}

// A journal an earlier version made, without the disk of the folder, is read as before; the
// next write adds what it records.
TEST_F(HandOverTest, AnEarlierJournalWithoutTheFoldersDiskIsStillFinished) {
    sqlite3* handle = db.Database()->handle();
    ASSERT_EQ(sqlite3_exec(handle,
                           "CREATE TABLE OrderFileHandOvers (OFH_Id INTEGER PRIMARY KEY "
                           "AUTOINCREMENT, OFH_OrderId LONG NOT NULL, OFH_FileName LONGTEXT NOT "
                           "NULL, OFH_Written BIT NOT NULL DEFAULT 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString written = folder + u"/written.dta"_qs;
    const QString unwritten = folder + u"/unwritten.dta"_qs;
    {
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(written) && writer.write("complete") && writer.commitPending());
        writer.keepPending();
    }
    ASSERT_FALSE(work_files::leaveKilledTemporary(unwritten).isEmpty());
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle,
                                 "INSERT INTO OrderFileHandOvers (OFH_OrderId, OFH_FileName, "
                                 "OFH_Written) VALUES (?1, ?2, ?3)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    for (const auto& [order, name, done] : {std::tuple{1, written, 1}, {2, unwritten, 0}}) {
        const QByteArray path = name.toUtf8();
        sqlite3_bind_int(st, 1, order);
        sqlite3_bind_text(st, 2, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, done);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    QString problem;
    ASSERT_TRUE(OrderFileHandOver::Recover(db, &problem)) << problem.toStdString();
    EXPECT_EQ(handOverReadAll(written), "complete");
    EXPECT_EQ(handOverEntries(folder).join(u' ').toStdString(), "written.dta");
    EXPECT_EQ(count().toStdString(), "0");
    // The next write on that journal, whole.
    const QString next = folder + u"/next.dta"_qs;
    OrderFileHandOver handOver(db);
    ASSERT_TRUE(handOver.Begin(3, next)) << handOver.errorString().toStdString();
    UserFileWriter writer;
    ASSERT_TRUE(writer.open(next) && writer.write("next") && writer.commitPending());
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(handOver.MarkWritten());
    ASSERT_TRUE(db.CommitTrans());
    ASSERT_TRUE(writer.publish());
    handOver.End();
    EXPECT_EQ(handOverReadAll(next), "next");
    EXPECT_EQ(count().toStdString(), "0");
}

// The folder is a mount (here another folder bound to it, on the same disk) that is taken away
// while the folder stays, as a mount point of the system's table does: a recovery, or a write
// that gives up, meets the empty folder and cannot tell whether the write's files lie there.
// The entries stay and the recovery says why; once the mount is back they are finished.
TEST_F(HandOverTest, AMountTakenAwayFromItsFolderKeepsTheEntriesUntilItIsBack) {
    QL_SKIP_WITHOUT_MOUNTS();
    const QString source = testDb.home().file(u"stick"_qs);
    ASSERT_TRUE(QDir().mkpath(source));
    const QByteArray from = QFile::encodeName(source);
    // A mount folder as a desktop names one after the stick's label, space included.
    const QString stick = folder + u"/MEIN STICK"_qs;
    ASSERT_TRUE(QDir().mkpath(stick));
    const QByteArray on = QFile::encodeName(stick);
    struct Mounted {
        const QByteArray& from;
        const QByteArray& on;
        bool bound = false;
        bool bind() {
            return bound =
                       ::mount(from.constData(), on.constData(), nullptr, MS_BIND, nullptr) == 0;
        }
        bool unbind() { return !(bound = ::umount2(on.constData(), 0) != 0); }
        ~Mounted() {
            if (bound)
                ::umount2(on.constData(), MNT_DETACH);
        }
    } mount{from, on};
    ASSERT_TRUE(mount.bind()) << std::strerror(errno);
    const QString written = stick + u"/written.dta"_qs;
    const QString unwritten = stick + u"/unwritten.dta"_qs;
    const QString abandoned = stick + u"/abandoned.dta"_qs;
    // Committed, the file still under its pending name.
    OrderFileHandOver a(db);
    ASSERT_TRUE(a.Begin(1, written));
    {
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(written) && writer.write("complete") && writer.commitPending());
        writer.keepPending();
    }
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(a.MarkWritten());
    ASSERT_TRUE(db.CommitTrans());
    // Killed while it wrote.
    OrderFileHandOver b(db);
    ASSERT_TRUE(b.Begin(2, unwritten));
    ASSERT_FALSE(work_files::leaveKilledTemporary(unwritten).isEmpty());
    // Given up once the mount was gone, its temporary left on the mount.
    OrderFileHandOver c(db);
    ASSERT_TRUE(c.Begin(3, abandoned));
    ASSERT_FALSE(work_files::leaveKilledTemporary(abandoned).isEmpty());

    ASSERT_TRUE(mount.unbind()) << std::strerror(errno);
    ASSERT_TRUE(QDir(stick).exists());
    ASSERT_TRUE(handOverEntries(stick).isEmpty());
    c.Abandon(true);
    EXPECT_EQ(count().toStdString(), "3");
    QString problem;
    EXPECT_FALSE(OrderFileHandOver::Recover(db, &problem));
    EXPECT_EQ(count().toStdString(), "3");
    for (const auto& [text, file] :
         {std::pair{20050, written}, {20052, unwritten}, {20052, abandoned}}) {
        // The folder, and the mount it lay on: itself.
        const QString said =
            writerText(int16_t(text), "", {file, stick, stick}).section(u'%', 0, 0);
        EXPECT_TRUE(!said.isEmpty() && problem.contains(said))
            << problem.toStdString() << "\n  expected: " << said.toStdString();
    }

    ASSERT_TRUE(mount.bind()) << std::strerror(errno);
    EXPECT_TRUE(OrderFileHandOver::Recover(db, &problem)) << problem.toStdString();
    EXPECT_EQ(count().toStdString(), "0");
    EXPECT_EQ(handOverEntries(stick).join(u' ').toStdString(), "written.dta");
    EXPECT_EQ(handOverReadAll(written), "complete");
}

// A recovery acts on a written entry only while the disk shows what the entry recorded: the
// earlier file (or none) under the name and the complete pending file beside it. Where a file
// was written under the name since, or the complete file is gone, nothing is touched and the
// user is told once, in words naming the order file and its complete copy.
TEST_F(HandOverTest, TheRecoveryActsOnWhatItRecordedNotOnNames) {
    enum class Since { Nothing, TargetRemoved, PlacedNoPending, PlacedPendingLeft, NewerWritten,
                       PendingGone, NewerWrittenPendingGone };
    const struct {
        const char* name;
        Since since;
        const char* target;       // what the name holds after the recovery
        bool pendingKept;         // the complete file stays under its pending name
        int told;                 // the words of the recovery, 0 for none
    } cases[] = {
        {"the earlier file still under the name", Since::Nothing, "complete", false, 0},
        {"the name free (cut in the rename)", Since::TargetRemoved, "complete", false, 0},
        {"already in place", Since::PlacedNoPending, "complete", false, 0},
        {"in place, the pending file still beside it", Since::PlacedPendingLeft, "complete", false,
         0},
        {"a newer file written under the name since", Since::NewerWritten, "newer", true, 21522},
        {"the complete file gone", Since::PendingGone, "earlier", false, 21524},
        {"a newer file and no complete one", Since::NewerWrittenPendingGone, "newer", false,
         21524},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = folder + u"/order.dta"_qs;
        const QString pending = QFile::decodeName(UserFileWriter::pendingName(target));
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        handOverWriteFile(target, "earlier");
        OrderFileHandOver handOver(db);
        ASSERT_TRUE(handOver.Begin(1, target));
        {
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(target) && writer.write("complete") && writer.commitPending());
            writer.keepPending();
        }
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(handOver.MarkWritten());
        ASSERT_TRUE(db.CommitTrans());
        switch (c.since) {
        case Since::Nothing:
            break;
        case Since::TargetRemoved:
            ASSERT_TRUE(QFile::remove(target));
            break;
        case Since::PlacedNoPending:
            ASSERT_EQ(UserFileWriter::publishPending(target), 0);
            break;
        case Since::PlacedPendingLeft:
            ASSERT_TRUE(QFile::remove(target));
            ASSERT_TRUE(QFile::copy(pending, target));
            break;
        case Since::NewerWritten:
            handOverWriteFile(target, "newer");
            break;
        case Since::PendingGone:
            ASSERT_TRUE(QFile::remove(pending));
            break;
        case Since::NewerWrittenPendingGone:
            handOverWriteFile(target, "newer");
            ASSERT_TRUE(QFile::remove(pending));
            break;
        }
        QString said;
        EXPECT_EQ(OrderFileHandOver::Recover(db, &said), c.told == 0) << said.toStdString();
        if (c.told != 0) {
            const QString words =
                writerText(int16_t(c.told), "", {target, pending}).section(u'(', 0, 0);
            EXPECT_TRUE(said.contains(words) && said.contains(target))
                << said.toStdString() << "\n  expected: " << words.toStdString();
        }
        EXPECT_EQ(handOverReadAll(target), c.target);
        EXPECT_EQ(handOverEntries(folder).join(u' ').toStdString(),
                  c.pendingKept ? "order.dta order.dta.pending" : "order.dta");
        if (c.pendingKept) {
            EXPECT_EQ(handOverReadAll(pending), "complete");
        }
        // Told once: the entry is gone, and the next recovery finds nothing to do.
        EXPECT_EQ(count(), u"0"_qs);
        EXPECT_TRUE(OrderFileHandOver::Recover(db));
        EXPECT_EQ(handOverReadAll(target), c.target);
        if (c.pendingKept) {
            // The kept file is the user's: the next write of the name does not take it.
            OrderFileHandOver next(db);
            EXPECT_FALSE(next.Begin(2, target));
            EXPECT_TRUE(next.errorString().contains(pending)) << next.errorString().toStdString();
            EXPECT_EQ(handOverReadAll(pending), "complete");
        }
        if (HasFatalFailure())
            return;
    }
}

// A journal of this version read by the earlier version's columns, and an earlier version's
// journal (without the fingerprints and the disk's identity) given them by the next write.
TEST_F(HandOverTest, TheJournalGainsItsColumnsAndKeepsEarlierEntries) {
    sqlite3* handle = db.Database()->handle();
    ASSERT_EQ(sqlite3_exec(handle,
                           "CREATE TABLE OrderFileHandOvers (OFH_Id INTEGER PRIMARY KEY "
                           "AUTOINCREMENT, OFH_OrderId LONG NOT NULL, OFH_FileName LONGTEXT NOT "
                           "NULL, OFH_Written BIT NOT NULL DEFAULT 0, OFH_Disk LONGTEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString target = folder + u"/order.dta"_qs;
    OrderFileHandOver handOver(db);
    ASSERT_TRUE(handOver.Begin(1, target)) << handOver.errorString().toStdString();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle,
                                 "SELECT OFH_Disk IS NOT NULL, OFH_Volume IS NOT NULL, "
                                 "OFH_Earlier, OFH_New IS NULL FROM OrderFileHandOvers",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    EXPECT_EQ(sqlite3_column_int(st, 1), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "none");
    EXPECT_EQ(sqlite3_column_int(st, 3), 1);
    sqlite3_finalize(st);
    // What an earlier version inserts and reads still works.
    ASSERT_EQ(sqlite3_exec(handle,
                           "INSERT INTO OrderFileHandOvers (OFH_OrderId, OFH_FileName, "
                           "OFH_Written, OFH_Disk) VALUES (2, 'x', 0, NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(count(), u"2"_qs);
}

// An order file over an earlier one of its name on an NTFS stick (ntfs-3g): its rename over a
// file is several disk writes (the earlier file linked to "<name>.ntfs-3g-0000000001", the name
// removed, the new file linked, the old name removed), and a leftover of a cut one makes every
// later rename over the name fail with EEXIST. Each state a cut leaves: the next recovery puts
// the complete file in place and leaves ntfs-3g's own file alone.
TEST_F(HandOverTest, OnAnNtfsStickWhatACutRenameLeftIsFinished) {
    QL_SKIP_WITHOUT_STICKS();
    const QString mkntfs = QStandardPaths::findExecutable(
        u"mkntfs"_qs, {u"/usr/sbin"_qs, u"/sbin"_qs, u"/usr/bin"_qs, u"/bin"_qs});
    const QString ntfs3g = QStandardPaths::findExecutable(u"ntfs-3g"_qs, {u"/usr/bin"_qs, u"/bin"_qs});
    if (mkntfs.isEmpty() || ntfs3g.isEmpty())
        GTEST_SKIP() << "ntfs-3g is not installed";
    QTemporaryDir place;
    const QString image = place.filePath(u"ntfs.img"_qs);
    const QString mount = place.filePath(u"STICK"_qs);
    ASSERT_TRUE(QDir().mkpath(mount));
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(16 << 20));
    }
    const auto run = [](const QString& program, const QStringList& args) {
        QProcess process;
        process.start(program, args);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };
    ASSERT_TRUE(run(mkntfs, {u"-F"_qs, u"-q"_qs, u"-L"_qs, u"STICK"_qs, image}));
    ASSERT_TRUE(run(ntfs3g, {image, mount}));
    struct Unmount {
        QByteArray at;
        ~Unmount() {
            if (::umount2(at.constData(), 0) != 0)
                ::umount2(at.constData(), MNT_DETACH);
        }
    } unmount{QFile::encodeName(mount)};

    enum class Cut { AfterTheEarlierLinked, AfterTheNameRemoved, AfterTheNewLinked, Done };
    const struct {
        const char* name;
        Cut cut;
    } cases[] = {
        {"after the earlier file was linked aside", Cut::AfterTheEarlierLinked},
        {"after the name was removed", Cut::AfterTheNameRemoved},
        {"after the new file was linked", Cut::AfterTheNewLinked},
        {"after the pending name was removed", Cut::Done},
    };
    const QString orders = mount + u"/orders"_qs;
    const QString target = orders + u"/24031201.dta"_qs;
    const QByteArray name = QFile::encodeName(target);
    const QByteArray aside = name + ".ntfs-3g-0000000001";
    const QByteArray pending = UserFileWriter::pendingName(target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(orders).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(orders));
        handOverWriteFile(target, "earlier");
        OrderFileHandOver handOver(db);
        ASSERT_TRUE(handOver.Begin(1, target)) << handOver.errorString().toStdString();
        {
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(target) && writer.write("complete") && writer.commitPending());
            writer.keepPending();
        }
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(handOver.MarkWritten());
        ASSERT_TRUE(db.CommitTrans());
        // The steps of ntfs-3g's rename up to the cut.
        ASSERT_EQ(::link(name.constData(), aside.constData()), 0) << std::strerror(errno);
        if (c.cut >= Cut::AfterTheNameRemoved)
            ASSERT_EQ(::unlink(name.constData()), 0);
        if (c.cut >= Cut::AfterTheNewLinked)
            ASSERT_EQ(::link(pending.constData(), name.constData()), 0);
        if (c.cut >= Cut::Done)
            ASSERT_EQ(::unlink(pending.constData()), 0);

        QString said;
        EXPECT_TRUE(OrderFileHandOver::Recover(db, &said)) << said.toStdString();
        EXPECT_EQ(handOverReadAll(target), "complete");
        EXPECT_EQ(handOverEntries(orders).join(u' ').toStdString(),
                  "24031201.dta 24031201.dta.ntfs-3g-0000000001");
        EXPECT_EQ(count(), u"0"_qs);
        EXPECT_TRUE(OrderFileHandOver::Recover(db));
        if (HasFatalFailure())
            return;
    }
}

// Where a folder's disk cannot be read by its device: in a container or a sandbox (the device
// the mount table names is not in its /dev), or for a user without root on a machine that does
// not list its disks by their identity (a stick's device or image only root may read). A write
// there is on the same disk as itself: a whole write and a refused one leave no entry, and an
// order file cut off at its commit is put in place by the next start without a word. The child
// runs in such a place (OtherPlace.h).
TEST(DISABLED_HandOverInAnotherPlace, WholeRefusedAndCutWritesAreFinished) {
    const QString database = qEnvironmentVariable("QL_PLACE_DB");
    const QString folder = qEnvironmentVariable("QL_PLACE_FOLDER");
    ASSERT_FALSE(database.isEmpty() || folder.isEmpty());
    clsDatabase db;
    ASSERT_TRUE(db.Initialize(database, QString(), u"admin"_qs, QString(), true, false));
    ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
    const auto count = [&db] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.Database()->handle(), "SELECT COUNT(*) FROM OrderFileHandOvers", -1,
                           &st, nullptr);
        const int entries = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return entries;
    };
    const QString whole = folder + u"/whole.dta"_qs;
    const QString refused = folder + u"/refused.dta"_qs;
    const QString cut = folder + u"/cut.dta"_qs;
    {
        OrderFileHandOver handOver(db);
        ASSERT_TRUE(handOver.Begin(1, whole)) << handOver.errorString().toStdString();
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(whole) && writer.write("whole") && writer.commitPending());
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(handOver.MarkWritten());
        ASSERT_TRUE(db.CommitTrans());
        ASSERT_TRUE(writer.publish());
        handOver.End();
        EXPECT_EQ(count(), 0) << "after a whole write";
    }
    {
        // Refused once begun (a value that does not fit): nothing of it is left.
        OrderFileHandOver handOver(db);
        ASSERT_TRUE(handOver.Begin(2, refused));
        handOver.Abandon(true);
        EXPECT_EQ(count(), 0) << "after a refused write";
    }
    {
        // Cut off at its commit: the complete file waits under its pending name.
        OrderFileHandOver handOver(db);
        ASSERT_TRUE(handOver.Begin(3, cut));
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(cut) && writer.write("complete") && writer.commitPending());
        writer.keepPending();
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(handOver.MarkWritten());
        ASSERT_TRUE(db.CommitTrans());
    }
    QString said;
    EXPECT_TRUE(OrderFileHandOver::Recover(db, &said)) << said.toStdString();
    EXPECT_EQ(said.toStdString(), "");
    EXPECT_EQ(count(), 0) << "after the next start";
    EXPECT_EQ(handOverReadAll(cut), "complete");
    EXPECT_EQ(handOverEntries(folder).join(u' ').toStdString(), "cut.dta whole.dta");
}

TEST_F(HandOverTest, WhereTheFoldersDeviceCannotBeReadAWriteIsOnTheSameDiskAsItself) {
    QL_SKIP_WITHOUT_MOUNTS();
    constexpr uid_t kUser = 42361;
    enum class Disk { Home, ExfatStick, NtfsStick };
    const struct {
        const char* name;
        Disk disk;
        other_place::Place place;
    } cases[] = {
        {"the home's disk, a container's /dev", Disk::Home, {true, 0}},
        {"an exFAT stick on a loop device, a container's /dev", Disk::ExfatStick, {true, 0}},
        {"an exFAT stick, a user without /dev/disk", Disk::ExfatStick, {false, kUser}},
        {"an NTFS stick, a user without /dev/disk", Disk::NtfsStick, {false, kUser}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase home;
        QTemporaryDir place;
        std::unique_ptr<CaseBlindDisk> stick;
        QString orders = home.home().file(u"orders"_qs);
        if (c.disk != Disk::Home) {
            stick = std::make_unique<CaseBlindDisk>(
                place.path(),
                c.disk == Disk::ExfatStick ? CaseBlindDisk::Kind::Exfat : CaseBlindDisk::Kind::Ntfs,
                u"STICK"_qs);
            if (!stick->available()) {
                std::printf("%s: not tried, %s\n", c.name, qPrintable(stick->why()));
                continue;
            }
            orders = stick->folder() + u"/orders"_qs;
            // The image only root may read.
            ASSERT_EQ(::chmod(QFile::encodeName(place.path() + u"/disk.img"_qs).constData(), 0600),
                      0);
        }
        ASSERT_TRUE(QDir().mkpath(orders));
        if (c.place.user != 0) {
            // His home with his database (a stick is open to everyone); the folders on the way
            // open to him to pass.
            QDirIterator it(home.home().path(),
                            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            QStringList paths{home.home().path()};
            while (it.hasNext())
                paths << it.next();
            for (const QString& path : paths)
                ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), c.place.user, c.place.user),
                          0);
            for (const QString& from : {home.home().path(), orders})
                for (QString up = QFileInfo(from).path(); up != u"/"_qs;
                     up = QFileInfo(up).path()) {
                    struct stat st {};
                    const QByteArray name = QFile::encodeName(up);
                    ASSERT_EQ(::stat(name.constData(), &st), 0);
                    ASSERT_EQ(::chmod(name.constData(), (st.st_mode & 07777) | S_IXOTH), 0);
                }
        }
        const other_place::Ran ran = other_place::runTest(
            "DISABLED_HandOverInAnotherPlace.WholeRefusedAndCutWritesAreFinished", c.place,
            {{"QL_PLACE_DB", home.path().toStdString()},
             {"QL_PLACE_FOLDER", orders.toStdString()}});
        EXPECT_EQ(ran.exitCode, 0) << ran.output;
    }
}
