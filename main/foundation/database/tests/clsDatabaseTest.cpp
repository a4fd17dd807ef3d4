/*
 * Drives clsDatabase against real SQLite files in a temporary folder, from opening, querying and
 * transactions to compaction, sharing and the upgrading of older files. The fixture builds a fresh
 * database for a test, and most tests then call Initialize before OpenDatabase, the order the
 * class works in; Compact can also be given a path directly, with no Initialize before it. Several
 * tests reach round the class with plain sqlite3, QFile or POSIX calls to prepare a file or to
 * look at what was left on disk. Failures are judged by the number in LastError and sometimes by
 * its words. Language, logging and the current folder belong to the whole process, so tests that
 * change them set them back.
 */
#include "clsDatabase.h"

#include "AppError.h"
#include "CaseBlindDisk.h"

#include "DbResources.h"
#include "DiskNames.h"
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetWorkspace.h"
#include "MLog.h"
#include "SmallDisk.h"
#include "SystemErrorText.h"
#include "TempHome.h"
#include "WorkgroupFile.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Added to the tables createDatabaseFile makes, so Clients has to exist before this runs. Tests
// count on exactly one client with CLI_Id 1: it is the duplicate key that one insert runs into,
// and the count of 1 that a rollback has to return to. The view stands in for a stored query.
const char* kFixture = R"SQL(
INSERT INTO Clients (CLI_Id, CLI_Name, CLI_BookkeepingId) VALUES (1, 'Muster AG', 1);
CREATE VIEW InstalledClients AS SELECT CLI_Id, CLI_Name FROM Clients;
)SQL";

// GoogleTest builds a new fixture object for each test, so no test sees the database another one
// has changed. The file is only created here, not opened; each test decides whether and how it is
// held.
class ClsDatabaseTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the bodies may take the file
    // at path for granted.
    void SetUp() override {
        path = home.file(QStringLiteral("quillora.db"));
        QString error;
        ASSERT_TRUE(createDatabaseFile(path, QString::fromLatin1(kFixture), &error))
            << error.toStdString();
    }
    // Initialised and opened the way the program does it.
    void openMain(clsDatabase& db, bool exclusive = true) {
        // A failed ASSERT only leaves this helper, not the test that called it, and it needs a
        // function returning void. A test whose openMain failed therefore goes on, and its later
        // failures follow from the first one reported.
        ASSERT_TRUE(
            db.Initialize(path, QString(), QStringLiteral("admin"), QString(), exclusive, false));
        ASSERT_TRUE(db.OpenDatabase(exclusive, false, true)) << db.LastError();
    }
    // Holds the database and the files the tests lay beside it. Some tests list this folder and
    // accept only named leftovers, so a further file put here by the fixture would make them fail.
    TempHome home;
    QString path;
};

} // namespace

TEST_F(ClsDatabaseTest, OpenRecordsetTakesTablesStoredQueriesAndStatements) {
    clsDatabase db;
    openMain(db);
    // One call takes three kinds of source: a table's name, a view's name and an SQL statement.
    // The fixture's single client makes the first row the same in each case, so one check of
    // CLI_Name serves them all.
    for (const char* source : {"Clients", "InstalledClients",
                               "SELECT CLI_Id, CLI_Name FROM Clients WHERE CLI_Id = 1;"}) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs, QString::fromLatin1(source), Jet::dbOpenDynaset))
            << source;
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->Value(QStringLiteral("CLI_Name")), Variant("Muster AG"));
    }
    std::shared_ptr<JetRecordset> kept;
    ASSERT_TRUE(db.OpenRecordset(kept, QStringLiteral("Clients"), Jet::dbOpenSnapshot, Variant(4)));
    // A second pointer to the same recordset, so that the comparison below is one of identity: a
    // failed open may neither clear the caller's pointer nor put another recordset in its place.
    auto before = kept;
    EXPECT_FALSE(db.OpenRecordset(kept, QStringLiteral("NoSuchTable"), Jet::dbOpenDynaset));
    EXPECT_EQ(kept, before); // left as it was
    EXPECT_EQ(db.LastError(), 3078);
    EXPECT_FALSE(db.LastErrorDescription().isEmpty());
}

TEST_F(ClsDatabaseTest, FailedExecuteLeavesTheCallersTransactionToRollBack) {
    clsDatabase db;
    openMain(db);
    // Client 2 goes in, then a second client 1 breaks the key and gives 3022. The failed statement
    // must not end the transaction by itself, or the Rollback after it would have nothing to undo
    // and client 2 might stay.
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO Clients (CLI_Id, CLI_Name, "
                                          "CLI_BookkeepingId) VALUES (2, 'Zweite', 1)"),
                           Variant(128)));
    EXPECT_FALSE(db.Execute(QStringLiteral("INSERT INTO Clients (CLI_Id, CLI_Name, "
                                           "CLI_BookkeepingId) VALUES (1, 'Doppelt', 1)"),
                            Variant(128)));
    EXPECT_EQ(db.LastError(), 3022);
    EXPECT_TRUE(db.Rollback());
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(
        db.OpenRecordset(rs, QStringLiteral("SELECT Count(*) FROM Clients"), Jet::dbOpenSnapshot));
    // Only the fixture's client is left: the rollback took back client 2, although its own insert
    // had succeeded.
    EXPECT_EQ(rs->Value(0).toLong(), 1);
    // Sticky: later successes keep the last failure.
    EXPECT_TRUE(db.Execute(QStringLiteral("UPDATE Clients SET CLI_Name = 'X' WHERE CLI_Id = 1")));
    EXPECT_EQ(db.LastError(), 3022);
    // The transaction ended with the Rollback above, so there is nothing to commit. The new
    // failure replaces the remembered 3022 with 3034, which shows that LastError holds the latest
    // failure and not the first.
    EXPECT_FALSE(db.CommitTrans());
    EXPECT_EQ(db.LastError(), 3034);
    // Options that are no 16-bit number fail the call, not the program.
    EXPECT_FALSE(db.Execute(QStringLiteral("DELETE FROM Clients WHERE CLI_Id = 5"),
                            Variant(int64_t(70000))));
    // 70000 is beyond 32767, the largest signed 16-bit number, so the call is refused with 6. The
    // value is passed as int64_t so that it reaches Execute whole and the narrowing happens there.
    EXPECT_EQ(db.LastError(), 6);
}

