// A database written under a writer's named temporary and compacted there (as the conversion
// does with its working copy): a kill after the compaction, before the writer took the
// compacted file, leaves a file the next writer of that name can prove dead and removes.

#include "JetEngine.h"
#include "TempHome.h"
#include "UserFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

bool makeDatabase(const QByteArray& file) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(db,
                           "CREATE TABLE Payments (PAY_Id INTEGER PRIMARY KEY, PAY_Text TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 500) INSERT INTO Payments SELECT i, 'Zahlung' FROM n;"
                           "DELETE FROM Payments WHERE PAY_Id > 100;",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool marksKeptIn(const QString& folder) {
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/probe"));
    QFile f(QFile::decodeName(probe));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    const bool kept = ::setxattr(probe.constData(), "user.quillora.probe", "x", 1, 0) == 0;
    QFile::remove(QFile::decodeName(probe));
    return kept;
}

} // namespace

TEST(CompactedWorkingCopy, AKillBeforeTheWriterTakesTheCompactedCopyLeavesWhatItsSweepRemoves) {
    TempHome home;
    if (!marksKeptIn(home.path()))
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
    // The working copy replaces a database there, or makes a new one.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "beside an earlier database" : "a new database");
        const QString folder =
            home.file(earlier ? QStringLiteral("earlier") : QStringLiteral("new"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/quillora.db");
        if (earlier) {
            ASSERT_TRUE(makeDatabase(QFile::encodeName(target)));
        }
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(told[0]);
            UserFileWriter writer;
            char c = 'x';
            if (writer.openNamed(target) && makeDatabase(writer.temporaryName())) {
                try {
                    JetEngine::instance().CompactDatabaseInPlace(
                        QFile::decodeName(writer.temporaryName()));
                    c = 'c';
                } catch (...) {
                }
            }
            (void)!::write(told[1], &c, 1);
            ::pause(); // killed here, before the writer takes the compacted copy
            ::_exit(0);
        }
        ::close(told[1]);
        char c = 0;
        ASSERT_EQ(::read(told[0], &c, 1), 1);
        ::close(told[0]);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ASSERT_EQ(c, 'c');
        const QStringList leftByTheKill =
            QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
        ASSERT_GE(leftByTheKill.size(), earlier ? 2 : 1) << leftByTheKill.join(u' ').toStdString();
        // The next writer of that name.
        UserFileWriter next;
        ASSERT_TRUE(next.open(target));
        ASSERT_TRUE(next.write(QByteArray("the next file")) && next.commit());
        const QStringList after =
            QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_EQ(after.join(u' ').toStdString(), "quillora.db")
            << "left by the kill: " << leftByTheKill.join(u' ').toStdString();
    }
}
