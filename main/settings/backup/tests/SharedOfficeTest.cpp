// Two real users of one office folder (mode 2775, no default ACL) share a database. What the
// first leaves beside it, under a narrow umask or killed in a compaction, keeps the second out
// of nothing the database's own rights let him do; a lock that cannot be taken is refused
// naming its file and the cause. Each program is the trial program run as that user (the test
// runs as root to become both).

#include "BackupTestSupport.h"
#include "DbResources.h"
#include "FileConditions.h"
#include "SmallDisk.h"
#include "SystemErrorText.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr gid_t kOffice = 42300;
constexpr uid_t kAnn = 42301;
constexpr uid_t kBob = 42302;
// Someone outside the office's group, in a group of his own.
constexpr uid_t kEve = 42303;
constexpr gid_t kEvesGroup = 42304;
// Ann's and Bob's own groups, where the office is no group of theirs.
constexpr gid_t kAnnsGroup = 42305;
constexpr gid_t kBobsGroup = 42306;

struct TrialOutcome {
    bool ended = false; // by itself, not by a signal
    int exitCode = -1;
    bool waited = false; // a compaction waited for its copy's name
    QString output;
};

// What the database holds, in one line: its client and whether it is whole.
QString officeContent(const QString& database) {
    return queryOne(database, "SELECT CLI_Name FROM Clients") + QLatin1Char('/') +
           queryOne(database, "PRAGMA integrity_check");
}

bool giveOwner(const QString& path, uid_t uid, gid_t gid, mode_t mode) {
    const QByteArray native = QFile::encodeName(path);
    return ::lchown(native.constData(), uid, gid) == 0 && ::chmod(native.constData(), mode) == 0;
}