// The copy is made under a writer's temporary name of the compaction's own beside the database:
// a copy a killed compaction left there (with its journal) is swept, and a file named TMP.MDB,
// even one an earlier version of the program marked as its copy, is never taken: it may be the
// only whole copy of a database.
TEST_F(ClsDatabaseTest, CompactSweepsAKilledCompactionsCopyAndKeepsTmpMdb) {
    clsDatabase db;
    ASSERT_TRUE(db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
    const QString temp = home.file(QStringLiteral("TMP.MDB"));
    QFile earlier(temp);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("left from an earlier version");
    // The mark is set through the open handle, before the file is closed. With it the file looks
    // as much like a discarded copy as it can, so that its survival below does not merely come
    // from a missing mark.
    ASSERT_TRUE(DiskNames::markWorkFile(earlier.handle(), QFile::encodeName(temp)));
    earlier.close();
    QByteArray killed;
    // DiskNames picks the name itself and hands it back in killed, so the test does not depend on
    // how such names are formed. The name is needed again for the journal and for the check that
    // both are gone.
    const int fd = DiskNames::createTemporaryBeside(DiskNames::resolve(path), 0600, &killed);
    ASSERT_GE(fd, 0);
    // 11 is the length of the text without its closing zero. The descriptor is closed right after,
    // as the end of a process would do it, so that nothing holds the file when Compact looks at
    // it.
    ASSERT_EQ(::write(fd, "half a copy", 11), 11);
    ::close(fd);
    // SQLite names a rollback journal after its database with "-journal" added, so this is the one
    // that would belong to the abandoned copy.
    QFile journal(QFile::decodeName(killed + "-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    EXPECT_TRUE(db.Compact()) << db.LastError();
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(killed)));
    EXPECT_FALSE(journal.exists());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("left from an earlier version"));
    // Opening the result shows that the compaction left a usable database under the old name, and
    // the version property that its contents came along. The instance then stays open on purpose,
    // for the refusal checked next.
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
    EXPECT_EQ(db.UserDefined(QStringLiteral("KR_QLVersion")),
              QString::fromLatin1(DbResources::kDataVersion));
    // The open, exclusively held database cannot be compacted; callers single out 3356.
    EXPECT_FALSE(db.Compact());
    EXPECT_EQ(db.LastError(), 3356);
    EXPECT_TRUE(QFileInfo::exists(path));
}

// What lies under the copy's name without the mark of a copy is no copy of ours: a link stays
// and is never followed, also one that leads nowhere, a FIFO stays and is never waited for;
// the compaction is made under a name of its own and leaves nothing.
TEST_F(ClsDatabaseTest, CompactLeavesWhatIsNoCopyOfItsUnderTheCopysName) {
    const QString temp = home.file(QStringLiteral("TMP.MDB"));
    const QString users = home.file(QStringLiteral("letter.txt"));
    // One thing that may lie under the name TMP.MDB. The function puts it there and returns
    // whether that worked; the name only labels the round in a failure message.
    struct Case {
        const char* name;
        std::function<bool()> leave;
    };
    const Case cases[] = {
        {"a link to the user's file", [&] { return QFile::link(users, temp); }},
        {"a link that leads nowhere",
         [&] { return QFile::link(home.file(QStringLiteral("elsewhere")), temp); }},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(temp).constData(), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, so that the comparison at the end of the round does not
        // depend on what an earlier case did to the file.
        QFile letter(users);
        ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
        letter.write("the user's letter");
        letter.close();
        ASSERT_TRUE(c.leave());
        clsDatabase db;
        ASSERT_TRUE(
            db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
        // lstat looks at the link itself. stat would follow it, describing the letter in the first
        // case and failing outright for the link that leads nowhere.
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(temp).constData(), &before), 0);
        EXPECT_TRUE(db.Compact()) << db.LastError();
        struct stat after {};
        // The same inode and mode mean the same object is still there. Checking only that the name
        // exists would also accept a link or FIFO that had been removed and replaced by a new
        // file.
        EXPECT_TRUE(::lstat(QFile::encodeName(temp).constData(), &after) == 0 &&
                    after.st_ino == before.st_ino && after.st_mode == before.st_mode);
        // Creating a file through the dangling link would bring its target into being, so the
        // target's absence shows that the link was not written through.
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("elsewhere"))));
        QStringList left =
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Names that may remain, among them the lock file beside the database. Removing a name
        // that is not in the list does nothing, so one set serves all the cases.
        for (const char* kept : {"quillora.db", "quillora.db.lock", "TMP.MDB", "letter.txt"})
            left.removeAll(QLatin1String(kept));
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
        ::unlink(QFile::encodeName(temp).constData());
        // In the first case the link leads to this file, so a copy written through the link would
        // have replaced the letter. TMP.MDB was unlinked just before, which frees the name for the
        // next case.
        ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
        EXPECT_EQ(letter.readAll(), QByteArray("the user's letter"));
        // The database must still be a plain file of its own. Had the thing under TMP.MDB been
        // moved into its place, path would now be a link or a FIFO.
        EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    }
}

TEST_F(ClsDatabaseTest, CompactOfABareFileNameStaysInTheCurrentFolder) {
    // The current folder belongs to the whole process. It is set back straight after the one call
    // that needs it, before any check, so that later tests do not run in a folder that may be
    // gone.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    clsDatabase db;
    // No Initialize comes first: the name is handed to Compact itself. It has no folder part, so
    // the place for the copy has to be worked out from the current folder.
    const bool ok = db.Compact(Variant(QStringLiteral("quillora.db")));
    QDir::setCurrent(previous);
    EXPECT_TRUE(ok) << db.LastError();
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("quillora.db.tmp.*")}, QDir::Files),
              QStringList());
    EXPECT_TRUE(QFileInfo::exists(path));
}

