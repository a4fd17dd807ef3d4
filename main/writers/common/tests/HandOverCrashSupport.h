#pragma once
// Crash tests of the order file hand-over: the test program runs itself again as a child that
// writes one order file and is killed with SIGKILL, either by itself at a step of the
// hand-over or by the parent at a random point of the write's progress.
//
// The child is the disabled test named by the caller; it finds its work in environment
// variables: QL_HANDOVER_DB (database file), QL_HANDOVER_FILE (order file), QL_HANDOVER_STOP
// ("pending", "committed", "published" or empty) and QL_HANDOVER_READY (a descriptor on which
// it tells right before the write begins).

#include "CaseBlindDisk.h"
#include "DiskNames.h"
#include "JetDatabase.h"
#include "KilledChild.h"
#include "OrderFileHandOver.h"
#include "ScopedMessageAnswers.h"
#include "WorkFiles.h"
#include "WriterTexts.h"
#include "clsDatabase.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace handover_crash {

using ChildResult = killed_child::End;

// Runs the child test and kills it at the instant given of the write (or runs instead there).
inline ChildResult runChild(const char* childTest, const QString& database, const QString& file,
                            const char* stopAt, const killed_child::Instant& kill,
                            const std::function<void()>& instead = {}) {
    killed_child::Child c;
    c.args = {std::string("--gtest_filter=") + childTest, "--gtest_also_run_disabled_tests"};
    c.dropPrefix = "QL_HANDOVER_";
    c.env = {"QL_HANDOVER_DB=" + database.toStdString(), "QL_HANDOVER_FILE=" + file.toStdString(),
             std::string("QL_HANDOVER_STOP=") + stopAt};
    c.readyVariable = "QL_HANDOVER_READY";
    return killed_child::Run(c, kill, instead);
}

// In the child: stops the process with SIGKILL at the step QL_HANDOVER_STOP names, then tells
// the parent that the write begins.
inline void prepareChild() {
    static OrderFileHandOver::Step stop;
    const QByteArray name = qgetenv("QL_HANDOVER_STOP");
    bool armed = true;
    if (name == "pending")
        stop = OrderFileHandOver::Step::PendingComplete;
    else if (name == "committed")
        stop = OrderFileHandOver::Step::Committed;
    else if (name == "published")
        stop = OrderFileHandOver::Step::Published;
    else
        armed = false;
    if (armed)
        OrderFileHandOver::setStepHookForTesting(+[](OrderFileHandOver::Step step) {
            if (step == stop)
                ::raise(SIGKILL);
        });
    killed_child::TellReady("QL_HANDOVER_READY");
}

// The seed of the random kills: fixed, so a failure can be run again, unless
// QL_HANDOVER_SEED asks for another.
inline quint32 seed() {
    const QByteArray given = qgetenv("QL_HANDOVER_SEED");
    return given.isEmpty() ? 20241212u : given.toUInt();
}

inline bool isChild() {
    return !qEnvironmentVariableIsEmpty("QL_HANDOVER_DB");
}

// A fresh copy of the pristine database and an empty order folder for one trial.
inline void freshTrial(const QString& pristineDb, const QString& trialDb, const QString& folder) {
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& side :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(trialDb + side);
    ASSERT_TRUE(QFile::copy(pristineDb, trialDb));
}

// The first column of the first row as text: "NULL" for Null, "<none>" without a row.
inline QString queryOne(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    QString out = QStringLiteral("<none>");
    if (st && sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(st, 0);
        out = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("NULL");
    }
    sqlite3_finalize(st);
    return out;
}

// Where the trials of a pulled stick pull it: spread over the write's progress (0 to 1.1 of an
// undisturbed write's work), one in each of as many equal parts, placed by the seed.
// QL_PULL_TRIALS asks for more.
inline QList<double> pullPoints(quint32 seedOffset) {
    const int trials = qEnvironmentVariableIntValue("QL_PULL_TRIALS") > 0
                           ? qEnvironmentVariableIntValue("QL_PULL_TRIALS")
                           : 12;
    QRandomGenerator random(seed() + seedOffset);
    QList<double> points;
    for (int trial = 0; trial < trials; ++trial)
        points << 1.1 * (trial + random.generateDouble()) / trials;
    return points;
}

