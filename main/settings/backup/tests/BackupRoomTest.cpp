// A backup over last week's set and the start's compaction of a database on a stick whose rename
// over a file is not one step (exFAT, NTFS), with free room for the step's new file 1.3 and 1.6
// times: the step needs that room once (the new file's bytes go into the earlier file's own
// file where a second whole copy does not fit, or the kept new file takes the name once the
// earlier file has moved aside), so each is done, with one whole file under its name, nothing
// of the step beside it, and words that say it is done. Where the disk has not even that room,
// the step is refused in words that give what it needs and what the disk has, and the earlier
// file stays.

#include "BackupTestSupport.h"
#include "BackupVolumes.h"
#include "CaseBlindDisk.h"
#include "DbResources.h"
#include "FillerDatabase.h"
#include "JetEngine.h"
#include "JetError.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace room_rows {

// A database of a little over a megabyte whose one client carries the given name, with the
// given share of its filler rows deleted (a compaction then makes it smaller).
void makeDatabase(const QString& path, const char* client, int rows, int deleted = 0) {
    QString error;
    ASSERT_TRUE(
        createDatabaseFile(path,
                           fillerDatabaseSql(client, rows) +
                               QStringLiteral("DELETE FROM Filler WHERE F_Id <= %1;").arg(deleted),
                           &error))
        << error.toStdString();
}

struct TrialOutcome {
    int exitCode = -1;
    QString said;     // stderr: every message, one line each
    QString messages; // what the run showed, one message a line
};

// The trial program as the program runs the step (every question answered with its first
// button): "backup <database> <set>", "start <database>" (the start's compaction, then the open).
TrialOutcome runTrial(const QStringList& args, const QString& messages) {
    QFile::remove(messages);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QL_TRIAL_MESSAGES"), messages);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QL_BACKUP_TRIAL), args);
    TrialOutcome run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.said = QString::fromUtf8(process.readAllStandardError());
    QFile file(messages);
    if (file.open(QIODevice::ReadOnly))
        run.messages = QString::fromUtf8(file.readAll());
    return run;
}

QString germanText(int number) {
    const int16_t before = modResourceString::GetLanguage();
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    const QString text = modResourceString::GetResText(number);
    modResourceString::SetLanguage(before);
    return text;
}

// The client a set holds, read back whole; "<damaged>" where it does not read whole.
QString clientOfSet(const QString& set, const QString& scratch) {
    QFile::remove(scratch);
    int result = -1;
    {
        BackupVolumes::FilePayload out(scratch, true);
        BackupVolumes::SetReader reader;
        result = reader.Read(
            [&](int) { return std::make_unique<BackupVolumes::FileVolumeSource>(set); }, out);
    }
    if (result != 0 || queryOne(scratch, "PRAGMA integrity_check") != QStringLiteral("ok"))
        return QStringLiteral("<damaged>");
    return queryOne(scratch, "SELECT CLI_Name FROM Clients");
}

// What lies in the folder but the fillers.
QStringList namesIn(const QString& folder) {
    QStringList names;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (!name.startsWith(QLatin1String("filler")))
            names << name;
    return names;
}

// The bytes a compaction of the database writes: its compacted copy's size.
qint64 compactedSize(const QString& database, const QString& scratch) {
    QFile::remove(scratch);
    try {
        JetEngine::instance().CompactDatabase(database, scratch);
    } catch (const JetError&) {
        return -1;
    }
    const qint64 size = QFileInfo(scratch).size();
    QFile::remove(scratch);
    return size;
}

