// One step on a database and a set as the program takes it, timed: the stick benchmark starts it
// as a child process, once built from this checkout and once from the last version's (built by
// scripts/build-last-version), so that both run the same steps on the same stick. It uses only
// what both versions have.
//
//   stick_step_driver backup  <database> <set>   (over the set where one is there)
//   stick_step_driver restore <database> <set>
//   stick_step_driver compact <database>         (in place, as the start compacts)
//
// Prints "seconds <s>" for the step alone (not the start of the program), then "read <bytes>
// written <bytes>" for all the process read and wrote (its /proc io counts), and ends with 0 when
// the step succeeded; every message it would show goes to stderr and is answered with its first
// button.

#include "CBackupRestore.h"
#include "CommonDialog.h"
#include "JetEngine.h"
#include "JetError.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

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

// What the process read and wrote through the system so far (rchar, wchar).
void printBytes() {
    std::ifstream io("/proc/self/io");
    long long read = -1;
    long long written = -1;
    for (std::string key; io >> key;) {
        long long value = 0;
        io >> value;
        if (key == "rchar:")
            read = value;
        else if (key == "wchar:")
            written = value;
    }
    std::printf("read %lld written %lld\n", read, written);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || (args[1] != QLatin1String("compact") && args.size() < 4)) {
        std::fprintf(stderr, "usage: stick_step_driver backup|restore <database> <set>\n"
                             "       stick_step_driver compact <database>\n");
        return 2;
    }
    const QString mode = args[1];
    const QString database = args[2];
    MQLGlobal::setMessageHandler([](const MQLGlobal::MessageRequest& request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.prompt.simplified()));
        return MQLGlobal::buttonsOfStyle(request.style).value(0, MQLGlobal::vbOK);
    });
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    if (mode == QLatin1String("compact")) {
        try {
            JetEngine::instance().CompactDatabaseInPlace(database);
        } catch (const JetError& e) {
            std::fprintf(stderr, "compaction failed: %ld %s\n", e.Number,
                         qPrintable(e.Description));
            return 1;
        }
        std::printf("seconds %.4f\n", seconds());
        printBytes();
        return 0;
    }
    clsDatabase db;
    if (!db.Initialize(database, QString(), QStringLiteral("admin"), QString(), true, false) ||
        !db.OpenDatabase(true, false, true)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(database),
                     qPrintable(db.LastErrorDescription()));
        return 3;
    }
    modGlobal::SetDatabase(&db);
    modGlobal::SetCurrentClient(1, QStringLiteral("Bench"));
    GivenFile dialog(args[3]);
    CBackupRestore operation;
    bool ok = false;
    double spent = 0;
    if (mode == QLatin1String("backup")) {
        const auto begin = std::chrono::steady_clock::now();
        operation.Backup(dialog, false);
        spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        ok = operation.Succeeded();
    } else if (mode == QLatin1String("restore")) {
        const auto begin = std::chrono::steady_clock::now();
        ok = operation.Restore(dialog);
        spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // What the restore leaves to a thread of its own is part of it.
        const auto waited = std::chrono::steady_clock::now();
        CBackupRestore::WaitForBackgroundWork();
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - waited).count();
    }
    modGlobal::SetDatabase(nullptr);
    std::printf("seconds %.4f\n", spent);
    printBytes();
    return ok ? 0 : 1;
}