// Where the random kills of a write fall, as shares of an undisturbed write's work (0 to 1.3:
// past 1 the write ends by itself): one in each of as many equal parts, placed in its part by
// the seed. Their number is fixed, so that they fall over the whole write and the trials take
// what their children's work takes at any load. QL_HANDOVER_TRIALS asks for more
// (scripts/handover-crash-trials runs 1000).
inline QList<double> killPoints() {
    const int trials = qEnvironmentVariableIntValue("QL_HANDOVER_TRIALS") > 0
                           ? qEnvironmentVariableIntValue("QL_HANDOVER_TRIALS")
                           : 20;
    QRandomGenerator random(seed());
    QList<double> points;
    for (int trial = 0; trial < trials; ++trial)
        points << 1.3 * (trial + random.generateDouble()) / trials;
    return points;
}

// The next run's start after the stick was put back: it recovers what a write began. The
// order's state afterwards.
inline QString orderStateAfterStart(const QString& database) {
    clsDatabase db;
    if (!db.Initialize(database, QString(), QStringLiteral("admin"), QString(), true, false) ||
        !db.OpenDatabase(true, false, true))
        return QStringLiteral("<not opened>");
    QString problem;
    EXPECT_TRUE(OrderFileHandOver::Recover(db, &problem)) << problem.toStdString();
    return queryOne(db.Database()->handle(), "SELECT ORD_State FROM Orders WHERE ORD_Id = 10");
}

// Runs write() (an order file's write in this process) with the stick cut off at the step of
// the hand-over given (its server killed, the mount still there), or in the middle of the first
// rename the stick serves after that step.
inline bool writeCutOffAt(CaseBlindDisk& disk, OrderFileHandOver::Step step, bool inARename,
                          const std::function<bool()>& write) {
    static CaseBlindDisk* stick = nullptr;
    static OrderFileHandOver::Step cutAt;
    static bool cutInARename = false;
    stick = &disk;
    cutAt = step;
    cutInARename = inARename;
    OrderFileHandOver::setStepHookForTesting(+[](OrderFileHandOver::Step reached) {
        if (reached == cutAt)
            cutInARename ? stick->cutInTheNextRename() : stick->cutOff();
    });
    const bool written = write();
    OrderFileHandOver::setStepHookForTesting(nullptr);
    return written;
}

// What a crash test of an order file on a stick needs of its writer.
struct StickTrial {
    CaseBlindDisk& disk;
    QString database;
    std::function<void()> fresh;     // a fresh database and an empty folder
    std::function<bool()> writeHere; // writes the order in this process
    std::function<ChildResult(const killed_child::Instant&, const std::function<void()>&)>
        writeInAChild;                         // the same in a child, with a pull at the instant
    std::function<QString(const char*)> check; // "written" or "unwritten", after a recovery
    std::function<bool()> writeAnotherOrder;   // an order write that runs a recovery first
                                               // and stops before it writes (no payments)
};

// The stick cut off at a step of the hand-over (or in the middle of the rename that puts the
// file in place), then pulled and put back: the next run's start leaves the order written with
// its one whole file. Cut after the commit, the program says that the file is not yet in place.
inline void cutAtEachStep(StickTrial& t, const QString& file) {
    const struct {
        OrderFileHandOver::Step step;
        bool inARename; // in the middle of the next rename the stick serves
        const char* name;
        bool told;
    } cases[] = {
        {OrderFileHandOver::Step::Committed, false, "committed", true},
        {OrderFileHandOver::Step::Committed, true, "in the rename that puts the file in place",
         true},
        {OrderFileHandOver::Step::Published, false, "published", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inARename && !CaseBlindDisk::whyNoWatchOfRenames().isEmpty()) {
            std::printf("%s: not tried, %s\n", c.name,
                        qPrintable(CaseBlindDisk::whyNoWatchOfRenames()));
            continue;
        }
        t.fresh();
        ScopedMessageAnswers answers;
        const bool written = writeCutOffAt(t.disk, c.step, c.inARename, t.writeHere);
        EXPECT_EQ(written, !c.told);
        if (c.told) {
            ASSERT_EQ(answers.count(), 1);
            EXPECT_TRUE(answers.last().prompt.contains(
                writerText(20028, "", {file, QString()}).section(u':', 0, 0)))
                << answers.last().prompt.toStdString();
        }
        EXPECT_EQ(t.disk.cutInARename(), c.inARename);
        ASSERT_TRUE(t.disk.pull());
        ASSERT_TRUE(t.disk.plugIn()) << t.disk.why().toStdString();
        EXPECT_EQ(orderStateAfterStart(t.database), QStringLiteral("3"));
        EXPECT_EQ(t.check(c.name), QStringLiteral("written"));
    }
}

