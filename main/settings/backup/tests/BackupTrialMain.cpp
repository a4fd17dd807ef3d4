// One backup or restore on a database file, for the kill -9 trials: the test (or
// scripts/backup-crash-trials) starts it, kills it at a random instant and checks what is
// left.
//
//   ql_backup_trial backup  <database> <set file>
//   ql_backup_trial restore <database> <set file>
//   ql_backup_trial cleanup <database>       (what the program does when it starts)
//   ql_backup_trial open <database>          (the database opened as the program opens it)
//   ql_backup_trial start <database>         (the start's due compaction, then the open)
//   ql_backup_trial program-start <database> (the start's clean-up, the finish of a cut replace
//                                             of the database, told, then as start)
//   ql_backup_trial add-row <database>       (the open, then a client "Added AG" added)
//
// Every message and every failure is written to stderr, one line each. A compaction that
// waits for its copy's name says so ("waits for the copy's name"). QL_TRIAL_KILL_AT_COPY set:
// the run kills itself once the compacted copy is written.
//
// QL_TRIAL_READY names a descriptor on which the run tells, right before the work starts, that
// it starts and how much processor time it has spent so far (the kills follow its progress).
// QL_TRIAL_KILL_AT_QUESTION set: the run kills itself when it asks its first question (a
// backup's "overwrite?", asked once its note is written and before the set is touched).
// QL_TRIAL_KILL_AT_SAFETY_COPY set: a restore kills itself once its safety copy is made.
// QL_TRIAL_KILL_AT_RESTORED set: a restore kills itself once the restored database is in place.
//
//   ql_backup_trial restore-again <database> <set file>   (a restore, then another one)
//
// QL_TRIAL_CUES names two FIFOs, "<name>.out" and "<name>.in": at a cue point the run writes
// the point's name and a line end to the first and waits for a byte on the second (the test
// pulls or plugs in a stick meanwhile). Points: "safety copy" once a restore's safety copy is
// made (with QL_TRIAL_CUE_AT_SAFETY_COPY set, the first time only), "note" once its note is
// written, before the safety copy is made (QL_TRIAL_CUE_AT_NOTE), "restored" once the
// restored database is in place (QL_TRIAL_CUE_AT_RESTORED), "again" before the second restore
// of restore-again, "locked" once a restore or the clean-up holds the database, before it looks
// for what an earlier step left (QL_TRIAL_CUE_AT_LOCKED).
// QL_TRIAL_MESSAGES names a file each message is added to, one line each.
// QL_TRIAL_READ_BYTES names a file that receives the bytes the backup or restore read (rchar of
// /proc/self/io, which counts reads through FUSE as well).
// Exit code 0 when the operation succeeded.

#include "CBackupRestore.h"
#include "CommonDialog.h"
#include "JetEngine.h"
#include "KilledChild.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The bytes this process has read so far; -1 where unknown.
long long bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

// Tells the test that the run reached a point and waits for its answer.
void cue(const char* point) {
    const QByteArray cues = qgetenv("QL_TRIAL_CUES");
    if (cues.isEmpty())
        return;
    const int out = ::open((cues + ".out").constData(), O_WRONLY | O_CLOEXEC);
    const QByteArray line = QByteArray(point) + '\n';
    if (out < 0 || ::write(out, line.constData(), size_t(line.size())) != line.size())
        ::_exit(5);
    ::close(out);
    const int in = ::open((cues + ".in").constData(), O_RDONLY | O_CLOEXEC);
    char answer = 0;
    if (in < 0 || ::read(in, &answer, 1) != 1)
        ::_exit(5);
    ::close(in);
}

