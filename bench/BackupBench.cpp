// Backup and restore of a 200 MB database against the floor measured in the same run: a plain
// cp of the same file followed by fsync of the copy. Each iteration times the three on the same
// file; the counters give the seconds and the ratios to the floor.

#include "BenchSupport.h"
#include "CBackupRestore.h"
#include "CommonDialog.h"
#include "DbResources.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class GivenFile : public CommonDialog {
public:
    QString path;

protected:
    bool choose(QWidget*, bool) override {
        FileName = path;
        return true;
    }
};

struct Home {
    QTemporaryDir dir;
    QString database;
    Home() {
        qputenv("QUILLORA_HOME", dir.path().toLocal8Bit());
        database = dir.filePath(QStringLiteral("quillora.db"));
        QString error;
        // About 200 MB: the usual tables plus rows of 4,000 bytes.
        createDatabaseFile(
            database,
            QStringLiteral(
                "INSERT INTO Clients (CLI_Id, CLI_Name, CLI_BookkeepingId) VALUES (1, 'B', 1);"
                "CREATE TABLE Filler (F_Id INTEGER PRIMARY KEY, F_Data BLOB);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)"
                " INSERT INTO Filler (F_Data) SELECT randomblob(4000) FROM n;"),
            &error);
    }
};

void cpAndFsync(const QString& from, const QString& to) {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    const char* argv[] = {"cp", a.constData(), b.constData(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    const int fd = ::open(b.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void BM_BackupAndRestore200MB(benchmark::State& state) {
    static Home home;
    MQLGlobal::setMessageHandler([](const MQLGlobal::MessageRequest& r) {
        return MQLGlobal::buttonsOfStyle(r.style).value(0, MQLGlobal::vbOK);
    });
    clsDatabase db;
    db.Initialize(home.database, QString(), QStringLiteral("admin"), QString(), true, false);
    db.OpenDatabase(true, false, true);
    modGlobal::SetDatabase(&db);
    modGlobal::SetCurrentClient(1, QStringLiteral("B"));
    const QString set = home.dir.filePath(QStringLiteral("set.ql9"));
    const QString copy = home.dir.filePath(QStringLiteral("copy.db"));
    double floor = 0, backup = 0, restore = 0;
    bool ok = true;
    for (auto _ : state) {
        db.CloseDataBase();
        // The last round's copy goes first: freeing its blocks is not part of the floor.
        QFile::remove(copy);
        ::sync();
        floor += benchsupport::seconds([&] { cpAndFsync(home.database, copy); });
        db.OpenDatabase(true, false, true);
        QFile::remove(set);
        GivenFile dialog;
        dialog.path = set;
        CBackupRestore operation;
        backup += benchsupport::seconds([&] { operation.Backup(dialog, false); });
        ok = ok && operation.Succeeded();
        restore += benchsupport::seconds([&] { ok = operation.Restore(dialog) && ok; });
        // The replaced database is removed on a second thread after the restore; the next
        // round's floor does not share the disk with it.
        CBackupRestore::WaitForBackgroundWork();
    }
    const double n = double(state.iterations());
    state.counters["MB"] = double(QFile(home.database).size()) / 1e6;
    state.counters["cp_fsync_s"] = floor / n;
    state.counters["backup_s"] = backup / n;
    state.counters["restore_s"] = restore / n;
    state.counters["backup_ratio"] = backup / floor;
    state.counters["restore_ratio"] = restore / floor;
    state.counters["ok"] = ok ? 1 : 0;
    modGlobal::SetDatabase(nullptr);
    MQLGlobal::setMessageHandler({});
}
BENCHMARK(BM_BackupAndRestore200MB)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::runOffscreen(argc, argv, true);
}