// The stick pulled at points across the write of file (spread over an undisturbed write's
// work) and put back: the next run's start finishes what the write began, and an order it
// leaves unwritten the user writes again, under the name retry: then the order is written
// with its one whole file and nothing else is left.
inline void pullAcrossTheWrite(StickTrial& t, QString& file, const QString& retry,
                               quint32 seedOffset) {
    t.fresh();
    const ChildResult reference = t.writeInAChild({}, {});
    ASSERT_EQ(reference.exitCode, 0);
    const QString first = file;
    for (const double at : pullPoints(seedOffset)) {
        t.fresh();
        file = first;
        bool pulled = false;
        const ChildResult cut =
            t.writeInAChild({at, reference.work}, [&] { pulled = t.disk.pull(); });
        ASSERT_TRUE(t.disk.plugIn()) << t.disk.why().toStdString();
        const std::string trial = QStringLiteral("pulled at %1 % of the write%2, exit %3")
                                      .arg(at * 100, 0, 'f', 1)
                                      .arg(pulled ? QString() : QStringLiteral(" (it had ended)"))
                                      .arg(cut.exitCode)
                                      .toStdString();
        if (orderStateAfterStart(t.database) != QStringLiteral("3")) {
            file = retry;
            EXPECT_EQ(t.writeInAChild({}, {}).exitCode, 0) << trial;
        }
        EXPECT_EQ(t.check(trial.c_str()), QStringLiteral("written")) << trial;
        if (::testing::Test::HasFailure())
            break;
    }
    file = first;
}

// What the next run's start says of the hand-overs it could not finish (empty when it finished
// them all).
inline QString startRecovery(const QString& database) {
    clsDatabase db;
    if (!db.Initialize(database, QString(), QStringLiteral("admin"), QString(), true, false) ||
        !db.OpenDatabase(true, false, true))
        return QStringLiteral("<not opened>");
    QString said;
    return OrderFileHandOver::Recover(db, &said) ? QString() : said;
}

// How many entries the hand-over journal holds ("<none>" without the journal).
inline QString journalEntries(const QString& database) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(handle);
        return QStringLiteral("<not opened>");
    }
    const QString count = queryOne(handle, "SELECT COUNT(*) FROM OrderFileHandOvers");
    sqlite3_close(handle);
    return count;
}

// Runs write() with the stick taken away at the step of the hand-over given, its mount folder
// left behind: what the write does after that step meets the empty folder.
inline bool writeTakenAwayAt(CaseBlindDisk& disk, OrderFileHandOver::Step step,
                             const std::function<bool()>& write) {
    static CaseBlindDisk* stick = nullptr;
    static OrderFileHandOver::Step at;
    stick = &disk;
    at = step;
    OrderFileHandOver::setStepHookForTesting(+[](OrderFileHandOver::Step reached) {
        if (reached == at)
            stick->pullKeepingItsFolder();
    });
    const bool written = write();
    OrderFileHandOver::setStepHookForTesting(nullptr);
    return written;
}