mode_t modeBits(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class SharedOffice : public ::testing::Test {
protected:
    void SetUp() override {
        // The trial program speaks German (no home of its users names a language): the words
        // it is to say are read in German here too, whatever language an earlier test left.
        m_language = modResourceString::GetLanguage();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        if (::geteuid() != 0)
            GTEST_SKIP() << "two real users sharing a folder need root to become them";
        ASSERT_TRUE(m_base.isValid());
        ASSERT_TRUE(giveOwner(m_base.path(), 0, 0, 0755));
        for (const uid_t user : {kAnn, kBob, kEve}) {
            const QString home = homeOf(user);
            ASSERT_TRUE(QDir().mkpath(home));
            ASSERT_TRUE(giveOwner(home, user, user == kEve ? kEvesGroup : kOffice, 0700));
        }
        // A set of another database, readable by everyone, for the restores.
        const QString source = m_base.filePath(QStringLiteral("source.db"));
        makeDatabase(source, "Set AG");
        m_set = m_base.filePath(QStringLiteral("set.ql9"));
        const TrialOutcome made = as(0, 022, {QStringLiteral("backup"), source, m_set});
        ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
        ASSERT_TRUE(giveOwner(m_set, 0, 0, 0644));
    }

    void TearDown() override { modResourceString::SetLanguage(m_language); }

    QString homeOf(uid_t user) const { return m_base.filePath(QStringLiteral("home%1").arg(user)); }

    // A new office folder: the group's, set-group-ID, as mkdir, chown and chmod make it.
    QString office() {
        const QString folder = m_base.filePath(QStringLiteral("office%1").arg(++m_offices));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(giveOwner(folder, 0, kOffice, 02775));
        return folder;
    }

    static void makeDatabase(const QString& path, const char* client) {
        QString error;
        ASSERT_TRUE(createDatabaseFile(
            path,
            QStringLiteral("INSERT INTO Clients (CLI_Id, CLI_Name, CLI_BookkeepingId) "
                           "VALUES (1, '%1', 1);")
                .arg(QString::fromLatin1(client)),
            &error))
            << error.toStdString();
    }

    // Ann's database in the office: hers, the office's group, 0660.
    QString annsDatabase(const QString& folder,
                         const QString& name = QStringLiteral("quillora.db")) {
        const QString database = folder + u'/' + name;
        makeDatabase(database, "Ann AG");
        EXPECT_TRUE(giveOwner(database, kAnn, kOffice, 0660));
        return database;
    }

    // The trial program run as that user (0: root as it is) under that umask, in the user's
    // own home folder. A compaction that waits for its copy's name with no other program in
    // the folder would wait for ever: the run is ended there and told as such.
    TrialOutcome as(uid_t user, mode_t mask, const QStringList& args, const QStringList& env = {},
                    gid_t group = kOffice, gid_t alsoIn = gid_t(-1)) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (user != 0)
            environment.insert(QStringLiteral("QUILLORA_HOME"), homeOf(user));
        for (const QString& pair : env)
            environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setChildProcessModifier([user, mask, group, alsoIn] {
            const gid_t groups[] = {group, alsoIn};
            if (user != 0 && (::setgroups(alsoIn == gid_t(-1) ? 1 : 2, groups) != 0 ||
                              ::setgid(group) != 0 || ::setuid(user) != 0))
                ::_exit(99);
            ::umask(mask);
        });
        program.start(QStringLiteral(QL_BACKUP_TRIAL), args);
        TrialOutcome run;
        if (!program.waitForStarted(20000))
            return run;
        QByteArray output;
        // The limit only keeps a broken program from holding the test for ever.
        for (int slice = 0; slice < 1200 && program.state() != QProcess::NotRunning; ++slice) {
            program.waitForReadyRead(100);
            output += program.readAll();
            if (output.contains("waits for the copy's name")) {
                run.waited = true;
                program.kill();
            }
        }
        if (program.state() != QProcess::NotRunning)
            program.kill();
        program.waitForFinished(20000);
        output += program.readAll();
        run.output = QString::fromLocal8Bit(output).trimmed();
        run.ended = program.exitStatus() == QProcess::NormalExit;
        run.exitCode = run.ended ? program.exitCode() : -1;
        return run;
    }

    QTemporaryDir m_base;
    QString m_set;
    int m_offices = 0;
    int16_t m_language = modResourceString::LanguageGerman;
};

// How the first user left the lock files: under her umask, or as the version before this one
// left them under umask 077 (private, never opened up again).
struct Leaving {
    const char* name;
    mode_t mask;
    bool privateLeftovers;
};

void PrintTo(const Leaving& leaving, std::ostream* os) {
    *os << leaving.name;
}

struct Action {
    const char* name;
    QStringList (*args)(const QString& database, const QString& home, const QString& set);
    const char* client; // what the database holds afterwards
};

} // namespace

class ColleagueAfterLeftovers : public SharedOffice,
                                public ::testing::WithParamInterface<Leaving> {};