// A copy that does not fit on the disk is told naming the database and the cause; the
// database stays as it was and nothing of the failed compaction is left (neither its copy
// nor the copy's journal), wherever the disk ran full.
TEST_F(ClsDatabaseTest, ACompactionOnAFullDiskNamesTheDatabaseAndKeepsIt) {
    // Bytes left free once the disk is filled: the copy's first page, its journal's header
    // or a part of its pages may still fit; with most of it the engine has already written
    // pages that did not fit its cache.
    const qint64 freeBytes[] = {0, 4096, 8192, 64 * 1024, 2560 * 1024};
    // Rows that fail are collected and reported together by the single EXPECT at the end. One run
    // thus shows at which amounts of free space the behaviour breaks, not just the first of them.
    QStringList failedRows;
    int n = 0;
    for (const qint64 free : freeBytes) {
        SCOPED_TRACE(free);
        // Each round gets a disk of 8 MiB in a folder of its own, disk1 to disk5, so that
        // leftovers or a full disk from one round cannot touch the next.
        SmallDisk disk(home.file(QStringLiteral("disk%1").arg(++n)), 8 * 1024 * 1024);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        const QString database = disk.folder() + QStringLiteral("/quillora.db");
        QString error;
        // Each of the 40000 texts has 8 + 8 + 1 + 60 = 77 characters, about 3 MB in all. That fits
        // on the disk once, yet a full copy needs more than the largest free space tried, 2560 KiB
        // or 2621440 bytes, so the compaction has to fail in every round.
        ASSERT_TRUE(createDatabaseFile(
            database,
            QString::fromLatin1(kFixture) +
                QStringLiteral("CREATE TABLE Filler (F_Id INTEGER PRIMARY KEY, F_Text TEXT);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 40000) INSERT INTO Filler SELECT i, "
                               "printf('Zahlung %08d %060d', i, i) FROM n;"),
            &error))
            << error.toStdString();
        QFile original(database);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        // The whole file is kept in memory for a byte-for-byte comparison, which also catches
        // changes that would still leave a readable database.
        const QByteArray before = original.readAll();
        original.close();
        // The disk is filled to the end first and the filler then cut by the wanted amount: for
        // the row of 65536 bytes it shrinks by just that many. The max keeps the new size from
        // going below zero if the filler is smaller than the space asked for.
        ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
        QFile filler(disk.folder() + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - free)));
        clsDatabase db;
        QStringList faults;
        if (db.Compact(Variant(database)))
            faults << QStringLiteral("compacted");
        // The description must hold both the database's full path and the system's own text for
        // ENOSPC, so that the user learns which file and why.
        const QString words = db.LastErrorDescription();
        if (!words.contains(database) || !words.contains(systemErrorText(ENOSPC)))
            faults << QStringLiteral("told ") + words;
        // Opening belongs to the condition: a database that is missing or cannot be read counts as
        // changed too.
        if (!original.open(QIODevice::ReadOnly) || original.readAll() != before)
            faults << QStringLiteral("the database changed");
        original.close();
        QStringList left =
            QDir(disk.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const char* kept : {"quillora.db", "quillora.db.lock", "filler"})
            left.removeAll(QLatin1String(kept));
        if (!left.isEmpty())
            faults << QStringLiteral("left: ") + left.join(u' ');
        if (!faults.isEmpty())
            failedRows << QStringLiteral("%1 bytes free: ").arg(free) +
                              faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), n);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// A closed database of the user's that lies beside one being compacted under a name an earlier