// An order file in the stick's top folder cut off in its write, then the stick taken away while
// its mount folder stays (a mount point of the system's table, a share's folder): a recovery
// while it is away (the next start, an order write, the write's own) meets an empty folder on
// another disk and cannot tell what lies on the stick. It keeps the entry, and the start says
// why. Once the stick is mounted there again, the next start leaves the order written with its
// one whole file, or unwritten with nothing left. The controls take the mount folder away with
// the stick, as a desktop does.
inline void takenAwayBehindItsMountFolder(StickTrial& t, const QString& file) {
    enum class Cut {
        AtTheCommit,     // cut off once committed, then taken away
        TakenAtCommit,   // taken away once committed: the write's own recovery meets the folder
        BeforeTheCommit, // cut in the rename that completes its pending file
        KilledBefore,    // killed before its commit: a partial temporary on the stick
    };
    enum class Recovery { Start, OrderWrite };
    const struct {
        const char* name;
        Cut cut;
        bool folderStays;
        Recovery recovery;
        bool written;
    } cases[] = {
        {"cut after its commit, then the start", Cut::AtTheCommit, true, Recovery::Start, true},
        {"cut after its commit, then an order write", Cut::AtTheCommit, true, Recovery::OrderWrite,
         true},
        {"taken away at its commit, then the start", Cut::TakenAtCommit, true, Recovery::Start,
         true},
        {"cut before its commit, then the start", Cut::BeforeTheCommit, true, Recovery::Start,
         false},
        {"cut before its commit, then an order write", Cut::BeforeTheCommit, true,
         Recovery::OrderWrite, false},
        {"killed before its commit, then the start", Cut::KilledBefore, true, Recovery::Start,
         false},
        {"killed before its commit, then an order write", Cut::KilledBefore, true,
         Recovery::OrderWrite, false},
        {"control: cut after its commit, the mount folder taken away", Cut::AtTheCommit, false,
         Recovery::Start, true},
        {"control: cut before its commit, the mount folder taken away", Cut::BeforeTheCommit, false,
         Recovery::Start, false},
    };
    const QString folder = QFileInfo(file).absolutePath();
    const QByteArray pending = QFile::encodeName(QFileInfo(file).fileName()) + ".pending";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cut == Cut::BeforeTheCommit && !CaseBlindDisk::whyNoWatchOfRenames().isEmpty()) {
            std::printf("%s: not tried, %s\n", c.name,
                        qPrintable(CaseBlindDisk::whyNoWatchOfRenames()));
            continue;
        }
        t.fresh();
        ScopedMessageAnswers answers;
        bool written = true;
        switch (c.cut) {
        case Cut::AtTheCommit:
            written = writeCutOffAt(t.disk, OrderFileHandOver::Step::Committed, false, t.writeHere);
            break;
        case Cut::TakenAtCommit:
            written = writeTakenAwayAt(t.disk, OrderFileHandOver::Step::Committed, t.writeHere);
            break;
        case Cut::BeforeTheCommit:
            ASSERT_TRUE(t.disk.cutInTheNextRename(pending));
            written = t.writeHere();
            EXPECT_TRUE(t.disk.cutInARename());
            break;
        case Cut::KilledBefore: {
            // As such a write leaves it: its entry, and its temporary on the stick.
            clsDatabase db;
            ASSERT_TRUE(db.Initialize(t.database, QString(), QStringLiteral("admin"), QString(),
                                      true, false) &&
                        db.OpenDatabase(true, false, true));
            OrderFileHandOver handOver(db);
            ASSERT_TRUE(handOver.Begin(10, file));
            ASSERT_FALSE(work_files::leaveKilledTemporary(file).isEmpty());
            ASSERT_FALSE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
            written = false;
            break;
        }
        }
        EXPECT_FALSE(written);
        const int told = c.written ? 20050 : 20052;
        // The words a recovery gives when the folder lies on another disk than recorded.
        const QString anotherDisk = writerText(told, "", {file, folder}).section(u'%', 0, 0);
        if (c.cut == Cut::TakenAtCommit) {
            ASSERT_GE(answers.count(), 1);
            EXPECT_TRUE(answers.last().prompt.contains(anotherDisk))
                << answers.last().prompt.toStdString();
        }
        if (c.cut != Cut::TakenAtCommit) {
            ASSERT_TRUE(c.folderStays ? t.disk.pullKeepingItsFolder() : t.disk.pull());
        }
        if (c.recovery == Recovery::Start) {
            const QString said = startRecovery(t.database);
            // The folder gone with the stick: the words name the order file and the folder.
            const QString expected =
                c.folderStays
                    ? anotherDisk
                    : writerText(c.written ? 21518 : 21520, "", {file, folder}).section(u'(', 0, 0);
            EXPECT_TRUE(!expected.isEmpty() && said.contains(expected))
                << said.toStdString() << "\n  expected: " << expected.toStdString();
        } else {
            EXPECT_FALSE(t.writeAnotherOrder());
        }
        EXPECT_EQ(journalEntries(t.database), QStringLiteral("1"));
        if (c.folderStays) {
            EXPECT_EQ(QDir(folder)
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                          .join(u' ')
                          .toStdString(),
                      "")
                << "the empty mount folder";
        }
        ASSERT_TRUE(t.disk.plugIn()) << t.disk.why().toStdString();
        EXPECT_EQ(orderStateAfterStart(t.database),
                  c.written ? QStringLiteral("3") : QStringLiteral("1"));
        EXPECT_EQ(t.check(c.name),
                  c.written ? QStringLiteral("written") : QStringLiteral("unwritten"));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// An order file's stick cut off at the commit and pulled, then another stick of the same kind
