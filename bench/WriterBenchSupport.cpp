#include "WriterBenchSupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>

BenchOrderDatabase openOrderDatabase(const QString& fixtureSql) {
    BenchOrderDatabase out;
    out.testDb = std::make_unique<TestDatabase>(fixtureSql);
    out.db = std::make_unique<clsDatabase>();
    out.db->Initialize(out.testDb->path(), QString(), QStringLiteral("admin"), QString(), true,
                       false);
    out.db->OpenDatabase(true, false, true);
    return out;
}

double bareSelectSeconds(const TestDatabase& file, const char* sql) {
    sqlite3* db = file.openConnection();
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
    }
    sqlite3_finalize(st);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_close(db);
    return seconds;
}

void reportRatio(benchmark::State& state, double layerSeconds, double bareSeconds) {
    const double n = double(state.iterations());
    state.counters["layer_ms"] = layerSeconds * 1e3 / n;
    state.counters["bare_ms"] = bareSeconds * 1e3 / n;
    state.counters["ratio"] = bareSeconds > 0 ? layerSeconds / bareSeconds : 0;
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The writers show a progress window, so the benchmarks need a widget application.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