// version gave its copy ("TMP.MDB", or "TMP2.MDB" beside a database of that name; in any
// spelling on a stick) is kept, with its journal; the compaction is made all the same and
// leaves nothing behind.
TEST_F(ClsDatabaseTest, ACompactionKeepsANeighbourDatabaseNamedLikeItsCopy) {
    // One layout of a database and its neighbour. An empty stick means an ordinary local folder;
    // otherwise it names the kind of file system to use, which ignores case in names.
    struct Row {
        const char* name;
        std::optional<CaseBlindDisk::Kind> stick;
        const char* database;
        const char* neighbour;
        bool journal; // the neighbour's journal lies beside it
    };
    // The neighbour's name follows from the database's: TMP.MDB beside other names, TMP2.MDB where
    // the database is itself called TMP.MDB. The rows on sticks use other spellings, such as
    // tmp.mdb, because there they mean the same file.
    const Row rows[] = {
        {"local disk", std::nullopt, "quillora.db", "TMP.MDB", false},
        {"local disk, with its journal", std::nullopt, "quillora.db", "TMP.MDB", true},
        {"local disk, database TMP.MDB", std::nullopt, "TMP.MDB", "TMP2.MDB", false},
        {"exFAT stick", CaseBlindDisk::Kind::Exfat, "Firma.mdb", "tmp.mdb", true},
        {"exFAT stick, database tmp.mdb", CaseBlindDisk::Kind::Exfat, "tmp.mdb", "Tmp2.mdb", false},
        {"FAT stick", CaseBlindDisk::Kind::Vfat, "Firma.mdb", "tmp.mdb", false},
    };
    // A file that cannot be opened yields a marker and not empty bytes, so that a vanished file
    // never compares equal to one that was merely empty.
    const auto bytesOf = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    QStringList failedRows;
    int n = 0;
    for (const Row& row : rows) {
        const QString place = home.file(QStringLiteral("place%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(place));
        // Declared inside the loop so that the disk lives until the end of the row and is given up
        // before the next. The folder used below lies on it.
        std::optional<CaseBlindDisk> disk;
        QString folder = place;
        if (row.stick) {
            disk.emplace(place, *row.stick);
            // Only this row is passed over. GTEST_SKIP would leave the whole test, and the rows on
            // the local disk can run without a stick.
            if (!disk->available()) {
                std::printf("%s: passed over: %s\n", row.name, qPrintable(disk->why()));
                continue;
            }
            folder = disk->folder();
        }
        const QString database = folder + u'/' + QLatin1String(row.database);
        const QString neighbour = folder + u'/' + QLatin1String(row.neighbour);
        ASSERT_TRUE(QFile::copy(path, database));
        sqlite3* other = nullptr;
        // The neighbour is a genuine SQLite database, not just bytes under its name, so it cannot
        // be told from a copy by its format. It is closed again before the compaction, so no lock
        // protects it either.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(neighbour).constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other,
                               "CREATE TABLE Letters (L_Text TEXT);"
                               "INSERT INTO Letters VALUES ('the neighbour''s letter');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
        const QString journal = neighbour + QStringLiteral("-journal");
        // Written after the connection is closed, since SQLite manages a file of this name itself
        // while it has the database open. The QFile closes at the end of the block, so the text is
        // on disk before Compact runs.
        if (row.journal) {
            QFile file(journal);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the neighbour's journal");
        }
        const QByteArray neighbourBefore = bytesOf(neighbour);
        clsDatabase db;
        QStringList faults;
        if (!db.Compact(Variant(database)))
            faults << QStringLiteral("not compacted: ") + db.LastErrorDescription();
        if (bytesOf(neighbour) != neighbourBefore)
            faults << QStringLiteral("the neighbour is gone or changed");
        if (row.journal && bytesOf(journal) != QByteArray("the neighbour's journal"))
            faults << QStringLiteral("the neighbour's journal is gone or changed");
        // A second instance opens the result from scratch, and the chain stops at the first step
        // that fails, so the description printed belongs to that step. A version that reads as
        // empty counts as a failure too.
        clsDatabase check;
        if (!check.Initialize(database, QString(), QStringLiteral("admin"), QString(), true,
                              false) ||
            !check.OpenDatabase(true, false, true) ||
            check.UserDefined(QStringLiteral("KR_QLVersion")).isEmpty())
            faults << QStringLiteral("the database cannot be read: ") +
                          check.LastErrorDescription();
        // Closed before the folder is listed, so that the list shows what remains and not what an
        // open database keeps beside it.
        check.CloseDataBase();
        QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // The names are compared with regard to case, so the database and its neighbour must also
        // have kept their spelling. A database that came back as FIRMA.MDB instead of Firma.mdb
        // would be reported as left over.
        for (const QString& kept :
             {QString::fromLatin1(row.database), QString::fromLatin1(row.database) + ".lock",
              QString::fromLatin1(row.neighbour), QString::fromLatin1(row.neighbour) + "-journal"})
            left.removeAll(kept);
        if (!left.isEmpty())
            faults << QStringLiteral("left: ") + left.join(u' ');
        if (!faults.isEmpty())
            failedRows << QLatin1String(row.name) + QStringLiteral(": ") + faults.join(u';');
    }
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

TEST_F(ClsDatabaseTest, UserDefinedProperties) {
    clsDatabase db;
    EXPECT_EQ(db.UserDefined(QStringLiteral("KR_QLVersion")), QString()); // no database yet
    openMain(db);
    // The value is written out here and not taken from DbResources, so it has to be changed along
    // with the version that new files are given.
    EXPECT_EQ(db.UserDefined(QStringLiteral("KR_QLVersion")), QStringLiteral("090000"));
    // Fails on purpose, to leave an error behind. Asking for a property that does not exist must
    // then give an empty string and leave that error untouched, so a caller can look for optional
    // properties without losing the cause of an earlier failure.
    EXPECT_FALSE(db.Execute(QStringLiteral("DELETE FROM NoSuchTable"), Variant(128)));
    const long error = db.LastError();
    EXPECT_EQ(db.UserDefined(QStringLiteral("KR_QLNothing")), QString());
    EXPECT_EQ(db.LastError(), error);
    db.SetUserDefined(QStringLiteral("KR_QLVersion"), QStringLiteral("090001"));
    db.SetUserDefined(QStringLiteral("KR_QLNothing"), QStringLiteral("x")); // not created
    EXPECT_EQ(db.UserDefined(QStringLiteral("KR_QLVersion")), QStringLiteral("090001"));
    EXPECT_EQ(db.UserDefined(QStringLiteral("KR_QLNothing")), QString());
    EXPECT_TRUE(db.UsersDefined().Names().contains(QStringLiteral("KR_QLVersion")));
}

TEST_F(ClsDatabaseTest, ReleasingAClonedInstanceLeavesTheProgramsDatabaseOpen) {
    clsDatabase main;
    openMain(main);
    {
        clsDatabase plugin;
        // The clone takes over the running session and does not open the file itself, which main
        // holds exclusively. That sharing is what lets main roll back below what the plug-in
        // began.
        plugin.Clone(main.Session(), 0);
        EXPECT_EQ(plugin.DatabaseName(), path);
        // One transaction scope: the plug-in's BeginTrans is the program's.
        ASSERT_TRUE(plugin.BeginTrans());
        EXPECT_TRUE(plugin.Execute(QStringLiteral("UPDATE Clients SET CLI_Name = 'Plug' WHERE "
                                                  "CLI_Id = 1"),
                                   Variant(128)));
        EXPECT_TRUE(main.Rollback());
    }
    // The plug-in's instance is gone by now, so this open shows that its release did not close the
    // shared session. The old name shows that main's Rollback undid the plug-in's update.
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(main.OpenRecordset(rs, QStringLiteral("Clients"), Jet::dbOpenSnapshot));
    EXPECT_EQ(rs->Value(QStringLiteral("CLI_Name")), Variant("Muster AG"));
    clsDatabase bad;
    // Clone reports failure by throwing, unlike the calls that return false and set LastError. A
    // database number the session does not have gives a JetError, a null session an AppError.
    EXPECT_THROW(bad.Clone(main.Session(), 3), JetError);
    EXPECT_THROW(bad.Clone(nullptr, 0), AppError);
}

TEST_F(ClsDatabaseTest, ReleasingTheProgramsInstanceClosesEverything) {
    // These pointers outlive the instance, so the objects still exist to be asked. They show that
    // releasing the instance closes the session and the database, even while someone else still
    // refers to them.
    std::shared_ptr<JetWorkspace> ws;
    std::shared_ptr<JetDatabase> jet;
    {
        clsDatabase db;
        openMain(db);
        ws = db.Session();
        jet = db.Database();
    }
    EXPECT_FALSE(jet->IsOpen());
    EXPECT_FALSE(ws->IsOpen());
    { clsDatabase never; }
    {
        // Initialised but never opened: releasing such an instance must work as well, with no
        // database there to close, and must leave no hold on the file.
        clsDatabase initialisedOnly;
        EXPECT_TRUE(
            initialisedOnly.Initialize(path, QString(), QString(), QString(), false, false));
    }
    // Nothing holds the file any more.
    clsDatabase again;
    // An exclusive open is the strictest proof available here: it would be refused if one of the
    // instances above had left its lock behind.
    openMain(again);
}

TEST_F(ClsDatabaseTest, CloseDataBaseLogsAndClosesEveryRecordsetLastFirst) {
    MLog::SetLogging(true);
    clsDatabase db;
    openMain(db);
    std::shared_ptr<JetRecordset> a, b, c;
    ASSERT_TRUE(db.OpenRecordset(a, QStringLiteral("Clients"), Jet::dbOpenDynaset));
    ASSERT_TRUE(db.OpenRecordset(b, QStringLiteral("SELECT * FROM Bookkeepings"), 4));
    ASSERT_TRUE(db.OpenRecordset(c, QStringLiteral("UserDebitors"), Jet::dbOpenDynaset));
    // The log so far is thrown away, so that the lines read below come from CloseDataBase alone.
    // Logging has to stay on until that call has returned.
    QFile::remove(MLog::logFilePath());
    EXPECT_TRUE(db.CloseDataBase());
    MLog::SetLogging(false);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(c->IsOpen());
    EXPECT_FALSE(db.Database());
    QFile log(MLog::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList lines;
    // Keeps what follows the marker, which is 16 characters long with its closing blank; for a
    // recordset on a table that is the table's name. Other log lines are passed over, so further
    // messages do not disturb the comparison.
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.contains("Recordset open: "))
            lines << QString::fromLatin1(line.mid(line.indexOf("Recordset open: ") + 16)).trimmed();
    // Opened as Clients, Bookkeepings, UserDebitors and expected in reverse. The list also shows
    // that a recordset is logged under the source it was opened with, be it a table's name or a
    // whole statement.
    EXPECT_EQ(lines, QStringList({QStringLiteral("UserDebitors"),
                                  QStringLiteral("SELECT * FROM Bookkeepings"),
                                  QStringLiteral("Clients")}));
    EXPECT_FALSE(db.CloseDataBase()); // nothing open
}

TEST_F(ClsDatabaseTest, InitializeChecksTheWorkgroupFile) {
    const QString workgroup = home.file(QStringLiteral("system.mdw"));
    QString error;
    ASSERT_TRUE(WorkgroupFile::create(workgroup, &error));
    ASSERT_TRUE(WorkgroupFile::addAccount(workgroup, QStringLiteral("quillora"),
                                          QStringLiteral("s3cret"), &error));
    // An error of 0 means that Initialize must succeed. A wrong password and an unknown user give
    // the same 3029, while a missing workgroup file gives 3044. With no workgroup file named, no
    // account is checked and any user is taken.
    struct Case {
        const char* user;
        const char* password;
        QString systemDb;
        long error;
    } cases[] = {
        {"quillora", "s3cret", workgroup, 0},
        {"quillora", "wrong", workgroup, 3029},
        {"nobody", "s3cret", workgroup, 3029},
        {"quillora", "s3cret", home.file(QStringLiteral("missing.mdw")), 3044},
        {"anyone", "", QString(), 0},
    };
    for (const Case& c : cases) {
        clsDatabase db;
        const bool ok = db.Initialize(path, c.systemDb, QString::fromLatin1(c.user),
                                      QString::fromLatin1(c.password), true, false);
        EXPECT_EQ(ok, c.error == 0) << c.user << "/" << c.password;
        if (!ok) {
            EXPECT_EQ(db.LastError(), c.error);
        }
        // The names are kept even when Initialize fails.
        EXPECT_EQ(db.DatabaseName(), path);
        EXPECT_EQ(db.SystemDataBaseName(), c.systemDb);
    }
}

TEST_F(ClsDatabaseTest, UserDebitorsBelongToOneConnection) {
    clsDatabase first, second;
    // Both open the file shared, since an exclusive first holder would keep the second out. Only
    // so can two connections be compared on the same file.
    openMain(first, false);
    openMain(second, false);
    ASSERT_TRUE(first.Execute(QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, "
                                             "USD_ClientId, USD_AccountNr) VALUES (1, 1, 'A')"),
                              Variant(128)));
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(second.OpenRecordset(rs, QStringLiteral("SELECT Count(*) FROM UserDebitors"), 4));
    EXPECT_EQ(rs->Value(0).toLong(), 0);
    // The same query gives 0 through the second instance and 1 through the first, so the row
    // belongs to the connection that wrote it. Reusing rs also swaps the second connection's
    // recordset for one of the first's.
    ASSERT_TRUE(first.OpenRecordset(rs, QStringLiteral("SELECT Count(*) FROM UserDebitors"), 4));
    EXPECT_EQ(rs->Value(0).toLong(), 1);
    // A plug-in writes balances through a dynaset on the table.
    ASSERT_TRUE(first.OpenRecordset(rs, QStringLiteral("UserDebitors"), Jet::dbOpenDynaset));
    // Edit comes before SetValue and Update after it, on the row the recordset stands on when
    // opened. The value is then read through a new recordset, so it must have reached the table
    // and not only the dynaset's own row.
    rs->Edit();
    rs->SetValue(QStringLiteral("USD_Saldo"), Variant("1234.50"));
    rs->Update();
    ASSERT_TRUE(first.OpenRecordset(rs, QStringLiteral("SELECT USD_Saldo FROM UserDebitors"), 4));
    EXPECT_EQ(rs->Value(0), Variant("1234.50"));
    // The exclusive open is refused while both hold the file.
    clsDatabase third;
    // Initialize succeeds even though the file is in use; the refusal comes only from
    // OpenDatabase, which is where the hold on the file is taken.
    ASSERT_TRUE(third.Initialize(path, QString(), QString(), QString(), true, false));
    EXPECT_FALSE(third.OpenDatabase(true, false, true));
    EXPECT_EQ(third.LastError(), 3356);
}

TEST_F(ClsDatabaseTest, ADatabaseOfTheFirstRevisionGetsWhatTheSecondAddsOnOpening) {
    // The file as the first revision made it: no file digest of orders, no indexes on the
    // creditors' bank accounts and the banks' postal accounts.
    {
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &c), SQLITE_OK);
        // SQLite keeps added functions per connection, so this one, opened without the class, has
        // to be given them before the script runs.
        registerDatabaseFunctions(c);
        QString error;
        // The index on ORD_FileDigest has to go before the column, since SQLite refuses to drop a
        // column that is indexed. Setting user_version to 1 marks the file as one of the first
        // revision; without it, opening would have no sign that something is to be added.
        ASSERT_TRUE(runSqlScript(c,
                                 QStringLiteral("DROP INDEX ORD_FileDigest; DROP INDEX "
                                                "CRE_BankAccountNr; DROP INDEX BNK_PostAccountNr; "
                                                "ALTER TABLE Orders DROP COLUMN ORD_FileDigest; "
                                                "INSERT INTO Orders (ORD_Id, ORD_ClientId) VALUES "
                                                "(7, 1); PRAGMA user_version = 1;"),
                                 &error))
            << error.toStdString();
        sqlite3_close(c);
    }
    // The first round upgrades the file, the second opens the upgraded one. Adding the column or
    // an index a second time would be an error in SQLite, so the step must not be repeated.
    for (int round = 0; round < 2; ++round) {
        clsDatabase db;
        openMain(db);
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(db.OpenRecordset(
            rs, QStringLiteral("SELECT ORD_Id, ORD_FileDigest FROM Orders"), Jet::dbOpenSnapshot))
            << db.LastErrorDescription().toStdString();
        EXPECT_EQ(rs->Value(0).toLong(), 7) << "rows are kept";
        // The order was there before the column, so its digest is null: the upgrade adds the
        // column and makes up no value for old rows.
        EXPECT_TRUE(rs->Value(1).isNull());
        rs->Close();
        ASSERT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE "
                                                    "type='index' AND name IN ('ORD_FileDigest', "
                                                    "'CRE_BankAccountNr', 'BNK_PostAccountNr')"),
                                     Jet::dbOpenSnapshot));
        EXPECT_EQ(rs->Value(0).toLong(), 3);
        rs->Close();
        // Compared with the current revision and not with 2, so the test also holds when later
        // revisions are added: an old file has to come all the way up in one opening.
        EXPECT_EQ(db.Database()->Version(), QString::number(DbResources::kSchemaRevision));
    }
}