// and label mounted at its folder (as a desktop mounts /media/<user>/<label>), with the same
// folders on it: the next start and an order write see another disk and keep the entry, and
// nothing is written on the other stick. With the first stick back, the next start leaves the
// order written with its one whole file.
inline void anotherStickOfTheSameLabel(StickTrial& t, const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    t.fresh();
    {
        ScopedMessageAnswers answers;
        EXPECT_FALSE(writeCutOffAt(t.disk, OrderFileHandOver::Step::Committed, false, t.writeHere));
    }
    ASSERT_TRUE(t.disk.pull());
    QTemporaryDir place;
    CaseBlindDisk other(place.path(), t.disk.kind());
    ASSERT_TRUE(other.available()) << other.why().toStdString();
    ASSERT_TRUE(other.pull());
    ASSERT_TRUE(other.plugInAt(t.disk.folder())) << other.why().toStdString();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString said = startRecovery(t.database);
    const QString anotherDisk = writerText(20050, "", {file, folder}).section(u'%', 0, 0);
    EXPECT_TRUE(!anotherDisk.isEmpty() && said.contains(anotherDisk))
        << said.toStdString() << "\n  expected: " << anotherDisk.toStdString();
    EXPECT_EQ(journalEntries(t.database), QStringLiteral("1"));
    EXPECT_FALSE(t.writeAnotherOrder());
    EXPECT_EQ(journalEntries(t.database), QStringLiteral("1"));
    EXPECT_EQ(QDir(folder)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .join(u' ')
                  .toStdString(),
              "")
        << "the other stick";
    ASSERT_TRUE(other.pull());
    ASSERT_TRUE(t.disk.plugIn()) << t.disk.why().toStdString();
    EXPECT_EQ(orderStateAfterStart(t.database), QStringLiteral("3"));
    EXPECT_EQ(t.check("the first stick back"), QStringLiteral("written"));
}

// An order file over an earlier one of its name, the stick cut after each of the first `writes`
// disk writes of the rename that puts it in place (after all of them: as the stick answers),
// then pulled and put back: the write says that its file is not yet in place, and the next
// start leaves the order written with its one whole file, with nothing to tell.
// rowFolder: where given, each row writes in a folder of its own beneath it (a cut on NTFS can
// leave a name in the folder that no run removes).
inline void overAnEarlierFileCutInEachWriteOfItsRename(StickTrial& t, QString& file, int writes,
                                                       QString* rowFolder = nullptr) {
    if (!CaseBlindDisk::whyNoWatchOfRenames().isEmpty()) {
        std::printf("not tried, %s\n", qPrintable(CaseBlindDisk::whyNoWatchOfRenames()));
        return;
    }
    const QString fileName = QFileInfo(file).fileName();
    const QByteArray name = QFile::encodeName(fileName);
    const QString base = rowFolder ? *rowFolder : QString();
    for (int through = 0; through <= writes; ++through) {
        SCOPED_TRACE(QStringLiteral("cut after %1 disk writes of the rename").arg(through).toStdString());
        if (rowFolder) {
            *rowFolder = base + QStringLiteral("/row%1").arg(through);
            file = *rowFolder + u'/' + fileName;
        }
        t.fresh();
        {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) &&
                        earlier.write("an earlier order file\r\n") > 0);
        }
        ScopedMessageAnswers answers;
        ASSERT_TRUE(t.disk.cutInTheNextRename(name, through));
        const bool written = t.writeHere();
        EXPECT_TRUE(t.disk.cutInARename());
        if (!written) {
            ASSERT_GE(answers.count(), 1);
            EXPECT_TRUE(answers.last().prompt.contains(
                writerText(20028, "", {file, QString()}).section(u':', 0, 0)))
                << answers.last().prompt.toStdString();
        }
        ASSERT_TRUE(t.disk.pull());
        ASSERT_TRUE(t.disk.plugIn()) << t.disk.why().toStdString();
        EXPECT_EQ(startRecovery(t.database).toStdString(), "");
        EXPECT_EQ(orderStateAfterStart(t.database), QStringLiteral("3"));
        EXPECT_EQ(t.check("after the start"), QStringLiteral("written"));
        EXPECT_EQ(journalEntries(t.database), QStringLiteral("0"));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// The order as the start's words name it (its description), and its state, read as they are.