// After the first user worked on the database (her start compacted and opened it), the
// colleague opens it, backs it up, compacts it at his start and restores it, by its name and
// through a link of his own; the lock files beside it are as open as the database afterwards,
// and the first user comes back to it as before.
TEST_P(ColleagueAfterLeftovers, OpensBacksUpCompactsAndRestores) {
    const Leaving& leaving = GetParam();
    const Action actions[] = {
        {"open",
         [](const QString& db, const QString&, const QString&) {
             return QStringList{QStringLiteral("open"), db};
         },
         "Ann AG"},
        {"backup",
         [](const QString& db, const QString& home, const QString&) {
             return QStringList{QStringLiteral("backup"), db, home + QStringLiteral("/bob.ql9")};
         },
         "Ann AG"},
        {"compaction at start",
         [](const QString& db, const QString&, const QString&) {
             return QStringList{QStringLiteral("start"), db};
         },
         "Ann AG"},
        {"restore",
         [](const QString& db, const QString&, const QString& set) {
             return QStringList{QStringLiteral("restore"), db, set};
         },
         "Set AG"},
    };
    QStringList failedRows;
    int rows = 0;
    for (const Action& action : actions) {
        for (const bool throughLink : {false, true}) {
            ++rows;
            const QString row =
                QStringLiteral("%1, %2%3")
                    .arg(QLatin1String(leaving.name), QLatin1String(action.name),
                         throughLink ? QStringLiteral(" through a link") : QString());
            const QString folder = office();
            const QString database = annsDatabase(folder);
            // Ann works first: her start compacts and opens the database.
            const TrialOutcome ann = as(kAnn, leaving.mask, {QStringLiteral("start"), database});
            ASSERT_EQ(ann.exitCode, 0) << row.toStdString() << ": " << ann.output.toStdString();
            if (leaving.privateLeftovers)
                for (const QString& name :
                     QDir(folder).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden))
                    ASSERT_TRUE(giveOwner(folder + u'/' + name, kAnn, kOffice, 0600));
            QString name = database;
            if (throughLink) {
                name = homeOf(kBob) + QStringLiteral("/Quillora%1.db").arg(rows);
                ASSERT_TRUE(QFile::link(database, name));
            }
            QFile::remove(homeOf(kBob) + QStringLiteral("/bob.ql9"));
            const TrialOutcome bob = as(kBob, leaving.mask, action.args(name, homeOf(kBob), m_set));
            QStringList faults;
            if (bob.exitCode != 0)
                faults << QStringLiteral("refused (%1): %2").arg(bob.exitCode).arg(bob.output);
            const QString expected = QLatin1String(action.client) + QStringLiteral("/ok");
            if (officeContent(database) != expected)
                faults << QStringLiteral("the database holds ") + officeContent(database);
            // And Ann comes back to it as before.
            const TrialOutcome again = as(kAnn, leaving.mask, {QStringLiteral("open"), database});
            if (again.exitCode != 0)
                faults << QStringLiteral("Ann is refused afterwards: ") + again.output;
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                const QString file = folder + u'/' + name;
                struct stat st {};
                ::lstat(QFile::encodeName(file).constData(), &st);
                if (name.endsWith(QStringLiteral(".lock")) &&
                    ((st.st_mode & 07777) != 0660 || st.st_gid != kOffice))
                    faults << QStringLiteral("%1 is 0%2 of group %3")
                                  .arg(name)
                                  .arg(st.st_mode & 07777, 0, 8)
                                  .arg(st.st_gid);
                if (name.contains(QStringLiteral(".lock.")))
                    faults << QStringLiteral("left beside it: ") + name;
            }
            if (!faults.isEmpty())
                failedRows << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
        }
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), rows);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    SharedOffice, ColleagueAfterLeftovers,
    ::testing::Values(Leaving{"umask 077", 077, false}, Leaving{"umask 027", 027, false},
                      Leaving{"umask 077, lock files left private by an earlier version", 077,
                              true}),
    [](const ::testing::TestParamInfo<Leaving>& info) {
        return std::string(info.param.privateLeftovers ? "PrivateLeftovers" : "Umask0") +
               std::to_string(info.param.mask == 077 ? 77 : 27);
    });