TEST_F(ClsDatabaseTest, IBANsStoredWithBlanksOrSmallLettersGetTheirPlainFormOnceOnOpening) {
    // One stored value and what the opening must make of it. Where both are the same, the value is
    // no valid IBAN and has to stay exactly as typed. CH94 differs from the valid CH93 only in its
    // check digits, so it fails the test and keeps its blanks.
    struct Row {
        const char* table;
        const char* column;
        const char* stored;
        const char* after;
    } rows[] = {
        {"Creditors", "CRE_BankAccountNr", "CH93 0076 2011 6238 5295 7", "CH9300762011623852957"},
        {"Creditors", "CRE_BankAccountNr", "ch9300762011623852957", "CH9300762011623852957"},
        {"Creditors", "CRE_BankAccountNr", "gb29 nwbk 6016 1331 9268 19", "GB29NWBK60161331926819"},
        // not IBANs: a bank's own number, one failing modulo 97, no account at all
        {"Creditors", "CRE_BankAccountNr", "1100 1234.567 ab", "1100 1234.567 ab"},
        {"Creditors", "CRE_BankAccountNr", "CH94 0076 2011 6238 5295 7",
         "CH94 0076 2011 6238 5295 7"},
        {"Creditors", "CRE_BankAccountNr", "", ""},
        {"Debitors", "DEB_AccountNr", "CH44 3199 9123 0008 8901 2", "CH4431999123000889012"},
        {"Debitors", "DEB_AccountNr", "80-12345-6", "80-12345-6"},
        {"UserDebitors", "USD_AccountNr", "ch44 3199 9123 0008 8901 2", "CH4431999123000889012"},
        {"Archive", "USD_AccountNr", "CH44 3199 9123 0008 8901 2", "CH4431999123000889012"},
        {"Archive", "CRE_BankAccountNr", "de89 3704 0044 0532 0130 00", "DE89370400440532013000"},
        {"SubOrders", "SOD_TaxAccountNr", "ch44 3199 9123 0008 8901 2", "CH4431999123000889012"},
    };
    // Row ids in the order of rows: ids[i] finds again what rows[i] stored, which the text itself
    // could not do, because it changes.
    std::vector<sqlite3_int64> ids;
    {
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &c), SQLITE_OK);
        registerDatabaseFunctions(c);
        for (const Row& r : rows) {
            sqlite3_stmt* st = nullptr;
            // The users' copy of the accounts needs the account it copies.
            const bool copy = QByteArray(r.table) == "UserDebitors";
            // For Creditors this gives INSERT INTO Creditors (CRE_BankAccountNr) VALUES (?1), for
            // UserDebitors it adds USD_DebitorId and the value 1. Names cannot be bound as
            // parameters in SQL, so they are put into the text; the value itself is bound.
            const QByteArray sql =
                QStringLiteral("INSERT INTO %1 (%2%3) VALUES (?1%4)")
                    .arg(r.table, r.column, copy ? QStringLiteral(", USD_DebitorId") : QString(),
                         copy ? QStringLiteral(", 1") : QString())
                    .toUtf8();
            ASSERT_EQ(sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr), SQLITE_OK)
                << sqlite3_errmsg(c);
            sqlite3_bind_text(st, 1, r.stored, -1, SQLITE_STATIC);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(c);
            sqlite3_finalize(st);
            ids.push_back(sqlite3_last_insert_rowid(c));
        }
        QString error;
        // Set last, once the rows are in. It makes the next opening take the file for one of the
        // second revision, whose IBANs are still to be brought into their plain form.
        ASSERT_TRUE(runSqlScript(c, QStringLiteral("PRAGMA user_version = 2;"), &error))
            << error.toStdString();
        sqlite3_close(c);
    }
    // Opened twice: the second opening finds nothing to do and changes nothing.
    for (int round = 0; round < 2; ++round) {
        {
            // The block ends the instance before the file is read directly, so the exclusive hold
            // is released and the rows are seen as they were written to disk.
            clsDatabase db;
            openMain(db);
            EXPECT_EQ(db.Database()->Version(), QString::number(DbResources::kSchemaRevision));
        }
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &c), SQLITE_OK);
        for (size_t i = 0; i < std::size(rows); ++i) {
            const Row& r = rows[i];
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = QStringLiteral("SELECT %2 FROM %1 WHERE rowid = ?1")
                                       .arg(r.table, r.column)
                                       .toUtf8();
            ASSERT_EQ(sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr), SQLITE_OK);
            sqlite3_bind_int64(st, 1, ids[i]);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            // SQLite returns a null pointer for NULL, which is compared here as an empty text. The
            // pointer is valid only until the statement is stepped again or finalized, so the
            // comparison comes before sqlite3_finalize.
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            EXPECT_STREQ(value ? value : "", r.after) << r.table << " " << r.stored;
            sqlite3_finalize(st);
        }
        sqlite3_close(c);
    }
}