inline QString orderRow(const QString& database, const char* column) {
    sqlite3* handle = nullptr;
    QString value = QStringLiteral("<not opened>");
    if (sqlite3_open_v2(database.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK)
        value = queryOne(
            handle,
            (QByteArray("SELECT ") + column + " FROM Orders WHERE ORD_Id = 10").constData());
    sqlite3_close(handle);
    return value;
}

// Damages the disk record of a file on an NTFS image (the stick out), as a write cut in the
// middle leaves it: ntfs-3g then lists the file's name and answers every open with an I/O error.
// The record is the file's inode number in the volume's file table, which a new volume keeps in
// one piece.
inline bool damageNtfsRecord(const QString& image, quint64 record) {
    QFile disk(image);
    if (!disk.open(QIODevice::ReadWrite))
        return false;
    const QByteArray boot = disk.read(512);
    if (boot.size() < 512 || boot.mid(3, 4) != "NTFS")
        return false;
    const auto number = [&boot](int at, int size) {
        quint64 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | quint8(boot[at + i]);
        return value;
    };
    const quint64 cluster = number(0x0B, 2) * number(0x0D, 1);
    const qint8 perRecord = qint8(boot[0x40]);
    const quint64 recordSize = perRecord < 0 ? quint64(1) << -perRecord : perRecord * cluster;
    const qint64 at = qint64(number(0x30, 8) * cluster + record * recordSize);
    if (!disk.seek(at) || disk.read(4) != "FILE" || !disk.seek(at))
        return false;
    return disk.write("BAAD", 4) == 4 && disk.flush();
}

// An order file over an earlier one of its name on an NTFS stick (ntfs-3g), the stick cut off
// once the order is committed (the complete file waiting under its pending name, the earlier
// one under the name), and beside them the whole copy's temporary that a cut write left:
// listed, and every open of it failing (its disk record damaged). Put back, each of two starts
// leaves the order written with its new file in place, or tells, naming the order and the file;
// the start that meets the unreadable copy names it and says the disk needs a check. Returns
// the faults, one line each.
inline QStringList overAnEarlierFileWithAnUnreadableCopyLeft(StickTrial& t, const QString& file,
                                                             const QString& image,
                                                             const QByteArray& complete) {
    QStringList faults;
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not read>");
    };
    t.fresh();
    {
        QFile earlier(file);
        if (!earlier.open(QIODevice::WriteOnly) || earlier.write("an earlier order file\r\n") <= 0)
            return {QStringLiteral("no earlier file")};
    }
    {
        ScopedMessageAnswers answers;
        writeCutOffAt(t.disk, OrderFileHandOver::Step::Committed, false, t.writeHere);
    }
    if (!t.disk.pull() || !t.disk.plugIn())
        return {QStringLiteral("the stick did not come back: ") + t.disk.why()};
    // The copy's temporary, as the hand-over's copy names it, with part of the file.
    const QByteArray copy = DiskNames::temporaryNameBeside(QFile::encodeName(file));
    struct stat st {};
    {
        QFile part(QFile::decodeName(copy));
        if (!part.open(QIODevice::WriteOnly) || part.write(complete.left(100)) != 100)
            return {QStringLiteral("no copy made")};
    }
    if (::stat(copy.constData(), &st) != 0 || !t.disk.eject() ||
        !damageNtfsRecord(image, quint64(st.st_ino)) || !t.disk.plugIn())
        return {QStringLiteral("the copy's record could not be damaged: ") + t.disk.why()};
    if (const int fd = ::open(copy.constData(), O_RDONLY | O_CLOEXEC); fd >= 0 || errno != EIO) {
        if (fd >= 0)
            ::close(fd);
        return {QStringLiteral("the damaged copy opens: ") + QString::number(fd)};
    }
    QString order = orderRow(t.database, "ORD_Description");
    if (order.isEmpty() || order == QStringLiteral("NULL"))
        order = QStringLiteral("10");
    for (int start = 1; start <= 2; ++start) {
        const QString said = startRecovery(t.database);
        const bool written = orderRow(t.database, "ORD_State") == QStringLiteral("3");
        const bool inPlace = bytesOf(file) == complete;
        const bool told = said.contains(file) && said.contains(order);
        if (written && !inPlace && !told)
            faults << QStringLiteral("start %1: the order is recorded as written, %2 holds \"%3\", "
                                     "and the start said \"%4\"")
                          .arg(start)
                          .arg(file, QString::fromUtf8(bytesOf(file).left(40)), said);
        else if (!said.isEmpty() && !told)
            faults << QStringLiteral("start %1: said without naming the order and its file: ")
                              .arg(start) +
                          said;
        if (start == 1 &&
            (!said.contains(QFile::decodeName(copy)) || !said.contains(QStringLiteral("chkdsk"))))
            faults << QStringLiteral("start 1 did not tell of %1: \"%2\"")
                          .arg(QFile::decodeName(copy), said);
    }
    return faults;
}

} // namespace handover_crash