// Ann's compaction at start is killed (SIGKILL) once its copy is written: what it left beside
// the database (its copy, under a writer's temporary name) keeps the colleague's start, whose
// compaction is due, from nothing, and goes with it. Also beside what an earlier version's
// killed compaction left (its copy TMP.MDB and a lock file of it private to Ann), which may be
// a database of the user's and is kept as it is.
TEST_F(SharedOffice, AKilledCompactionKeepsNoColleagueFromHisStart) {
    QStringList failedRows;
    for (const bool earlierVersion : {false, true}) {
        const char* row =
            earlierVersion ? "beside an earlier version's copy and lock" : "as the kill left it";
        const QString folder = office();
        const QString database = annsDatabase(folder);
        const TrialOutcome killed = as(kAnn, 077, {QStringLiteral("start"), database},
                                       {QStringLiteral("QL_TRIAL_KILL_AT_COPY=1")});
        ASSERT_FALSE(killed.ended) << row << ": " << killed.output.toStdString();
        const QStringList copies = QDir(folder).entryList({QStringLiteral("quillora.db.tmp.*")},
                                                          QDir::Files | QDir::Hidden);
        ASSERT_EQ(copies.size(), 1) << row << ": " << copies.join(u' ').toStdString();
        const QString earlierCopy = folder + QStringLiteral("/TMP.MDB");
        const QString earlierLock = earlierCopy + QStringLiteral(".lock");
        if (earlierVersion) {
            ASSERT_TRUE(QFile::copy(database, earlierCopy));
            ASSERT_TRUE(giveOwner(earlierCopy, kAnn, kOffice, 0660));
            ASSERT_TRUE(QFile(earlierLock).open(QIODevice::WriteOnly));
            ASSERT_TRUE(giveOwner(earlierLock, kAnn, kOffice, 0600));
        }
        const QByteArray earlierBytes = [&] {
            QFile f(earlierCopy);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const TrialOutcome bob = as(kBob, 077, {QStringLiteral("start"), database});
        QStringList faults;
        if (bob.exitCode != 0 || !bob.output.contains(QStringLiteral("compacted")))
            faults << QStringLiteral("the start ended (%1): %2").arg(bob.exitCode).arg(bob.output);
        if (officeContent(database) != QStringLiteral("Ann AG/ok"))
            faults << QStringLiteral("the database holds ") + officeContent(database);
        if (QFileInfo::exists(folder + u'/' + copies.first()))
            faults << QStringLiteral("the killed compaction's copy is still there");
        if (earlierVersion) {
            QFile f(earlierCopy);
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != earlierBytes ||
                !QFileInfo::exists(earlierLock) || modeBits(earlierLock) != 0600)
                faults << QStringLiteral("TMP.MDB or its lock file was touched");
        }
        if (!faults.isEmpty())
            failedRows << QLatin1String(row) + QStringLiteral(": ") + faults.join(u';');
    }
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// A database named TMP.MDB, like the compaction's copy: the start's compaction ends, done,
// and the database keeps its rows; no copy is left.
TEST_F(SharedOffice, ADatabaseNamedLikeTheCompactionsCopyIsCompactedAndTheStartGoesOn) {
    const QString folder = office();
    const QString database = annsDatabase(folder, QStringLiteral("TMP.MDB"));
    const TrialOutcome start = as(kAnn, 077, {QStringLiteral("start"), database});
    EXPECT_FALSE(start.waited) << "the compaction waited for its own lock";
    EXPECT_EQ(start.exitCode, 0) << start.output.toStdString();
    EXPECT_TRUE(start.output.contains(QStringLiteral("compacted"))) << start.output.toStdString();
    EXPECT_EQ(officeContent(database), QStringLiteral("Ann AG/ok"));
    EXPECT_EQ(modeBits(database), mode_t(0660));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("TMP.MDB"), QStringLiteral("TMP.MDB.lock")}));
}