// Every blank the IBAN check takes between groups (found by asking it, every character of the
// basic plane) is taken out on opening, in every column that holds IBANs: a later import of the
// same IBAN finds the row instead of adding a second one.
TEST_F(ClsDatabaseTest, IBANsGroupedWithAnyBlankTheCheckTakesGetTheirPlainFormOnOpening) {
    QString blanks;
    for (char32_t u = 1; u <= 0xFFFF; ++u)
        if (modCheck::IsGroupBlank(QChar(u)))
            blanks += QChar(u);
    ASSERT_GE(blanks.size(), 4) << "the blank and the no-break spaces";
    // Each column is tried with each blank, and each pair gives two rows, one valid IBAN and one
    // failing. With four blanks that makes 6 * 4 * 2 = 48 rows.
    const std::pair<const char*, const char*> columns[] = {
        {"Creditors", "CRE_BankAccountNr"}, {"Debitors", "DEB_AccountNr"},
        {"UserDebitors", "USD_AccountNr"},  {"Archive", "USD_AccountNr"},
        {"Archive", "CRE_BankAccountNr"},   {"SubOrders", "SOD_TaxAccountNr"},
    };
    struct Row {
        QString table, column, stored, after;
        sqlite3_int64 id = 0;
    };
    std::vector<Row> rows;
    for (const auto& [table, column] : columns)
        for (const QChar blank : blanks) {
            QString grouped = QStringLiteral("CH93 0076 2011 6238 5295 7");
            grouped.replace(u' ', blank);
            rows.push_back({QString::fromLatin1(table), QString::fromLatin1(column), grouped,
                            QStringLiteral("CH9300762011623852957")});
            // Failing modulo 97: no IBAN, kept as it was typed.
            QString wrong = QStringLiteral("CH94 0076 2011 6238 5295 7");
            wrong.replace(u' ', blank);
            rows.push_back({QString::fromLatin1(table), QString::fromLatin1(column), wrong, wrong});
        }
    {
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &c), SQLITE_OK);
        registerDatabaseFunctions(c);
        int copies = 0;
        // Taken by reference and not const, because each row is given its id here and is looked up
        // by it after the opening.
        for (Row& r : rows) {
            // The users' copy of the accounts needs an account of its own to copy.
            const bool copy = r.table == QLatin1String("UserDebitors");
            const QByteArray sql =
                QStringLiteral("INSERT INTO %1 (%2%3) VALUES (?1%4)")
                    .arg(r.table, r.column, copy ? QStringLiteral(", USD_DebitorId") : QString(),
                         copy ? QStringLiteral(", ?2") : QString())
                    .toUtf8();
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr), SQLITE_OK)
                << sqlite3_errmsg(c);
            const QByteArray text = r.stored.toUtf8();
            // The length is in bytes of UTF-8, not in characters: a no-break space takes two
            // bytes. SQLITE_TRANSIENT makes SQLite take its own copy, so the statement does not
            // depend on how long text lives.
            sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            // The second parameter exists only in the statement for UserDebitors. Numbers run
            // 1001, 1002 and so on, a different one for each row.
            if (copy)
                sqlite3_bind_int(st, 2, 1000 + ++copies);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(c);
            sqlite3_finalize(st);
            r.id = sqlite3_last_insert_rowid(c);
        }
        QString error;
        ASSERT_TRUE(runSqlScript(c, QStringLiteral("PRAGMA user_version = 2;"), &error))
            << error.toStdString();
        sqlite3_close(c);
    }
    {
        // The opening alone does the conversion. The block then closes the database, so that the
        // connection below reads the finished file.
        clsDatabase db;
        openMain(db);
    }
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &c), SQLITE_OK);
    for (const Row& r : rows) {
        const QByteArray sql =
            QStringLiteral("SELECT %2 FROM %1 WHERE rowid = ?1").arg(r.table, r.column).toUtf8();
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_int64(st, 1, r.id);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The character at index 4 is the first blank after "CH93" or "CH94", so a failure names
        // the blank that was not handled by its hexadecimal code.
        EXPECT_EQ(QString::fromUtf8(value ? value : ""), r.after)
            << r.table.toStdString() << "." << r.column.toStdString() << " U+"
            << QString::number(r.stored.at(4).unicode(), 16).toStdString();
        sqlite3_finalize(st);
    }
    sqlite3_close(c);
}

