// The steps that replace a file on a stick, timed against the last version on the same stick:
// a backup over a set (100 MB and 15 MB), a backup of 100 MB over a set a twentieth of its size
// on a stick with room for the new set 1.3 times, the compaction of a database of about 42 MB
// and a restore of a 100 MB set, on an exFAT and an NTFS stick (image files served through FUSE,
// as the stick tests mount them) and on the local disk. Both versions run the same step as child
// processes (bench/StickStepDriver.cpp, built from this checkout and, by
// scripts/build-last-version, from the last version's), in turns that alternate which goes
// first; each benchmark prints the median seconds of both and their ratio (this version over
// the last one).
//
// Parameters (environment): QL_STICK_BENCH_SETS (MB, "100,15"), QL_STICK_BENCH_NEARLY_FULL (MB,
// "100"), QL_STICK_BENCH_COMPACT (MB, "42"), QL_STICK_BENCH_RESTORE (MB, "100"),
// QL_STICK_BENCH_ROUNDS (5), QL_STICK_BENCH_PLACES ("exfat,ntfs,local"), QL_LAST_VERSION_DRIVER
// (the last version's driver; by default where the script builds it), QL_STICK_BENCH_WORKSHOP (a
// folder that keeps the databases and sets made, for the next run; by default a temporary one).
// Beside the times, each benchmark prints the megabytes each version's step read and wrote
// (this_read_MB, last_written_MB, ...). Mounting a stick needs root; a place that cannot be had
// is skipped in words.

#include "CaseBlindDisk.h"
#include "DbResources.h"
#include "FillerDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

QString lastDriver() {
    const QString given = qEnvironmentVariable("QL_LAST_VERSION_DRIVER");
    return given.isEmpty() ? QStringLiteral(QL_LAST_VERSION_DRIVER_DEFAULT) : given;
}

QList<int> sizesOf(const char* variable, const char* fallback) {
    QList<int> sizes;
    const QString text =
        qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable) : fallback;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        if (const int mb = part.trimmed().toInt(); mb > 0)
            sizes << mb;
    return sizes;
}

// The bench's own folder: databases, the sets made of them, the homes of the child processes.
struct Workshop {
    QTemporaryDir dir;
    QString kept = qEnvironmentVariable("QL_STICK_BENCH_WORKSHOP");
    std::map<QString, QString> made; // what was made once, by its name
    QString file(const QString& name) const {
        return kept.isEmpty() ? dir.filePath(name) : kept + u'/' + name;
    }
};

Workshop& workshop() {
    static Workshop w;
    return w;
}

// A database of about mb megabytes, its one client named; deleted: share of filler rows deleted
// (a compaction then makes it that much smaller).
QString database(int mb, const char* client, int deletedPercent = 0) {
    const QString key =
        QStringLiteral("db-%1-%2-%3").arg(mb).arg(QLatin1String(client)).arg(deletedPercent);
    if (auto found = workshop().made.find(key); found != workshop().made.end())
        return found->second;
    const QString path = workshop().file(key + QStringLiteral(".db"));
    if (!workshop().kept.isEmpty() && QFileInfo::exists(path))
        return workshop().made[key] = path;
    const int kept = mb * 250; // rows of 4,000 bytes
    const int rows = kept * 100 / (100 - deletedPercent);
    QString error;
    if (!createDatabaseFile(
            path,
            fillerDatabaseSql(client, rows) +
                QStringLiteral("DELETE FROM Filler WHERE F_Id % 100 < %1;").arg(deletedPercent),
            &error))
        std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(path), qPrintable(error));
    workshop().made[key] = path;
    return path;
}

struct Outcome {
    bool ok = false;
    double seconds = 0;
    double readMB = 0;
    double writtenMB = 0;
    QString said;
};