class BackupRoomTest : public ::testing::TestWithParam<CaseBlindDisk::Kind> {
protected:
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

TEST_P(BackupRoomTest, ABackupOverASetAndTheStartsCompactionNeedTheRoomOfTheirNewFileOnce) {
    QTemporaryDir place;
    CaseBlindDisk stick(place.path(), GetParam());
    if (!stick.available())
        GTEST_SKIP() << stick.why().toStdString();
    const QString complete = germanText(1563);
    const QString notComplete = germanText(1562);
    // Last week's set of the same database (NEU) and this week's database (ALT).
    const QString lastWeek = file("last-week.db");
    const QString database = file("quillora.db");
    makeDatabase(lastWeek, "NEU", 300);
    makeDatabase(database, "ALT", 300);
    const QString lastWeeksSet = file("last-week.ql9");
    ASSERT_EQ(runTrial({QStringLiteral("backup"), lastWeek, lastWeeksSet}, file("m.txt")).exitCode,
              0);
    // The new set's size, from a backup of the same database elsewhere.
    const QString reference = file("reference.ql9");
    ASSERT_EQ(runTrial({QStringLiteral("backup"), database, reference}, file("m.txt")).exitCode, 0);
    const qint64 setSize = QFileInfo(reference).size();
    ASSERT_GT(setSize, 1000000);
    // A database on the stick that a compaction makes smaller by a quarter.
    const QString stickDatabaseModel = file("stick-model.db");
    makeDatabase(stickDatabaseModel, "STICK", 400, 100);
    const qint64 copySize = compactedSize(stickDatabaseModel, file("vacuum.db"));
    ASSERT_GT(copySize, 1000000);

    QStringList failed;
    int n = 0;
    for (const double times : {1.3, 1.6}) {
        for (const bool backup : {true, false}) {
            const QString row = QStringLiteral("%1, room for the new file %2 times")
                                    .arg(backup ? QStringLiteral("a backup over a set")
                                                : QStringLiteral("the start's compaction"))
                                    .arg(times);
            SCOPED_TRACE(row.toStdString());
            const QString folder = stick.folder() + QStringLiteral("/row%1").arg(++n);
            ASSERT_TRUE(QDir().mkpath(folder));
            QStringList faults;
            if (backup) {
                const QString set = folder + QStringLiteral("/Sicherung.ql9");
                ASSERT_TRUE(QFile::copy(lastWeeksSet, set));
                ASSERT_GE(stick.fillTo(qint64(double(setSize) * times)), 0);
                const TrialOutcome run =
                    runTrial({QStringLiteral("backup"), database, set}, file("messages.txt"));
                if (run.exitCode != 0)
                    faults << QStringLiteral("not done: ") + run.messages.simplified();
                if (!run.messages.contains(complete) || run.messages.contains(notComplete))
                    faults << QStringLiteral("told: ") + run.messages.simplified();
                if (const QString client = clientOfSet(set, file("check.db"));
                    client != QStringLiteral("ALT"))
                    faults << QStringLiteral("the set holds ") + client;
                if (namesIn(folder) != QStringList{QStringLiteral("Sicherung.ql9")})
                    faults << QStringLiteral("left: ") + namesIn(folder).join(u' ');
            } else {
                const QString stickDatabase = folder + QStringLiteral("/Firma.mdb");
                ASSERT_TRUE(QFile::copy(stickDatabaseModel, stickDatabase));
                const qint64 before = QFileInfo(stickDatabase).size();
                ASSERT_GE(stick.fillTo(qint64(double(copySize) * times)), 0);
                const TrialOutcome run =
                    runTrial({QStringLiteral("start"), stickDatabase}, file("messages.txt"));
                if (run.exitCode != 0 || !run.said.contains(QLatin1String("compacted\n")))
                    faults << QStringLiteral("not done: ") + run.said.simplified();
                if (queryOne(stickDatabase, "PRAGMA integrity_check") != QStringLiteral("ok") ||
                    queryOne(stickDatabase, "SELECT COUNT(*) FROM Filler") !=
                        QStringLiteral("300") ||
                    queryOne(stickDatabase, "SELECT CLI_Name FROM Clients") !=
                        QStringLiteral("STICK"))
                    faults << QStringLiteral("the database does not read whole");
                if (QFileInfo(stickDatabase).size() >= before)
                    faults << QStringLiteral("the database was not compacted");
                QStringList left = namesIn(folder);
                left.removeAll(QStringLiteral("Firma.mdb.lock"));
                if (left != QStringList{QStringLiteral("Firma.mdb")})
                    faults << QStringLiteral("left: ") + left.join(u' ');
            }
            if (!faults.isEmpty())
                failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
            QDir(folder).removeRecursively();
        }
    }
    std::printf("%lld of 4 rows failed\n", qlonglong(failed.size()));
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// A backup over a set smaller than the new one (a database that grew since): the new set needs
// its own room once, whatever the earlier set's size; with 1.05 and 1.3 times the new set free
// it is done, one whole set under its name and nothing of the backup beside it.
TEST_P(BackupRoomTest, ABackupOverASmallerSetNeedsTheRoomOfTheNewSetOnce) {
    QTemporaryDir place;
    CaseBlindDisk stick(place.path(), GetParam());
    if (!stick.available())
        GTEST_SKIP() << stick.why().toStdString();
    const QString complete = germanText(1563);
    const QString database = file("quillora.db");
    makeDatabase(database, "ALT", 2000);
    const QString reference = file("reference.ql9");
    ASSERT_EQ(runTrial({QStringLiteral("backup"), database, reference}, file("m.txt")).exitCode, 0);
    const qint64 setSize = QFileInfo(reference).size();
    const struct {
        const char* name;
        int rows; // of the earlier set's database
        double most;
        double least; // its size against the new set's
    } earlierSets[] = {
        {"a twentieth", 0, 0.06, 0.0},
        {"a half", 940, 0.55, 0.45},
    };
    QStringList failed;
    int n = 0;
    for (const auto& earlier : earlierSets) {
        const QString earlierDatabase = file("earlier.db");
        QFile::remove(earlierDatabase);
        makeDatabase(earlierDatabase, "NEU", earlier.rows);
        const QString earlierSet = file("earlier.ql9");
        QFile::remove(earlierSet);
        ASSERT_EQ(runTrial({QStringLiteral("backup"), earlierDatabase, earlierSet}, file("m.txt"))
                      .exitCode,
                  0);
        const double share = double(QFileInfo(earlierSet).size()) / double(setSize);
        ASSERT_LE(share, earlier.most) << earlier.name;
        ASSERT_GE(share, earlier.least) << earlier.name;
        for (const double times : {1.05, 1.3}) {
            const QString row = QStringLiteral("over a set %1 of the new one's size, room for the "
                                               "new set %2 times")
                                    .arg(QLatin1String(earlier.name))
                                    .arg(times);
            SCOPED_TRACE(row.toStdString());
            const QString folder = stick.folder() + QStringLiteral("/row%1").arg(++n);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString set = folder + QStringLiteral("/Sicherung.ql9");
            ASSERT_TRUE(QFile::copy(earlierSet, set));
            ASSERT_GE(stick.fillTo(qint64(double(setSize) * times)), 0);
            const TrialOutcome run =
                runTrial({QStringLiteral("backup"), database, set}, file("messages.txt"));
            QStringList faults;
            if (run.exitCode != 0 || !run.messages.contains(complete))
                faults << QStringLiteral("not done: ") + run.messages.simplified();
            if (const QString client = clientOfSet(set, file("check.db"));
                client != QStringLiteral("ALT"))
                faults << QStringLiteral("the set holds ") + client;
            if (namesIn(folder) != QStringList{QStringLiteral("Sicherung.ql9")})
                faults << QStringLiteral("left: ") + namesIn(folder).join(u' ');
            if (!faults.isEmpty())
                failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
            QDir(folder).removeRecursively();
        }
    }
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// A backup where the disk has not even the room of the new set once, over a smaller set and to
// a new name: refused in words that give what the backup needs and what the disk has, in
// megabytes (not "the disk is full" alone), "not replaced" only where a set is under the name;
// an earlier set stays whole under its name, and nothing of the backup is left beside it.
TEST_P(BackupRoomTest, ABackupWithoutRoomForItsSetOnceSaysWhatItNeedsAndKeepsTheEarlierSet) {
    QTemporaryDir place;
    CaseBlindDisk stick(place.path(), GetParam());
    if (!stick.available())
        GTEST_SKIP() << stick.why().toStdString();
    const QString small = file("small.db");
    const QString database = file("quillora.db");
    makeDatabase(small, "NEU", 50);
    makeDatabase(database, "ALT", 300);
    const QString smallSet = file("small.ql9");
    ASSERT_EQ(runTrial({QStringLiteral("backup"), small, smallSet}, file("m.txt")).exitCode, 0);
    const QString reference = file("reference.ql9");
    ASSERT_EQ(runTrial({QStringLiteral("backup"), database, reference}, file("m.txt")).exitCode, 0);
    const qint64 setSize = QFileInfo(reference).size();
    // "... braucht auf diesem Datenträger 1,26 MB freien Platz, und er hat 1,01 MB."
    const auto figures = [](int number) {
        const QString text = germanText(number);
        return text.section(QStringLiteral("%3"), 0, 0).section(u':', 1).trimmed();
    };
    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "over a smaller set" : "to a new name");
        const QString folder =
            stick.folder() + (over ? QStringLiteral("/over") : QStringLiteral("/new"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString set = folder + QStringLiteral("/Sicherung.ql9");
        if (over) {
            ASSERT_TRUE(QFile::copy(smallSet, set));
        }
        ASSERT_GE(stick.fillTo(setSize * 4 / 5), 0);
        const TrialOutcome run =
            runTrial({QStringLiteral("backup"), database, set}, file("messages.txt"));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.messages.contains(figures(over ? 21490 : 21494)))
            << run.messages.toStdString();
        EXPECT_EQ(run.messages.count(QStringLiteral(" MB")), 2) << run.messages.toStdString();
        EXPECT_FALSE(run.messages.contains(QLatin1String("%3")) ||
                     run.messages.contains(QLatin1String("%4")))
            << run.messages.toStdString();
        if (over) {
            EXPECT_EQ(clientOfSet(set, file("check.db")).toStdString(), "NEU");
            EXPECT_EQ(namesIn(folder).join(u' ').toStdString(), "Sicherung.ql9");
        } else {
            EXPECT_EQ(namesIn(folder).join(u' ').toStdString(), "");
        }
        QDir(folder).removeRecursively();
    }
}

// A backup over last week's set and the start's compaction on a 64 MB NTFS stick (ntfs-3g,
// which keeps hard links and renames over a file in several disk writes) with 1.3 times the
// new file's room free, cut after the earlier file took its second name, 0 to 5 disk writes into
// the rename of the kept file onto the name. The next start finishes the step whatever its room:
// the new file under its name, nothing of the step beside it (ntfs-3g's name of the earlier file
// included) but what the start told needs a disk check, and the step runs again.
class BackupRoomNtfsCut : public ::testing::TestWithParam<bool> {};

TEST_P(BackupRoomNtfsCut, ACutRenameOverTheEarlierFileIsFinishedByTheNextStartOnLittleRoom) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    const auto file = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
    const QString lastWeek = file("last-week.db");
    const QString database = file("quillora.db");
    makeDatabase(lastWeek, "NEU", 300);
    makeDatabase(database, "ALT", 300);
    const QString lastWeeksSet = file("last-week.ql9");
    ASSERT_EQ(runTrial({QStringLiteral("backup"), lastWeek, lastWeeksSet}, file("m.txt")).exitCode,
              0);
    const QString reference = file("reference.ql9");
    ASSERT_EQ(runTrial({QStringLiteral("backup"), database, reference}, file("m.txt")).exitCode, 0);
    const qint64 setSize = QFileInfo(reference).size();
    const QString stickDatabaseModel = file("stick-model.db");
    makeDatabase(stickDatabaseModel, "STICK", 400, 100);
    const qint64 copySize = compactedSize(stickDatabaseModel, file("vacuum.db"));
    ASSERT_GT(copySize, 1000000);
    // Beside the file's own name, what the start told as needing a disk check may stay.
    const auto leftUntold = [](const QString& folder, const QString& name, const QString& told) {
        QStringList left = namesIn(folder);
        left.removeAll(name);
        left.removeAll(name + QStringLiteral(".lock"));
        left.removeIf([&](const QString& one) {
            return told.contains(folder + u'/' + one) && told.contains(QLatin1String("chkdsk"));
        });
        return left;
    };
    QStringList failed;
    int rows = 0;
    const bool backup = GetParam();
    for (int writes = 0; writes <= 5; ++writes) {
        ++rows;
        const QString row = QStringLiteral("%1 cut %2 writes into the rename")
                                .arg(backup ? QStringLiteral("a backup over a set")
                                            : QStringLiteral("the start's compaction"))
                                .arg(writes);
        SCOPED_TRACE(row.toStdString());
        // A stick of its own: what a row leaves for a disk check takes no other row's room.
        QTemporaryDir place;
        CaseBlindDisk stick(place.path(), CaseBlindDisk::Kind::Ntfs, QString(), 64 << 20);
        if (!stick.available())
            GTEST_SKIP() << stick.why().toStdString();
        const QString folder = stick.folder() + QStringLiteral("/row");
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList faults;
        const QString name = backup ? QStringLiteral("Sicherung.ql9") : QStringLiteral("Firma.mdb");
        const QString target = folder + u'/' + name;
        ASSERT_TRUE(QFile::copy(backup ? lastWeeksSet : stickDatabaseModel, target));
        ASSERT_GE(stick.fillTo(qint64(double(backup ? setSize : copySize) * 1.3)), 0);
        ASSERT_TRUE(stick.cutInTheNextRename(QFile::encodeName(name), writes));
        const TrialOutcome cut =
            backup ? runTrial({QStringLiteral("backup"), database, target}, file("cut.txt"))
                   : runTrial({QStringLiteral("start"), target}, file("cut.txt"));
        if (!stick.cutInARename())
            faults << QStringLiteral("not cut: ") + cut.messages.simplified();
        ASSERT_TRUE(stick.pull());
        ASSERT_TRUE(stick.plugIn()) << stick.why().toStdString();
        // The next start: its clean-up beside the database (which finishes the set its
        // note names), or the program's start on the database on the stick (what the cut
        // left finished and told, then its compaction).
        const TrialOutcome next =
            backup ? runTrial({QStringLiteral("cleanup"), database}, file("next.txt"))
                   : runTrial({QStringLiteral("program-start"), target}, file("next.txt"));
        if (backup) {
            if (const QString client = clientOfSet(target, file("check.db"));
                client != QStringLiteral("ALT"))
                faults << QStringLiteral("after the next start the set holds ") + client;
        } else {
            if (next.exitCode != 0 || !next.said.contains(QLatin1String("compacted\n")))
                faults << QStringLiteral("the next start: ") + next.said.simplified();
            if (queryOne(target, "PRAGMA integrity_check") != QStringLiteral("ok") ||
                queryOne(target, "SELECT COUNT(*) FROM Filler") != QStringLiteral("300"))
                faults << QStringLiteral("the database does not read whole");
        }
        if (const QStringList left = leftUntold(folder, name, next.messages); !left.isEmpty())
            faults << QStringLiteral("left after the next start: ") + left.join(u' ');
        // The step again, on the same room.
        const TrialOutcome again =
            backup ? runTrial({QStringLiteral("backup"), database, target}, file("again.txt"))
                   : runTrial({QStringLiteral("start"), target}, file("again.txt"));
        if (again.exitCode != 0 || (!backup && !again.said.contains(QLatin1String("compacted\n"))))
            faults << QStringLiteral("the step again: ") + again.said.simplified();
        if (!faults.isEmpty())
            failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failed.size()), rows);
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(OnAnNtfsStick, BackupRoomNtfsCut, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ABackupOverASet")
                                               : std::string("TheStartsCompaction");
                         });

INSTANTIATE_TEST_SUITE_P(OnAStick, BackupRoomTest,
                         ::testing::Values(CaseBlindDisk::Kind::Exfat, CaseBlindDisk::Kind::Ntfs),
                         [](const ::testing::TestParamInfo<CaseBlindDisk::Kind>& info) {
                             return info.param == CaseBlindDisk::Kind::Exfat ? std::string("Exfat")
                                                                             : std::string("Ntfs");
                         });

} // namespace room_rows