// Every lock that cannot be taken is refused naming its file (and so its folder) and the cause:
// a private lock file another program of an earlier version holds (never taken from it), a
// full disk, a link under the lock's name; the database's own lock on open and on the start's
// compaction, which takes it alone (its copy has no lock of its own).
TEST_F(SharedOffice, EveryLockRefusalNamesItsFileAndTheCause) {
    enum class Cause { HeldPrivate, Full, Link };
    struct Row {
        const char* name;
        Cause cause;
        const char* lock; // beside the database
        const char* action;
        int error;
    };
    const Row rows[] = {
        {"held private lock file, open", Cause::HeldPrivate, "quillora.db.lock", "open", EACCES},
        {"held private lock file, compaction", Cause::HeldPrivate, "quillora.db.lock", "start",
         EACCES},
        {"full disk, open", Cause::Full, "quillora.db.lock", "open", ENOSPC},
        {"full disk, compaction", Cause::Full, "quillora.db.lock", "start", ENOSPC},
        {"link, open", Cause::Link, "quillora.db.lock", "open", ELOOP},
        {"link, compaction", Cause::Link, "quillora.db.lock", "start", ELOOP},
    };
    QStringList failedRows;
    for (const Row& row : rows) {
        std::optional<SmallDisk> disk;
        QString folder = office();
        if (row.cause == Cause::Full) {
            // Few files fit on it: the last free one goes to a filler.
            disk.emplace(folder + QStringLiteral("/disk"), 4 * 1024 * 1024, 4);
            if (!disk->available()) {
                std::printf("%s: passed over, no small disk here: %s\n", row.name,
                            qPrintable(disk->why()));
                continue;
            }
            folder = disk->folder();
            ASSERT_TRUE(giveOwner(folder, 0, kOffice, 02775));
        }
        const QString database = annsDatabase(folder);
        const QString lock = folder + u'/' + QLatin1String(row.lock);
        int holder = -1;
        switch (row.cause) {
        case Cause::HeldPrivate:
            // An earlier version's program holds it (its lock file private to its owner).
            ASSERT_TRUE(QFile(lock).open(QIODevice::WriteOnly));
            ASSERT_TRUE(giveOwner(lock, kAnn, kOffice, 0600));
            holder = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
            break;
        case Cause::Full:
            if (QLatin1String(row.lock) != QLatin1String("quillora.db.lock"))
                ASSERT_EQ(as(kAnn, 027, {QStringLiteral("open"), database}).exitCode, 0);
            for (int n = 0;; ++n)
                if (!QFile(folder + QStringLiteral("/filler%1").arg(n)).open(QIODevice::WriteOnly))
                    break;
            break;
        case Cause::Link:
            ASSERT_TRUE(QFile::link(folder + QStringLiteral("/elsewhere"), lock));
            break;
        }
        struct stat before {};
        ::lstat(QFile::encodeName(lock).constData(), &before);
        const TrialOutcome bob = as(kBob, 027, {QLatin1String(row.action), database});
        QStringList faults;
        if (bob.exitCode == 0)
            faults << QStringLiteral("not refused");
        if (!bob.output.contains(lock) ||
            !bob.output.contains(systemErrorText(row.error)))
            faults << QStringLiteral("told: ") + bob.output;
        if (holder >= 0) {
            struct stat after {};
            ::lstat(QFile::encodeName(lock).constData(), &after);
            if (after.st_ino != before.st_ino || ::flock(holder, LOCK_EX | LOCK_NB) != 0)
                faults << QStringLiteral("the held lock file was taken from its holder");
            ::close(holder);
        }
        if (officeContent(database) != QStringLiteral("Ann AG/ok"))
            faults << QStringLiteral("the database holds ") + officeContent(database);
        if (!faults.isEmpty())
            failedRows << QLatin1String(row.name) + QStringLiteral(": ") + faults.join(u';');
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), int(std::size(rows)));
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// A folder everyone may write that keeps each user's files to their owner (mode 1777): someone
// outside the database's group tries to open it, or to start on it with a compaction due, and
// is refused; the owner and her group open it afterwards as before, whether a lock file lay
// beside the database already or not.
TEST_F(SharedOffice, AnOutsidersRefusedOpenInAStickyFolderKeepsNobodyOut) {
    QStringList failedRows;
    for (const bool lockThere : {false, true}) {
        for (const char* step : {"open", "start"}) {
            const QString row = QStringLiteral("%1, %2").arg(
                QLatin1String(step),
                lockThere ? QStringLiteral("lock file there") : QStringLiteral("no lock file yet"));
            const QString folder = office();
            const QString database = annsDatabase(folder);
            EXPECT_TRUE(giveOwner(folder, 0, 0, 01777));
            if (lockThere)
                EXPECT_EQ(as(kAnn, 027, {QStringLiteral("open"), database}).exitCode, 0);
            QStringList faults;
            const TrialOutcome eve = as(kEve, 077, {QLatin1String(step), database}, {}, kEvesGroup);
            if (eve.exitCode == 0)
                faults << QStringLiteral("the outsider was let in");
            for (const uid_t user : {kAnn, kBob}) {
                const TrialOutcome colleague = as(user, 022, {QStringLiteral("open"), database});
                if (colleague.exitCode != 0)
                    faults << QStringLiteral("%1 refused: %2")
                                  .arg(user == kAnn ? "Ann" : "Bob", colleague.output);
            }
            if (officeContent(database) != QStringLiteral("Ann AG/ok"))
                faults << QStringLiteral("the database holds ") + officeContent(database);
            if (!faults.isEmpty())
                failedRows << row + QStringLiteral(": ") + faults.join(u';');
        }
    }
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// A user's own database in a group she is not in, compacted by her (the office folder is hers
// to write) though she cannot give the copy its group: the database keeps its mode, the rights
// everyone had included.
TEST_F(SharedOffice, ACompactedDatabaseKeepsItsMode) {
    QStringList failedRows;
    for (const mode_t mode : {mode_t(0444), mode_t(0644)}) {
        const QString folder = office();
        const QString database = folder + QStringLiteral("/quillora.db");
        makeDatabase(database, "Ann AG");
        ASSERT_TRUE(giveOwner(database, kAnn, 0, mode));
        const TrialOutcome start = as(kAnn, 022, {QStringLiteral("start"), database});
        QStringList faults;
        if (start.exitCode != 0 || !start.output.contains(QStringLiteral("compacted")))
            faults << QStringLiteral("not compacted: ") + start.output;
        if (modeBits(database) != mode)
            faults << QStringLiteral("mode 0%1").arg(modeBits(database), 0, 8);
        if (officeContent(database) != QStringLiteral("Ann AG/ok"))
            faults << QStringLiteral("the database holds ") + officeContent(database);
        if (!faults.isEmpty())
            failedRows << QStringLiteral("0%1: ").arg(mode, 0, 8) + faults.join(u';');
    }
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// Ann's restore, under her narrow umask, is killed right after the restored database went in
// place. Bob's start finds her note readable and acts on it (the restore was never told done:
// the earlier database goes back, and he is told); Bob then works in the database. Ann's next
// start puts nothing back over Bob's rows.
TEST_F(SharedOffice, AColleaguesRowsOutliveTheStartAfterAKilledRestore) {
    const QString folder = office();
    const QString database = annsDatabase(folder);
    const TrialOutcome killed = as(kAnn, 077, {QStringLiteral("restore"), database, m_set},
                                   {QStringLiteral("QL_TRIAL_KILL_AT_RESTORED=1")});
    ASSERT_FALSE(killed.ended) << killed.output.toStdString();
    ASSERT_EQ(officeContent(database), QStringLiteral("Set AG/ok"));
    const TrialOutcome bobsStart = as(kBob, 002, {QStringLiteral("cleanup"), database});
    EXPECT_EQ(bobsStart.exitCode, 0) << bobsStart.output.toStdString();
    const TrialOutcome bobsWork = as(kBob, 002, {QStringLiteral("add-row"), database});
    EXPECT_EQ(bobsWork.exitCode, 0) << bobsWork.output.toStdString();
    EXPECT_EQ(queryOne(database, "SELECT COUNT(*) FROM Clients WHERE CLI_Name = 'Added AG'"),
              QStringLiteral("1"));
    const TrialOutcome annsStart = as(kAnn, 077, {QStringLiteral("cleanup"), database});
    EXPECT_EQ(annsStart.exitCode, 0) << annsStart.output.toStdString();
    EXPECT_EQ(queryOne(database, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(queryOne(database, "SELECT COUNT(*) FROM Clients WHERE CLI_Name = 'Added AG'"),
              QStringLiteral("1"))
        << "Bob's start: " << bobsStart.output.toStdString()
        << "\nAnn's start: " << annsStart.output.toStdString();
    // Nothing of the restore is left, and the database is as open as before.
    QStringList stray = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const char* kept : {"quillora.db", "quillora.db.lock"})
        stray.removeAll(QLatin1String(kept));
    EXPECT_EQ(stray.join(u' ').toStdString(), "");
    EXPECT_EQ(modeBits(database), mode_t(0660));
}

// Two colleagues share a folder by its ACL, not by a common owning group: a default ACL names
// each of them, or a group that is neither's own group. Each start compacts the database; a
// colleague's compaction leaves the database, and what it makes beside it, open to the other as
// the ACL says (its named entries and the mask that bounds them), so that each next start opens
// it. The office folder of a common group (2775) does the same.
TEST_F(SharedOffice, InAFolderSharedByItsAclEachColleaguesStartOpensTheDatabaseAfterTheOthers) {
    enum class Shared { PerUser, PerGroup, OwningGroup };
    const struct {
        const char* name;
        Shared shared;
    } rows[] = {{"a default ACL per user", Shared::PerUser},
                {"a default ACL of a group", Shared::PerGroup},
                {"a group folder 2775", Shared::OwningGroup}};
    QStringList failedRows;
    for (const auto& row : rows) {
        QString folder;
        gid_t annsGroup = kOffice;
        gid_t bobsGroup = kOffice;
        gid_t alsoIn = gid_t(-1);
        if (row.shared == Shared::OwningGroup) {
            folder = office();
        } else {
            folder = m_base.filePath(QStringLiteral("acl%1").arg(++m_offices));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(giveOwner(folder, 0, 0, 0770));
            const QString entries =
                row.shared == Shared::PerUser
                    ? QStringLiteral("u:%1:rwx,u:%2:rwx,d:u:%1:rwx,d:u:%2:rwx").arg(kAnn).arg(kBob)
                    : QStringLiteral("g:%1:rwx,d:g:%1:rwx").arg(kOffice);
            ASSERT_TRUE(file_conditions::setAcl(folder, entries)) << row.name;
            annsGroup = kAnnsGroup;
            bobsGroup = kBobsGroup;
            if (row.shared == Shared::PerGroup)
                alsoIn = kOffice;
        }
        const QString database = folder + QStringLiteral("/quillora.db");
        makeDatabase(database, "Ann AG");
        ASSERT_TRUE(giveOwner(database, kAnn, annsGroup, 0660));
        QStringList faults;
        const auto start = [&](uid_t user, gid_t group, const char* who) {
            const TrialOutcome run =
                as(user, 022, {QStringLiteral("start"), database}, {}, group, alsoIn);
            if (run.exitCode != 0 || !run.output.contains(QStringLiteral("compacted")))
                faults << QStringLiteral("%1's start ended (%2): %3")
                              .arg(QLatin1String(who))
                              .arg(run.exitCode)
                              .arg(run.output);
        };
        // Bob first: the lock file beside the database is his.
        start(kBob, bobsGroup, "Bob");
        start(kAnn, annsGroup, "Ann");
        start(kBob, bobsGroup, "Bob");
        start(kAnn, annsGroup, "Ann");
        if (officeContent(database) != QStringLiteral("Ann AG/ok"))
            faults << QStringLiteral("the database holds ") + officeContent(database);
        // Nothing beside it shuts a colleague out by its mask.
        if (row.shared != Shared::OwningGroup)
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (file_conditions::aclOf(folder + u'/' + name).contains(u"mask::---"_qs))
                    faults << name + QStringLiteral(": ") +
                                  file_conditions::aclOf(folder + u'/' + name).simplified();
        if (!faults.isEmpty())
            failedRows << QLatin1String(row.name) + QStringLiteral(": ") + faults.join(u';') +
                              QStringLiteral("\n  the database's ACL: ") +
                              file_conditions::aclOf(database).simplified();
    }
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// Ann shares her folder, or her database alone, with Bob by naming him in its ACL (neither is in
// the other's group). Bob's start compacts the database, or Bob restores a set over it: the file
// in place is his, and Ann, her group and Bob all go on opening it, each start after the other's.
TEST_F(SharedOffice, AnOwnerWhoNamedHerColleagueKeepsHerDatabaseAfterHisCompactionOrRestore) {
    const struct {
        const char* name;
        const char* folderAcl;
        mode_t mode; // the database's, before it is shared
    } shares[] = {{"her folder shared", "u:%1:rwx,d:u:%1:rwx", 0660},
                  {"her database shared", "u:%1:rwx", 0600}};
    const struct {
        const char* name;
        QStringList (*args)(const QString& database, const QString& set);
        const char* client;
    } actions[] = {{"Bob's start",
                    [](const QString& db, const QString&) {
                        return QStringList{QStringLiteral("start"), db};
                    },
                    "Ann AG"},
                   {"Bob's restore",
                    [](const QString& db, const QString& set) {
                        return QStringList{QStringLiteral("restore"), db, set};
                    },
                    "Set AG"}};
    QStringList failedRows;
    for (const auto& share : shares) {
        for (const auto& action : actions) {
            const QString row =
                QLatin1String(share.name) + QStringLiteral(", ") + QLatin1String(action.name);
            const QString folder = m_base.filePath(QStringLiteral("ann%1").arg(++m_offices));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(giveOwner(folder, kAnn, kAnnsGroup, share.mode & 0060 ? 0770 : 0750));
            const QString database = folder + QStringLiteral("/quillora.db");
            makeDatabase(database, "Ann AG");
            ASSERT_TRUE(giveOwner(database, kAnn, kAnnsGroup, share.mode));
            ASSERT_TRUE(file_conditions::setAcl(
                folder, QString::fromLatin1(share.folderAcl).arg(kBob)));
            ASSERT_TRUE(file_conditions::setAcl(database, QStringLiteral("u:%1:rw-").arg(kBob)));
            QStringList faults;
            const auto run = [&](uid_t user, const QStringList& args, gid_t alsoIn = gid_t(-1)) {
                const gid_t group =
                    user == kAnn ? kAnnsGroup : (user == kBob ? kBobsGroup : kEvesGroup);
                const TrialOutcome outcome = as(user, 022, args, {}, group, alsoIn);
                if (outcome.exitCode != 0)
                    faults << QStringLiteral("%1 %2 ended (%3): %4")
                                  .arg(user == kAnn ? "Ann's" : (user == kBob ? "Bob's" : "Eve's"),
                                       args.first())
                                  .arg(outcome.exitCode)
                                  .arg(outcome.output);
            };
            run(kAnn, {QStringLiteral("start"), database});
            run(kBob, action.args(database, m_set));
            run(kAnn, {QStringLiteral("start"), database});
            run(kBob, {QStringLiteral("start"), database});
            run(kAnn, {QStringLiteral("start"), database});
            // A member of Ann's group opens it where her group could.
            if (share.mode & 0060)
                run(kEve, {QStringLiteral("open"), database}, kAnnsGroup);
            if (officeContent(database) != QLatin1String(action.client) + QStringLiteral("/ok"))
                faults << QStringLiteral("the database holds ") + officeContent(database);
            if (!faults.isEmpty())
                failedRows << row + QStringLiteral(": ") + faults.join(u';') +
                                  QStringLiteral("\n  the database's ACL: ") +
                                  file_conditions::aclOf(database).simplified();
        }
    }
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}