class GivenFile : public CommonDialog {
public:
    explicit GivenFile(QString path) : m_path(std::move(path)) {}

protected:
    bool choose(QWidget*, bool) override {
        FileName = m_path;
        return true;
    }

private:
    QString m_path;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: ql_backup_trial backup|restore|cleanup <database> [set]\n");
        return 2;
    }
    const QString mode = args[1];
    const QString database = args[2];
    const bool alone = mode == QStringLiteral("open") || mode == QStringLiteral("start") ||
                       mode == QStringLiteral("program-start") ||
                       mode == QStringLiteral("cleanup") || mode == QStringLiteral("add-row");
    if (args.size() < 4 && !alone)
        return 2;
    // Every question is answered with its first button (OK, Yes).
    const bool killAtQuestion = qEnvironmentVariableIsSet("QL_TRIAL_KILL_AT_QUESTION");
    const QString messages = qEnvironmentVariable("QL_TRIAL_MESSAGES");
    MQLGlobal::setMessageHandler(
        [killAtQuestion, messages](const MQLGlobal::MessageRequest& request) {
            std::fprintf(stderr, "message: %s\n", qPrintable(request.prompt.simplified()));
            if (!messages.isEmpty()) {
                QFile file(messages);
                if (file.open(QIODevice::Append))
                    file.write(request.prompt.simplified().toUtf8() + '\n');
            }
            if (killAtQuestion && (request.style & 0x70) == MQLGlobal::vbQuestion)
                ::raise(SIGKILL);
            return MQLGlobal::buttonsOfStyle(request.style).value(0, MQLGlobal::vbOK);
        });
    const bool cueAtLocked = qEnvironmentVariableIsSet("QL_TRIAL_CUE_AT_LOCKED");
    if (mode == QStringLiteral("cleanup")) {
        CBackupRestore::SetPointHookForTesting([cueAtLocked](CBackupRestore::Point point) {
            if (point == CBackupRestore::Point::DatabaseLocked && cueAtLocked)
                cue("locked");
        });
        CBackupRestore::CleanUpInterrupted(database);
        return 0;
    }
    const bool killAtSafetyCopy = qEnvironmentVariableIsSet("QL_TRIAL_KILL_AT_SAFETY_COPY");
    const bool killAtRestored = qEnvironmentVariableIsSet("QL_TRIAL_KILL_AT_RESTORED");
    const bool cueAtSafetyCopy = qEnvironmentVariableIsSet("QL_TRIAL_CUE_AT_SAFETY_COPY");
    const bool cueAtRestored = qEnvironmentVariableIsSet("QL_TRIAL_CUE_AT_RESTORED");
    const bool cueAtNote = qEnvironmentVariableIsSet("QL_TRIAL_CUE_AT_NOTE");
    CBackupRestore::SetPointHookForTesting([killAtSafetyCopy, killAtRestored, cueAtSafetyCopy,
                                            cueAtRestored, cueAtNote, cueAtLocked,
                                            cued = false](CBackupRestore::Point point) mutable {
        if (point == CBackupRestore::Point::DatabaseLocked && cueAtLocked)
            cue("locked");
        if (point == CBackupRestore::Point::NoteWritten && cueAtNote)
            cue("note");
        if (point == CBackupRestore::Point::RestoredInPlace && cueAtRestored)
            cue("restored");
        if (point == CBackupRestore::Point::SafetyCopyMade && killAtSafetyCopy)
            ::raise(SIGKILL);
        if (point == CBackupRestore::Point::RestoredInPlace && killAtRestored)
            ::raise(SIGKILL);
        if (point == CBackupRestore::Point::SafetyCopyMade && cueAtSafetyCopy && !cued) {
            cued = true;
            cue("safety copy");
        }
    });
    const bool killAtCopy = qEnvironmentVariableIsSet("QL_TRIAL_KILL_AT_COPY");
    JetEngine::instance().setCompactFaultHook([killAtCopy](JetEngine::CompactStep step) {
        if (step == JetEngine::CompactStep::WaitingForCopy)
            std::fprintf(stderr, "waits for the copy's name\n");
        if (killAtCopy && step == JetEngine::CompactStep::CopyWritten)
            ::raise(SIGKILL);
    });
    clsDatabase db;
    if (!db.Initialize(database, QString(), QStringLiteral("admin"), QString(), true, false)) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(db.LastErrorDescription()));
        return 3;
    }
    // The program's start: its clean-up, and what a cut replace of the database left is
    // finished and told, before the compaction.
    if (mode == QStringLiteral("program-start")) {
        CBackupRestore::CleanUpInterrupted(database);
        if (const QString left = JetEngine::FinishInterruptedReplace(database).words();
            !left.isEmpty())
            MQLGlobal::ShowMessage(QString(), left, MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    }
    // As the start: a database in use elsewhere is not compacted, any other failure ends it.
    if (mode == QStringLiteral("start") || mode == QStringLiteral("program-start")) {
        if (db.Compact())
            std::fprintf(stderr, "compacted\n");
        else if (db.LastError() != 3356) {
            std::fprintf(stderr, "compaction failed: %ld %s\n", db.LastError(),
                         qPrintable(db.LastErrorDescription().simplified()));
            return 4;
        }
    }
    if (!db.OpenDatabase(true, false, true)) {
        std::fprintf(stderr, "cannot open %s: %ld %s\n", qPrintable(database), db.LastError(),
                     qPrintable(db.LastErrorDescription().simplified()));
        return 3;
    }
    // A user's work in the database: a client of his own.
    if (mode == QStringLiteral("add-row") &&
        !db.Execute(QStringLiteral("INSERT INTO Clients (CLI_Id, CLI_Name, CLI_BookkeepingId) "
                                   "VALUES (77, 'Added AG', 1)"),
                    Variant(128))) {
        std::fprintf(stderr, "cannot add a row: %s\n", qPrintable(db.LastErrorDescription()));
        return 3;
    }
    if (alone)
        return 0;
    modGlobal::SetDatabase(&db);
    modGlobal::SetCurrentClient(1, QStringLiteral("Trial"));
    killed_child::TellReady("QL_TRIAL_READY");
    GivenFile dialog(args[3]);
    CBackupRestore operation;
    bool ok = false;
    const long long readBefore = bytesRead();
    if (mode == QStringLiteral("backup")) {
        operation.Backup(dialog, false);
        ok = operation.Succeeded();
    } else if (mode == QStringLiteral("restore")) {
        ok = operation.Restore(dialog);
    } else if (mode == QStringLiteral("restore-again")) {
        // The first one's outcome is told; the run's is the second's.
        operation.Restore(dialog);
        cue("again");
        ok = operation.Restore(dialog);
    }
    if (const QString file = qEnvironmentVariable("QL_TRIAL_READ_BYTES"); !file.isEmpty()) {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QByteArray::number(bytesRead() - readBefore));
    }
    modGlobal::SetDatabase(nullptr);
    return ok ? 0 : 1;
}
