/*
 * Runs the database layer against real files in a temporary home. Each test opens the payments
 * fixture through a Session and compares the Jet error number that comes back, 0 standing for
 * none. Lock conflicts come from a forked child that keeps the file open while the parent tries
 * it. The compaction tests share one engine object, whose fault hook lets them throw or look into
 * the folder in the middle of a run; the hook stays set from one compaction to the next, so it has
 * to be emptied again.
 */
#include "JetDatabase.h"
#include "FileLock.h"
#include "JetConstants.h"
#include "JetEngine.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetTestSupport.h"
#include "JetWorkspace.h"
#include "TempHome.h"
#include "WriteConditions.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace JetTestSupport;

namespace {

class DatabaseTest : public PaymentsFileTest {
protected:
    // One property row stands in the file from the start, so the property test has a value to read
    // and change and a name that is already taken.
    QString extraSql() const override {
        return QStringLiteral("CREATE TABLE QL_DatabaseProperties (Name TEXT(64) COLLATE "
                              "JETTEXT PRIMARY KEY, Type SHORT, Value LONGTEXT COLLATE JETTEXT);"
                              "INSERT INTO QL_DatabaseProperties VALUES "
                              "('KR_QLVersion', 10, '090000');");
    }
    // The compaction's copies beside a database: its own working names ("<name>.tmp.…").
    static QStringList copiesBeside(const QString& file) {
        // Hidden and system entries are listed too, so a leftover copy shows up whatever its
        // attributes; an empty list means the compaction tidied up.
        const QFileInfo info(file);
        return info.absoluteDir().entryList({info.fileName() + QStringLiteral(".tmp.*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    }
    // Counts through a session of its own, which ends on return. The caller must hold no exclusive
    // session on the file, or the open fails.
    int64_t payments(const QString& file) {
        Session s = open(file, false, true);
        return s.db
            ->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Payments"), Jet::dbOpenSnapshot)
            ->Value(0)
            .toLong();
    }
};

// A child process that holds the database open until told to let go.
class OtherProcess {
public:
    // Returns only once the child has reported with one byte, 'o' for opened or 'x' for failed, so
    // whatever the test opens next really meets the child's lock.
    OtherProcess(const QString& path, bool exclusive) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            // The child must drop its copy of the write end: while it held one, its read below
            // would never see the end of file that the destructor uses as the signal to let go.
            close(release[1]);
            char c = 'x';
            try {
                Session s = open(path, exclusive);
                c = 'o';
                (void)!write(ready[1], &c, 1);
                (void)!read(release[0], &c, 1);
            } catch (...) {
                (void)!write(ready[1], &c, 1);
            }
            // The session has ended with the try block. _exit keeps the child from running on into
            // the rest of the test and from flushing output buffers copied from the parent.
            _exit(0);
        }
        // With the parent's write end closed, a child that dies without reporting makes the read
        // return 0 bytes; c then stays 0 and opened() is false instead of the test hanging.
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char c = 0;
        (void)!read(ready[0], &c, 1);
        close(ready[0]);
        m_opened = c == 'o';
    }
    // Closing the pipe wakes the child, which closes its session and exits. Waiting for it means
    // that its locks are gone once the destructor returns, so the next open cannot race with them.
    ~OtherProcess() {
        close(m_release);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    bool opened() const { return m_opened; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_opened = false;
};

} // namespace

TEST_F(DatabaseTest, OpeningChecksFileAndLocks) {
    // Of the four pairings only shared beside shared is let in; an exclusive session on either
    // side gives 3356.
    struct Case {
        const char* name;
        bool otherExclusive;
        bool exclusive;
        long error;
    } cases[] = {
        {"exclusive while another process has it exclusively", true, true, 3356},
        {"shared while another process has it exclusively", true, false, 3356},
        {"exclusive while another process has it shared", false, true, 3356},
        {"shared beside another shared", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in each round and destroyed at its end, so no case inherits the lock of the
        // one before.
        OtherProcess other(path, c.otherExclusive);
        ASSERT_TRUE(other.opened());
        EXPECT_EQ(errorOf([&] { open(path, c.exclusive); }), c.error);
    }
    // Once the other process is gone the file opens exclusively again.
    Session s = open(path, true);
    EXPECT_EQ(errorOf([&] { open(path, true); }), 3356); // within one process too
    s.db->Close();
    // The Session is still in scope here, so it is Close itself that must release the lock.
    EXPECT_EQ(errorOf([&] { open(path, true); }), 0);

    EXPECT_EQ(errorOf([&] { open(home.file(QStringLiteral("missing.db"))); }), 3024);
    QFile junk(home.file(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file exists and has a plausible size but no SQLite header, which sets 3343 (not a
    // database) apart from 3024 (no such file).
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    EXPECT_EQ(errorOf([&] { open(junk.fileName()); }), 3343);
}

// A commit is on the disk when it returns, the deleted journal's folder entry included: the
// order file writers put a file in place right after their commit.
TEST_F(DatabaseTest, CommitsAreDurableBeforeTheyReturn) {
    for (const bool exclusive : {true, false}) {
        Session s = open(path, exclusive);
        sqlite3_stmt* st = nullptr;
        // The setting belongs to a connection and is not stored in the file, so it is read through
        // the session's own handle; another connection would show its own value.
        ASSERT_EQ(sqlite3_prepare_v2(s.db->handle(), "PRAGMA synchronous", -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 3) << exclusive; // EXTRA
        // An unfinalized statement would keep SQLite from closing the connection.
        sqlite3_finalize(st);
        s.db->Close();
    }
}

TEST_F(DatabaseTest, ASecondStatementIsRefused) {
    Session s = open(path);
    EXPECT_EQ(errorOf([&] {
                  s.db->Execute(QStringLiteral("DELETE FROM Payments WHERE PAY_Id = 1; DELETE "
                                               "FROM Payments"),
                                Jet::dbFailOnError);
              }),
              3142);
    EXPECT_EQ(errorOf([&] {
                  s.db->OpenRecordset(
                      QStringLiteral("SELECT * FROM Payments; DELETE FROM Payments"),
                      Jet::dbOpenDynaset);
              }),
              3142);
    s.db->Close();
    // All four rows left shows that the refusal came before anything ran: had the first DELETE
    // been executed, the count would be 3.
    EXPECT_EQ(payments(path), 4);
}

TEST_F(DatabaseTest, ExecuteReportsJetNumbers) {
    Session s = open(path);
    struct Case {
        const char* sql;
        long error;
    } cases[] = {
        {"DELETE * FROM NoSuchTable", 3376},
        {"SELECT * FROM Payments", 3219},
        {"INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId) VALUES (1, 10, 1)", 3022},
        {"DELETE FROM Creditors WHERE CRE_Id = 1", 3200},
        {"UPDATE Payments SET PAY_CreditorId = 99 WHERE PAY_Id = 1", 3201},
        // Errors of the expressions keep their own numbers.
        {"UPDATE Payments SET PAY_State = PAY_Id \\ 0 WHERE PAY_Id = 1", 11},
        {"UPDATE Payments SET PAY_State = 1E300 \\ -1 WHERE PAY_Id = 1", 6},
        {"UPDATE Payments SET PAY_State = -9223372036854775808 \\ -1 WHERE PAY_Id = 1", 6},
        {"UPDATE Payments SET PAY_State = PAY_Id Mod 'x' WHERE PAY_Id = 1", 13},
        {"UPDATE Payments SET PAY_State = 3 WHERE PAY_Id = 1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { s.db->Execute(QString::fromLatin1(c.sql), Jet::dbFailOnError); }),
                  c.error)
            << c.sql;
    // Belongs to the last case, the update of the single payment with PAY_Id 1.
    EXPECT_EQ(s.db->RecordsAffected(), 1);
    // Caught by hand because the description is checked as well as the number. The error must come
    // out of OpenRecordset itself, before a value is read.
    try {
        s.db->OpenRecordset(QStringLiteral("SELECT 1E300 Mod -1 AS X FROM Payments"),
                            Jet::dbOpenSnapshot);
        ADD_FAILURE() << "no error";
    } catch (const JetError& e) {
        EXPECT_EQ(e.Number, 6);
        EXPECT_EQ(e.Description, QStringLiteral("Overflow"));
    }
}

TEST_F(DatabaseTest, InsertIntoAnotherFile) {
    const QString other = home.file(QStringLiteral("other.db"));
    createDatabase(other, QStringLiteral("CREATE TABLE Copy (Id LONG, Name TEXT(50));"));
    Session s = open(path);
    s.db->Execute(QStringLiteral("INSERT INTO Copy (Id, Name) IN '") + other +
                      QStringLiteral("' SELECT CRE_Id, CRE_Name FROM Creditors"),
                  Jet::dbFailOnError);
    EXPECT_EQ(s.db->RecordsAffected(), 3);
    s.db->Close();
    // The rows are counted through the other file's own session, after the writing one is closed,
    // so they must have reached that file.
    Session o = open(other);
    auto rs = o.db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Copy"), Jet::dbOpenSnapshot);
    EXPECT_EQ(rs->Value(0).toLong(), 3);
}

TEST_F(DatabaseTest, CompactionKeepsTheDataAndNeverLosesTheOriginal) {
    JetEngine& engine = JetEngine::instance();
    {
        Session s = open(path);
        // Takes the payments from four to three, the count expected of the compacted files below.
        s.db->Execute(QStringLiteral("DELETE FROM Payments WHERE PAY_Id = 4"), Jet::dbFailOnError);
        // Open (by us) means in use.
        EXPECT_EQ(errorOf([&] { engine.CompactDatabaseInPlace(path); }), 3356);
    }
    {
        OtherProcess other(path, true);
        EXPECT_EQ(errorOf([&] { engine.CompactDatabaseInPlace(path); }), 3356);
    }
    // Read after the delete and with no session left open, so a compaction that fails has to leave
    // exactly these bytes.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (auto step : {JetEngine::CompactStep::CopyWritten, JetEngine::CompactStep::BeforeReplace}) {
        // An error thrown at either step, with the copy written or just before the replacement,
        // must reach the caller with its number, leave the database byte for byte and remove the
        // copy.
        engine.setCompactFaultHook([step](JetEngine::CompactStep at) {
            if (at == step)
                throw JetError(3043, QStringLiteral("injected"));
        });
        EXPECT_EQ(errorOf([&] { engine.CompactDatabaseInPlace(path); }), 3043);
        // Emptied in each round, since the compaction after the loop has to run through.
        engine.setCompactFaultHook({});
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        EXPECT_EQ(copiesBeside(path), QStringList());
    }
    engine.CompactDatabaseInPlace(path);
    EXPECT_EQ(copiesBeside(path), QStringList());
    EXPECT_EQ(payments(path), 3);
    // A copy elsewhere needs a free destination.
    const QString copy = home.file(QStringLiteral("copy.db"));
    engine.CompactDatabase(path, copy);
    EXPECT_EQ(payments(copy), 3);
    // The copy made two lines above now occupies the destination, so the same call is refused.
    EXPECT_EQ(errorOf([&] { engine.CompactDatabase(path, copy); }), 3012);
}

// The compaction puts its copy in place as every writer of a user's file does: a database named
// through a link stays named so (the link is not replaced by a file), one shared by an ACL
// keeps it, and a second name of the database keeps the earlier file.
TEST_F(DatabaseTest, CompactionKeepsALinkAnAclAndASecondName) {
    using namespace write_conditions;
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    for (const Condition c : {Condition::Acl0640, Condition::LinkToFile, Condition::HardLink}) {
        SCOPED_TRACE(conditionName(c));
        Scene scene(c, home.file(QStringLiteral("scene%1").arg(int(c))),
                    QStringLiteral("quillora.db"), bytes);
        ASSERT_TRUE(scene.prepare());
        // The lock file may stand beside the database after a compaction, so the scene is told to
        // expect it.
        scene.alsoThere({QStringLiteral("quillora.db.lock")});
        bool compacted = true;
        try {
            JetEngine::instance().CompactDatabaseInPlace(scene.target());
        } catch (const JetError& e) {
            // The failure is noted rather than ending the round, so the scene is still checked, as
            // one whose compaction did not happen.
            compacted = false;
            ADD_FAILURE() << e.Description.toStdString();
        }
        scene.expect(compacted, QString(), false,
                     [&](const QString& file) { EXPECT_EQ(payments(file), 4); });
    }
}

TEST_F(DatabaseTest, CompactionKeepsTheFilesPermissionsAndOwner) {
    JetEngine& engine = JetEngine::instance();
    const QByteArray native = QFile::encodeName(path);
    auto statOf = [](const QByteArray& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.constData(), &st), 0);
        return st;
    };
    // The copy must never be readable by more people than the database while it is written.
    mode_t copyMode = 0;
    // Runs while the copy still has its working name, the only moment its permissions can be seen.
    engine.setCompactFaultHook([&](JetEngine::CompactStep at) {
        if (at == JetEngine::CompactStep::CopyWritten) {
            const QStringList copies = copiesBeside(path);
            ASSERT_EQ(copies.size(), 1);
            copyMode =
                statOf(QFile::encodeName(QFileInfo(path).absoluteDir().filePath(copies.first())))
                    .st_mode &
                07777;
        }
    });
    for (const mode_t mode :
         {mode_t(0600), mode_t(0640), mode_t(0660), mode_t(0644), mode_t(0400)}) {
        SCOPED_TRACE(mode);
        // The last mode, 0400, takes even the owner's write permission away, and the compaction
        // must still succeed.
        ASSERT_EQ(::chmod(native.constData(), mode), 0);
        engine.CompactDatabaseInPlace(path);
        EXPECT_EQ(statOf(native).st_mode & 07777, mode);
        // Owner-only while it is written, then the database's own.
        EXPECT_EQ(copyMode & 077 & ~mode, mode_t(0)) << std::oct << copyMode;
        EXPECT_EQ(copiesBeside(path), QStringList());
        EXPECT_EQ(payments(path), 4);
    }
    engine.setCompactFaultHook({});
    // The loop ended at 0400; the checks below expect 0600.
    ASSERT_EQ(::chmod(native.constData(), 0600), 0);
    // A copy elsewhere takes the permissions of its source as well.
    const QString copy = home.file(QStringLiteral("copy.db"));
    engine.CompactDatabase(path, copy);
    EXPECT_EQ(statOf(QFile::encodeName(copy)).st_mode & 07777, mode_t(0600));
    // Owner and group are kept where the process may set them.
    if (::geteuid() == 0) {
        // Only root may give a file away, so ids that differ from the process's own can be tried
        // here alone; otherwise the test can only check that the owner and group stay as they
        // were.
        ASSERT_EQ(::chown(native.constData(), 4321, 4322), 0);
        engine.CompactDatabaseInPlace(path);
        const struct stat st = statOf(native);
        EXPECT_EQ(st.st_uid, uid_t(4321));
        EXPECT_EQ(st.st_gid, gid_t(4322));
        EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    } else {
        const struct stat before = statOf(native);
        engine.CompactDatabaseInPlace(path);
        EXPECT_EQ(statOf(native).st_uid, before.st_uid);
        EXPECT_EQ(statOf(native).st_gid, before.st_gid);
    }
}

TEST_F(DatabaseTest, CompactionOfAFileInUseSaysItWasNotCompacted) {
    Session s = open(path);
    try {
        JetEngine::instance().CompactDatabaseInPlace(path);
        FAIL() << "compacted a database in use";
    } catch (const JetError& e) {
        EXPECT_EQ(e.Number, 3356);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("could not be compacted")))
            << e.Description.toStdString();
        // The words must speak of the compaction the user asked for, not of opening a database,
        // though the number is the one a refused open gives.
        EXPECT_FALSE(e.Description.contains(QStringLiteral("open a database")));
    }
    EXPECT_EQ(copiesBeside(path), QStringList());
}

// A database named "TMP.MDB" is compacted as any other, and one of another program's under
// that name beside the database, held open there, is neither waited for nor touched: the copy's
// name is each compaction's own.
TEST_F(DatabaseTest, ACompactionWaitsForNoFileOfAnotherProgramsName) {
    JetEngine& engine = JetEngine::instance();
    const QString named = home.file(QStringLiteral("TMP.MDB"));
    ASSERT_TRUE(QFile::copy(path, named));
    bool waited = false;
    engine.setCompactFaultHook([&](JetEngine::CompactStep step) {
        if (step == JetEngine::CompactStep::WaitingForCopy) {
            // Throwing turns a wait into a failure. The child below holds its file until the end
            // of the block, so a compaction waiting for it would never return.
            waited = true;
            throw JetError(3043, QStringLiteral("waits for another's copy"));
        }
    });
    engine.CompactDatabaseInPlace(named);
    EXPECT_EQ(payments(named), 4);
    {
        // Holds the file called TMP.MDB exclusively while the database beside it is compacted; its
        // bytes are compared before and after.
        OtherProcess other(named, true);
        const QByteArray before = [&] {
            QFile f(named);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        engine.CompactDatabaseInPlace(path);
        QFile f(named);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == before) << "another program's database changed";
    }
    engine.setCompactFaultHook({});
    EXPECT_FALSE(waited);
    EXPECT_EQ(payments(path), 4);
    EXPECT_EQ(copiesBeside(path), QStringList());
}

TEST_F(DatabaseTest, UserDefinedProperties) {
    Session s = open(path);
    JetDocument doc = s.db->UserDefined();
    // Stored as KR_QLVersion and asked for in lower case: names are found whatever their case.
    EXPECT_EQ(doc.Value(QStringLiteral("kr_qlversion")), Variant("090000"));
    EXPECT_EQ(errorOf([&] { doc.Value(QStringLiteral("KR_QLMissing")); }), 3270);
    // SetValue changes only a property that exists; a new one has to come through Append, which in
    // turn refuses a name already taken with 3012.
    EXPECT_EQ(errorOf([&] { doc.SetValue(QStringLiteral("KR_QLMissing"), Variant("x")); }), 3270);
    doc.SetValue(QStringLiteral("KR_QLVersion"), Variant("090100"));
    doc.Append(QStringLiteral("KR_QLContractPOST"), Jet::dbBoolean, Variant(true));
    EXPECT_EQ(errorOf([&] { doc.Append(QStringLiteral("KR_QLVersion"), Jet::dbText, Variant()); }),
              3012);
    s.db->Close();
    // A fresh session, so the values are read from the file and not from the first document; the
    // Boolean must come back as a Boolean.
    Session again = open(path);
    JetDocument doc2 = again.db->UserDefined();
    EXPECT_EQ(doc2.Value(QStringLiteral("KR_QLVersion")), Variant("090100"));
    EXPECT_EQ(doc2.Value(QStringLiteral("KR_QLContractPOST")), Variant(true));
    EXPECT_EQ(doc2.Names(),
              QStringList({QStringLiteral("KR_QLVersion"), QStringLiteral("KR_QLContractPOST")}));
}

TEST_F(DatabaseTest, ClosingTheDatabaseClosesItsRecordsets) {
    Session s = open(path);
    auto a = s.db->OpenRecordset(QStringLiteral("Payments"), Jet::dbOpenDynaset);
    auto b = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Creditors"), Jet::dbOpenSnapshot);
    EXPECT_EQ(s.db->Recordsets().size(), 2);
    b->Close();
    EXPECT_EQ(s.db->Recordsets().size(), 1);
    // Closing the workspace closes its database and, through it, the recordset still open. The
    // test's pointer to that recordset stays usable, but moving in it gives 3420.
    s.workspace->Close();
    EXPECT_FALSE(a->IsOpen());
    EXPECT_EQ(errorOf([&] { a->MoveNext(); }), 3420);
    // The closed database has left the workspace's collection, so index 0 finds nothing.
    EXPECT_EQ(errorOf([&] { s.workspace->Database(0); }), 3265);
}
