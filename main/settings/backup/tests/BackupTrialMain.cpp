// One backup or restore on a database file, for the kill -9 trials: the test (or
// scripts/backup-crash-trials) starts it, kills it at a random instant and checks what is
// left.
//
//   ql_backup_trial backup  <database> <set file>
//   ql_backup_trial restore <database> <set file>
//   ql_backup_trial cleanup <database>       (what the program does when it starts)
//
// QL_TRIAL_READY names a descriptor on which one byte is written right before the work starts.
// QL_TRIAL_KILL_AT_QUESTION set: the run kills itself when it asks its first question (a
// backup's "overwrite?", asked once its note is written and before the set is touched).
// Exit code 0 when the operation succeeded.

#include "CBackupRestore.h"
#include "CommonDialog.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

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
    if (mode == QStringLiteral("cleanup")) {
        CBackupRestore::CleanUpInterrupted(database);
        return 0;
    }
    if (args.size() < 4)
        return 2;
    // Every question is answered with its first button (OK, Yes).
    const bool killAtQuestion = qEnvironmentVariableIsSet("QL_TRIAL_KILL_AT_QUESTION");
    MQLGlobal::setMessageHandler([killAtQuestion](const MQLGlobal::MessageRequest& request) {
        if (killAtQuestion && (request.style & 0x70) == MQLGlobal::vbQuestion)
            ::raise(SIGKILL);
        return MQLGlobal::buttonsOfStyle(request.style).value(0, MQLGlobal::vbOK);
    });
    clsDatabase db;
    if (!db.Initialize(database, QString(), QStringLiteral("admin"), QString(), true, false) ||
        !db.OpenDatabase(true, false, true)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(database));
        return 3;
    }
    modGlobal::SetDatabase(&db);
    modGlobal::SetCurrentClient(1, QStringLiteral("Trial"));
    const int ready = qEnvironmentVariableIntValue("QL_TRIAL_READY");
    if (ready > 0) {
        const char byte = 'R';
        [[maybe_unused]] const auto n = ::write(ready, &byte, 1);
        ::close(ready);
    }
    GivenFile dialog(args[3]);
    CBackupRestore operation;
    bool ok = false;
    if (mode == QStringLiteral("backup")) {
        operation.Backup(dialog, false);
        ok = operation.Succeeded();
    } else if (mode == QStringLiteral("restore")) {
        ok = operation.Restore(dialog);
    }
    modGlobal::SetDatabase(nullptr);
    return ok ? 0 : 1;
}