// One step by one version's driver, in a home of its own.
Outcome drive(const QString& driver, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = workshop().file(QStringLiteral("home"));
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    env.insert(QStringLiteral("QUILLORA_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(driver, args);
    Outcome outcome;
    if (!process.waitForFinished(30 * 60 * 1000))
        return outcome;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.said = QString::fromUtf8(process.readAllStandardError()).simplified();
    outcome.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const qsizetype at = out.indexOf(QLatin1String("seconds "));
    outcome.seconds = at < 0 ? 0 : out.mid(at + 8).section(u'\n', 0, 0).toDouble();
    const qsizetype bytes = out.indexOf(QLatin1String("read "));
    if (bytes >= 0) {
        const QStringList words = out.mid(bytes).section(u'\n', 0, 0).split(u' ');
        if (words.size() >= 4) {
            outcome.readMB = words[1].toDouble() / 1e6;
            outcome.writtenMB = words[3].toDouble() / 1e6;
        }
    }
    return outcome;
}

void copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::copy(from, to);
    ::sync();
}

// A place the steps run on: a stick of its kind, or a folder of the local disk.
struct Place {
    QString name;
    std::unique_ptr<QTemporaryDir> outside;
    std::unique_ptr<CaseBlindDisk> stick;
    QString folder;
    QString why; // not to be had
};

Place& placeNamed(const QString& name) {
    static std::map<QString, std::unique_ptr<Place>> places;
    auto& place = places[name];
    if (place)
        return *place;
    place = std::make_unique<Place>();
    place->name = name;
    place->outside = std::make_unique<QTemporaryDir>();
    if (name == QLatin1String("local")) {
        place->folder = place->outside->filePath(QStringLiteral("local"));
        QDir().mkpath(place->folder);
        return *place;
    }
    const auto kind =
        name == QLatin1String("ntfs") ? CaseBlindDisk::Kind::Ntfs : CaseBlindDisk::Kind::Exfat;
    place->stick =
        std::make_unique<CaseBlindDisk>(place->outside->path(), kind, QString(), qint64(1) << 30);
    if (!place->stick->available())
        place->why = place->stick->why();
    else
        place->folder = place->stick->folder();
    return *place;
}

void empty(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder + u'/' + name);
    ::sync();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

enum class Step { BackupOverASet, Compaction, Restore, BackupOverASmallerSetNearlyFull };

// prepare: puts what the step starts from in place; args: the driver's arguments.
void runSide(benchmark::State& state, const QString& placeName, Step step, int mb) {
    Place& place = placeNamed(placeName);
    if (!place.why.isEmpty()) {
        state.SkipWithError(qPrintable(placeName + QStringLiteral(": ") + place.why));
        return;
    }
    if (!QFileInfo::exists(lastDriver())) {
        state.SkipWithError(qPrintable(QStringLiteral("no driver of the last version at ") +
                                       lastDriver() +
                                       QStringLiteral(" (scripts/build-last-version)")));
        return;
    }
    const QString folder = place.folder;
    const QString thisDriver = QStringLiteral(QL_THIS_DRIVER);
    std::function<void()> prepare;
    QStringList args;
    if (step == Step::BackupOverASet) {
        // Last week's set under the name, this week's database on the local disk.
        const QString lastWeek = workshop().file(QStringLiteral("last-week-%1.ql9").arg(mb));
        if (!QFileInfo::exists(lastWeek))
            drive(thisDriver, {QStringLiteral("backup"), database(mb, "NEU"), lastWeek});
        const QString db = database(mb, "ALT");
        const QString set = folder + QStringLiteral("/Sicherung.ql9");
        prepare = [=] {
            empty(folder);
            copyFile(lastWeek, set);
        };
        args = {QStringLiteral("backup"), db, set};
    } else if (step == Step::BackupOverASmallerSetNearlyFull) {
        // A set a twentieth of the new one's size under the name, and free room for the new set
        // 1.3 times: filled once, as every round leaves the stick as it found it.
        const QString small = workshop().file(QStringLiteral("small-%1.ql9").arg(mb));
        if (!QFileInfo::exists(small))
            drive(thisDriver, {QStringLiteral("backup"), database(qMax(1, mb / 20), "NEU"), small});
        const QString newSet = workshop().file(QStringLiteral("new-%1.ql9").arg(mb));
        const QString db = database(mb, "ALT");
        if (!QFileInfo::exists(newSet))
            drive(thisDriver, {QStringLiteral("backup"), db, newSet});
        const qint64 room = QFileInfo(newSet).size() * 13 / 10;
        const QString sub = folder + QStringLiteral("/room");
        QDir().mkpath(sub);
        const QString set = sub + QStringLiteral("/Sicherung.ql9");
        CaseBlindDisk* stick = place.stick.get();
        prepare = [=] {
            empty(sub);
            copyFile(small, set);
            if (stick && qAbs(stick->freeBytes() - room) > room / 50)
                stick->fillTo(room);
        };
        args = {QStringLiteral("backup"), db, set};
    } else if (step == Step::Compaction) {
        const QString model = database(mb, "STICK", 25);
        const QString db = folder + QStringLiteral("/Firma.mdb");
        prepare = [=] {
            empty(folder);
            copyFile(model, db);
        };
        args = {QStringLiteral("compact"), db};
    } else {
        // A set of mb on the stick restored over the database beside it.
        const QString setModel = workshop().file(QStringLiteral("restore-%1.ql9").arg(mb));
        if (!QFileInfo::exists(setModel))
            drive(thisDriver, {QStringLiteral("backup"), database(mb, "NEU"), setModel});
        const QString model = database(mb, "ALT");
        const QString db = folder + QStringLiteral("/Firma.mdb");
        const QString set = folder + QStringLiteral("/Sicherung.ql9");
        prepare = [=] {
            empty(folder);
            copyFile(model, db);
            copyFile(setModel, set);
        };
        args = {QStringLiteral("restore"), db, set};
    }
    const int rounds = qMax(1, qEnvironmentVariableIntValue("QL_STICK_BENCH_ROUNDS") > 0
                                   ? qEnvironmentVariableIntValue("QL_STICK_BENCH_ROUNDS")
                                   : 5);
    std::vector<double> thisTimes;
    std::vector<double> lastTimes;
    Outcome thisBytes;
    Outcome lastBytes;
    bool ok = true;
    QString failure;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // Which goes first alternates.
            for (int turn = 0; turn < 2; ++turn) {
                const bool thisOne = (round + turn) % 2 == 0;
                prepare();
                const Outcome outcome = drive(thisOne ? thisDriver : lastDriver(), args);
                if (!outcome.ok) {
                    ok = false;
                    failure = (thisOne ? QStringLiteral("this version: ")
                                       : QStringLiteral("the last version: ")) +
                              outcome.said.left(300);
                }
                (thisOne ? thisTimes : lastTimes).push_back(outcome.seconds);
                (thisOne ? thisBytes : lastBytes) = outcome;
            }
        }
    }
    empty(folder);
    const double mine = median(thisTimes);
    const double last = median(lastTimes);
    state.counters["this_s"] = mine;
    state.counters["last_s"] = last;
    state.counters["ratio"] = last > 0 ? mine / last : 0;
    state.counters["ok"] = ok ? 1 : 0;
    state.counters["this_read_MB"] = thisBytes.readMB;
    state.counters["this_written_MB"] = thisBytes.writtenMB;
    state.counters["last_read_MB"] = lastBytes.readMB;
    state.counters["last_written_MB"] = lastBytes.writtenMB;
    if (!ok)
        std::fprintf(stderr, "%s/%s/%dMB: %s\n", qPrintable(placeName),
                     step == Step::BackupOverASet                    ? "backup over a set"
                     : step == Step::BackupOverASmallerSetNearlyFull ? "backup over a small set"
                     : step == Step::Compaction                      ? "compaction"
                                                                     : "restore",
                     mb, qPrintable(failure));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QStringList places;
    for (const QString& place :
         qEnvironmentVariableIsSet("QL_STICK_BENCH_PLACES")
             ? qEnvironmentVariable("QL_STICK_BENCH_PLACES").split(u',', Qt::SkipEmptyParts)
             : QStringList{QStringLiteral("exfat"), QStringLiteral("ntfs"),
                           QStringLiteral("local")})
        places << place.trimmed();
    for (const QString& place : places) {
        for (const int mb : sizesOf("QL_STICK_BENCH_SETS", "100,15"))
            benchmark::RegisterBenchmark(
                qPrintable(QStringLiteral("BackupOverASet/%1/%2MB").arg(place).arg(mb)),
                [place, mb](benchmark::State& state) {
                    runSide(state, place, Step::BackupOverASet, mb);
                })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
        for (const int mb : sizesOf("QL_STICK_BENCH_NEARLY_FULL", "100"))
            if (place != QLatin1String("local"))
                benchmark::RegisterBenchmark(
                    qPrintable(QStringLiteral("BackupOverASmallerSetNearlyFull/%1/%2MB")
                                   .arg(place)
                                   .arg(mb)),
                    [place, mb](benchmark::State& state) {
                        runSide(state, place, Step::BackupOverASmallerSetNearlyFull, mb);
                    })
                    ->Iterations(1)
                    ->Unit(benchmark::kSecond);
        for (const int mb : sizesOf("QL_STICK_BENCH_COMPACT", "42"))
            benchmark::RegisterBenchmark(
                qPrintable(QStringLiteral("Compaction/%1/%2MB").arg(place).arg(mb)),
                [place, mb](benchmark::State& state) {
                    runSide(state, place, Step::Compaction, mb);
                })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
        for (const int mb : sizesOf("QL_STICK_BENCH_RESTORE", "100"))
            benchmark::RegisterBenchmark(
                qPrintable(QStringLiteral("Restore/%1/%2MB").arg(place).arg(mb)),
                [place, mb](benchmark::State& state) { runSide(state, place, Step::Restore, mb); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
