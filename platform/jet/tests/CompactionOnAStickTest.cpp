// A compaction in place of a database on a stick, whose rename over a file is not one step:
// cut once its copy is kept, with the database written since by something that knows no kept
// files, and on a nearly full stick where the copy fits once but not twice.

#include "CaseBlindDisk.h"
#include "FileConditions.h"
#include "JetEngine.h"
#include "JetError.h"
#include "UserFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace file_conditions;

namespace {

// A database of rows payments (after more were written and deleted, so that a compaction
// changes its bytes), or rows added to one.
bool writeRows(const QString& file, int rows, bool create) {
    sqlite3* db = nullptr;
    const QByteArray sql =
        (create ? QByteArray("CREATE TABLE Payments (PAY_Id INTEGER PRIMARY KEY, PAY_Text TEXT);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < 2000) INSERT INTO Payments SELECT i, "
                             "printf('Zahlung %0200d', i) FROM n;"
                             "DELETE FROM Payments WHERE PAY_Id > ") +
                      QByteArray::number(rows) + ';'
                : QByteArray("WITH RECURSIVE n(i) AS (SELECT (SELECT MAX(PAY_Id) FROM Payments) "
                             "+ 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                      QByteArray::number(rows) +
                      ") INSERT INTO Payments SELECT i, 'Zahlung seither' FROM n;");
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                              SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0),
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The number of rows, or -1 when the database does not open whole.
int rowsOf(const QString& file) {
    if (!QFileInfo::exists(file))
        return -1;
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT (SELECT COUNT(*) FROM Payments) * "
                               "(SELECT integrity_check = 'ok' FROM pragma_integrity_check)",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows > 0 ? rows : -1;
}

long compactionError(const QString& database, QString* rwords = nullptr) {
    try {
        JetEngine::instance().CompactDatabaseInPlace(database);
    } catch (const JetError& e) {
        if (rwords)
            *rwords = e.Description;
        return e.Number;
    }
    return 0;
}

} // namespace

// A compaction on an exFAT stick cut once its compacted copy is kept (the stick cut off as it
// answers the rename of the copy to its kept name), the stick put back, and the database
// then written by an earlier version of the program (rows added), or left as it was: the next
// start's finish keeps the database written since, leaves the kept copy under its name and
// says so naming both; a database left as it was gets its compacted copy, nothing left beside.
TEST(CompactionOnAStick, AKeptCopyNeverGoesOverADatabaseWrittenSince) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir place;
    CaseBlindDisk stick(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!stick.available())
        GTEST_SKIP() << stick.why().toStdString();
    QStringList failed;
    for (const bool writtenSince : {true, false}) {
        const QString row =
            writtenSince ? QStringLiteral("written since") : QStringLiteral("left as it was");
        SCOPED_TRACE(row.toStdString());
        const QString folder = stick.folder() + (writtenSince ? "/since" : "/asItWas");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString database = folder + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(writeRows(database, 100, true));
        ASSERT_EQ(rowsOf(database), 100);
        // The first rename once the copy is written is the one to its kept name.
        JetEngine::instance().setCompactFaultHook([&](JetEngine::CompactStep step) {
            if (step == JetEngine::CompactStep::CopyWritten)
                ASSERT_TRUE(stick.cutInTheNextRename(QByteArray(), 9));
        });
        EXPECT_NE(compactionError(database), 0);
        JetEngine::instance().setCompactFaultHook({});
        ASSERT_TRUE(stick.cutInARename());
        ASSERT_TRUE(stick.pull());
        ASSERT_TRUE(stick.plugIn());
        QStringList kept;
        for (const QString& name : namesIn(folder))
            if (name.contains(QLatin1String(".kept.")) && !name.endsWith(QLatin1String(".rec")))
                kept << name;
        ASSERT_EQ(kept.size(), 1) << namesIn(folder).join(u' ').toStdString();
        if (writtenSince) {
            ASSERT_TRUE(writeRows(database, 125, false));
        }
        const QString words = JetEngine::FinishInterruptedReplace(database).words();
        QStringList faults;
        const int rows = rowsOf(database);
        if (rows != (writtenSince ? 125 : 100))
            faults << QStringLiteral("the database holds %1 rows").arg(rows);
        const bool keptStands = QFileInfo::exists(folder + u'/' + kept.first());
        if (keptStands != writtenSince)
            faults << (keptStands ? QStringLiteral("the kept copy is left")
                                  : QStringLiteral("the kept copy is gone"));
        if (writtenSince != (words.contains(database) && words.contains(kept.first())))
            faults << QStringLiteral("told: \"%1\"").arg(words);
        // The next compaction compacts the database written since and leaves the kept copy.
        if (writtenSince) {
            if (const long error = compactionError(database); error != 0)
                faults << QStringLiteral("the next compaction failed: %1").arg(error);
            if (rowsOf(database) != 125)
                faults
                    << QStringLiteral("after the next compaction: %1 rows").arg(rowsOf(database));
            if (!QFileInfo::exists(folder + u'/' + kept.first()))
                faults << QStringLiteral("the next compaction took the kept copy");
        } else if (namesIn(folder) != QStringList{QStringLiteral("Firma.mdb")} &&
                   namesIn(folder) != QStringList({QStringLiteral("Firma.mdb"),
                                                   QStringLiteral("Firma.mdb.lock")})) {
            faults << QStringLiteral("left: ") + namesIn(folder).join(u' ');
        }
        if (!faults.isEmpty())
            failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of 2 rows failed\n", qlonglong(failed.size()));
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// A compaction on a nearly full stick (exFAT, NTFS) needs the room of its compacted copy once:
// with room for the copy 1.3 and 1.6 times, the copy's bytes go into the database's own file (a
// second whole copy does not fit); the compaction is done, the database holds every row and is
// smaller, and nothing of the compaction is left beside it. With room for less than the copy
// itself it is refused for the room, in words that give what it needs and what the stick has,
// the database as it was and nothing left beside it.
TEST(CompactionOnAStick, OnANearlyFullStickTheCompactionNeedsTheRoomOfItsCopyOnce) {
    QStringList failed;
    int rowCount = 0;
    for (const auto kind : {CaseBlindDisk::Kind::Exfat, CaseBlindDisk::Kind::Ntfs}) {
        QTemporaryDir place;
        CaseBlindDisk stick(place.path(), kind);
        if (!stick.available())
            GTEST_SKIP() << stick.why().toStdString();
        for (const double times : {1.3, 1.6, 0.8}) {
            const QString row =
                QStringLiteral("%1, room for the copy %2 times").arg(stick.kindName()).arg(times);
            SCOPED_TRACE(row.toStdString());
            ++rowCount;
            const QString folder = stick.folder() + QStringLiteral("/row%1").arg(rowCount);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString database = folder + QStringLiteral("/Firma.mdb");
            ASSERT_TRUE(writeRows(database, 1500, true));
            const QByteArray before = readBytes(database);
            // The compacted copy: three quarters of the database.
            const QString vacuum = place.filePath(QStringLiteral("copy.db"));
            QFile::remove(vacuum);
            {
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
                const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(vacuum) + "'";
                EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(db);
            }
            const qint64 copy = QFileInfo(vacuum).size();
            ASSERT_GT(copy, 0);
            ASSERT_LT(copy, before.size());
            const qint64 free = stick.fillTo(qint64(double(copy) * times));
            ASSERT_GE(free, 0);
            QString words;
            const long error = compactionError(database, &words);
            QStringList faults;
            QStringList left = namesIn(folder);
            left.removeAll(QStringLiteral("Firma.mdb.lock"));
            if (times > 1) {
                if (error != 0)
                    faults << QStringLiteral("not done: %1 %2").arg(error).arg(words);
                if (rowsOf(database) != 1500)
                    faults << QStringLiteral("the database holds %1 rows").arg(rowsOf(database));
                if (QFileInfo(database).size() != copy)
                    faults << QStringLiteral("the database is not the compacted copy");
            } else {
                if (error != JetEngine::kCompactionNoRoom)
                    faults << QStringLiteral("not refused for the room: %1").arg(error);
                if (readBytes(database) != before)
                    faults << QStringLiteral("the database changed");
                // The copy's size is not known before it is written: the database's is the most
                // it can need.
                if (!words.contains(UserFileWriter::roomWords(database, before.size(), free)))
                    faults << QStringLiteral("the words lack what it needs and what the disk "
                                             "has: ") +
                                  words;
            }
            if (left != QStringList{QStringLiteral("Firma.mdb")})
                faults << QStringLiteral("beside the database: ") + left.join(u' ');
            if (!faults.isEmpty())
                failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
            QDir(folder).removeRecursively();
        }
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failed.size()), rowCount);
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// A compaction on an NTFS stick (ntfs-3g, which keeps hard links and renames over a file in
// several disk writes: the old file linked aside to "<name>.ntfs-3g-0000000001", the name
// removed, the new file linked), cut after each disk write of the rename onto the database or as
// the server answers; the stick is put back. The next start's finish and the next compaction
// leave one whole database with every row, and what the cut compaction said is true: where it
// said the earlier file is unchanged, it was.
TEST(CompactionOnAStick, OnAnNtfsStickEveryCutInTheRenameLeavesOneWholeDatabase) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir place;
    CaseBlindDisk stick(place.path(), CaseBlindDisk::Kind::Ntfs);
    if (!stick.available())
        GTEST_SKIP() << stick.why().toStdString();
    QStringList failed;
    QList<int> cuts;
    // The rename takes about twenty writes; past them it is whole.
    for (int writes = 0; writes <= 26; ++writes)
        cuts << writes;
    cuts << 40;
    for (const int writes : cuts) {
        const QString row = QStringLiteral("cut after %1 writes").arg(writes);
        SCOPED_TRACE(row.toStdString());
        const QString folder = stick.folder() + QStringLiteral("/row%1").arg(writes);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString database = folder + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(writeRows(database, 100, true));
        const QByteArray before = readBytes(database);
        ASSERT_TRUE(stick.cutInTheNextRename("Firma.mdb", writes));
        QString words;
        const long error = compactionError(database, &words);
        stick.cutInARename();
        ASSERT_TRUE(stick.pull());
        ASSERT_TRUE(stick.plugIn());
        QStringList faults;
        if (error != 0 && words.contains(QLatin1String("earlier file of this name is unchanged")) &&
            readBytes(database) != before)
            faults << QStringLiteral("told the earlier database is unchanged, and it is not");
        JetEngine::FinishInterruptedReplace(database);
        if (rowsOf(database) != 100)
            faults << QStringLiteral("after the next finish: %1 rows").arg(rowsOf(database));
        if (const long next = compactionError(database, &words); next != 0)
            faults << QStringLiteral("the next compaction failed: %1 %2").arg(next).arg(words);
        if (rowsOf(database) != 100)
            faults << QStringLiteral("after the next compaction: %1 rows").arg(rowsOf(database));
        // What a cut rename leaves that no run may remove stays.
        QStringList left = withoutNtfsLeftovers(namesIn(folder), folder, database);
        for (const char* known : {"Firma.mdb", "Firma.mdb.lock"})
            left.removeAll(QLatin1String(known));
        if (!left.isEmpty())
            faults << QStringLiteral("left: ") + left.join(u' ');
        if (!faults.isEmpty())
            failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %lld rows failed\n", qlonglong(failed.size()), qlonglong(cuts.size()));
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}