// A database file the engine does not recognise (what an export written over it leaves) is
// told in the user's language, naming the file, at the start and wherever the program opens it.
TEST_F(ClsDatabaseTest, AFileThatIsNoDatabaseIsToldInTheUsersLanguage) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 14 bytes repeated 400 times give 5600 bytes of plain text. The file is thus neither empty
    // nor very short, and it begins with text where SQLite expects its own header.
    file.write(QByteArray("Konto;Betrag\r\n").repeated(400));
    file.close();
    for (const int language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        SCOPED_TRACE(language);
        modResourceString::SetLanguage(language);
        clsDatabase db;
        // Initialize does not notice the contents, so it has to succeed. The file is recognised as
        // no database only when it is opened, with 3343.
        ASSERT_TRUE(
            db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
        EXPECT_FALSE(db.OpenDatabase(true, false, true));
        EXPECT_EQ(db.LastError(), 3343);
        // The expected words come from the same resource in the language just set, with the path
        // in place of %1, so the check follows changes to the texts.
        EXPECT_EQ(db.LastErrorDescription(),
                  modResourceString::GetResText(22062).replace(QStringLiteral("%1"), path));
    }
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
}

// On a stick that compares names without regard to case (exFAT, FAT), every spelling of the
// database's name and of its folder's is the one file: a database held alone under one spelling
// is refused under any other, shared holders of two spellings share it, and the lock lies beside
// the name the folder holds, whichever spelling came.
TEST_F(ClsDatabaseTest, OnADiskBlindToCaseEverySpellingOfTheDatabaseMeetsOneLock) {
    // The body runs once per kind of stick, and the reasons for those that cannot be had come back
    // as a list. An ASSERT inside leaves only the body for the stick at hand, and the other kind
    // is still tried.
    const QStringList skipped = onEachStick([&](CaseBlindDisk& disk) {
        ASSERT_TRUE(QDir(disk.folder()).mkdir(QStringLiteral("Daten")));
        const QString held = disk.folder() + QStringLiteral("/Daten/Kasse.db");
        ASSERT_TRUE(QFile::copy(path, held));
        const auto spelled = [&](const char* name) {
            return disk.folder() + QLatin1Char('/') + QLatin1String(name);
        };
        // Puts both steps of opening into one answer. The caller's instance is used, so that on
        // failure its LastError can be asked afterwards, and on success it goes on holding the
        // file.
        const auto opens = [&](clsDatabase& db, const QString& name, bool exclusive) {
            return db.Initialize(name, QString(), QStringLiteral("admin"), QString(), exclusive,
                                 false) &&
                   db.OpenDatabase(exclusive, false, true);
        };
        {
            // Holds the file alone for the whole loop, so that each spelling is tried against a
            // living lock. The folder's spelling varies as well as the file's, which a comparison
            // of file names alone would miss.
            clsDatabase owner;
            ASSERT_TRUE(opens(owner, held, true)) << owner.LastErrorDescription().toStdString();
            for (const char* other : {"Daten/KASSE.DB", "Daten/kasse.db", "Daten/Kasse.DB",
                                      "DATEN/Kasse.db", "daten/KASSE.DB"}) {
                SCOPED_TRACE(other);
                // Both ways of opening must be refused: an exclusive holder tolerates no shared
                // one either.
                for (const bool exclusive : {true, false}) {
                    clsDatabase intruder;
                    EXPECT_FALSE(opens(intruder, spelled(other), exclusive))
                        << "opened " << (exclusive ? "alone" : "shared");
                    EXPECT_EQ(intruder.LastError(), 3356);
                }
                clsDatabase compaction;
                ASSERT_TRUE(compaction.Initialize(spelled(other), QString(),
                                                  QStringLiteral("admin"), QString(), true, false));
                EXPECT_FALSE(compaction.Compact());
                EXPECT_EQ(compaction.LastError(), 3356);
            }
            // The refused attempts must not have disturbed the owner, who can still write. The new
            // name is read below through another spelling, which shows that it reaches the same
            // file.
            ASSERT_TRUE(owner.Execute(QStringLiteral("UPDATE Clients SET CLI_Name = 'Kasse'"),
                                      Variant(128)));
        }
        {
            // Two shared holders under two spellings; then none of them may be had alone.
            clsDatabase first;
            clsDatabase second;
            ASSERT_TRUE(opens(first, spelled("Daten/KASSE.DB"), false));
            ASSERT_TRUE(opens(second, spelled("DATEN/kasse.db"), false));
            std::shared_ptr<JetRecordset> rs;
            ASSERT_TRUE(
                second.OpenRecordset(rs, QStringLiteral("SELECT CLI_Name FROM Clients"), 4));
            EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("Kasse"));
            rs->Close();
            clsDatabase alone;
            EXPECT_FALSE(opens(alone, held, true));
            EXPECT_EQ(alone.LastError(), 3356);
        }
        // With the holders gone, an exclusive open succeeds under yet another spelling, so no lock
        // outlived them. It is closed before the listing, in which the lock file itself still
        // remains.
        clsDatabase later;
        EXPECT_TRUE(opens(later, spelled("daten/KASSE.DB"), true));
        later.CloseDataBase();
        // One lock file, named as the folder names the database.
        EXPECT_EQ(
            QDir(disk.folder() + QStringLiteral("/Daten")).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("Kasse.db"), QStringLiteral("Kasse.db.lock")}));
    });
    // Two reasons mean that neither kind of stick could be had and nothing was tested. If one of
    // them ran, the test counts as run.
    if (skipped.size() == 2)
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

// Whatever program reaches the database through this class (the conversion, the bank
// connectors' host, not only the main program), the engine's refusals read in the user's
// language: a German run shows no English words, and no empty user where the holder is not
// known.
TEST_F(ClsDatabaseTest, TheEnginesRefusalsReadInGermanInAGermanRun) {
    const int16_t language = modResourceString::GetLanguage();
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    struct Told {
        long number = 0;
        QString words;
    };
    // Gives back the number and the words of a failed open. Should the open succeed, the number is
    // 0, which judge reports as a fault because no expected number is 0.
    const auto failedOpen = [](const QString& database) {
        clsDatabase db;
        if (!db.Initialize(database, QString(), QStringLiteral("admin"), QString(), true, false) ||
            !db.OpenDatabase(true, false, true))
            return Told{db.LastError(), db.LastErrorDescription()};
        return Told{0, QStringLiteral("opened")};
    };
    QStringList failedRows;
    // Checks one refusal for its number and for pieces of English text that would show an
    // untranslated message. Two single quotes side by side catch a sentence that puts an empty
    // user name between them.
    const auto judge = [&](const char* row, const Told& told, long number) {
        QStringList faults;
        if (told.number != number)
            faults << QStringLiteral("number %1").arg(told.number);
        for (const char* english : {"Not enough", "Could not", "could not", "You attempted",
                                    "exclusively", "Try again", "disk is full", "''"})
            if (told.words.contains(QLatin1String(english)))
                faults << QStringLiteral("\"%1\"").arg(QLatin1String(english));
        if (!faults.isEmpty())
            failedRows << QLatin1String(row) + QStringLiteral(": ") + faults.join(u' ') +
                              QStringLiteral(" in: ") + told.words;
    };
    {
        // Holds the file for the two refusals in this block and lets go at its end. Opening and
        // compacting are both tried, since each must report the holder with 3356.
        clsDatabase holder;
        openMain(holder);
        judge("open while another holds it", failedOpen(path), 3356);
        clsDatabase other;
        const bool compacted = other.Compact(Variant(path));
        judge("compaction while another holds it",
              {compacted ? 0 : other.LastError(), other.LastErrorDescription()}, 3356);
    }
    {
        // The lock beside the database cannot be taken: a link has its name.
        const QString locked = home.file(QStringLiteral("locked.db"));
        ASSERT_TRUE(QFile::copy(path, locked));
        // The link takes the name of the lock file and leads nowhere. It must not be followed to
        // make a lock elsewhere, so the open fails with 3050.
        ASSERT_TRUE(QFile::link(home.file(QStringLiteral("elsewhere")),
                                locked + QStringLiteral(".lock")));
        judge("its lock cannot be taken", failedOpen(locked), 3050);
    }
    SmallDisk disk(home.file(QStringLiteral("disk")), 4 * 1024 * 1024);
    if (disk.available()) {
        const QString full = disk.folder() + QStringLiteral("/quillora.db");
        QString error;
        ASSERT_TRUE(createDatabaseFile(
            full,
            QString::fromLatin1(kFixture) +
                QStringLiteral("CREATE TABLE Filler (F_Id INTEGER PRIMARY KEY, F_Text TEXT);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 4000) INSERT INTO Filler SELECT i, "
                               "printf('Zahlung %08d %060d', i, i) FROM n;"),
            &error))
            << error.toStdString();
        clsDatabase db;
        ASSERT_TRUE(
            db.Initialize(full, QString(), QStringLiteral("admin"), QString(), true, false));
        // Opened while there is still room and filled only afterwards, so that the failure comes
        // from the statement and not from the opening.
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
        // Copies the table into itself and so doubles it: 4000 texts of 77 characters need about
        // 300 KB of new room, which the filled disk does not have.
        const bool written =
            db.Execute(QStringLiteral("INSERT INTO Filler (F_Text) SELECT F_Text FROM Filler"),
                       Variant(128));
        judge("a full disk", {written ? 0 : db.LastError(), db.LastErrorDescription()}, 3026);
    } else {
        std::printf("a full disk: passed over: %s\n", qPrintable(disk.why()));
    }
    // Set back before the final check, to whatever language was in force at the start, so that
    // later tests read their messages as before.
    modResourceString::SetLanguage(language);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}
