/*
 * Gives the writer benchmarks their database, their clocks and their main(). runOrderBenchmark
 * drives one benchmark: it writes a warm-up order, then calls writeOrder once per iteration, and
 * hands the two Timing totals to reportRatio for the counters. Stopwatch takes its times from
 * now(), and bareSelectTiming measures with a Stopwatch.
 */
#include "WriterBenchSupport.h"

#include "OrderFileHandOver.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>

BenchOrderDatabase openOrderDatabase(const QString& fixtureSql) {
    BenchOrderDatabase out;
    out.testDb = std::make_unique<TestDatabase>(fixtureSql);
    out.db = std::make_unique<clsDatabase>();
    out.db->Initialize(out.testDb->path(), QString(), QStringLiteral("admin"), QString(), true,
                       false);
    out.db->OpenDatabase(true, false, true);
    // A database that has written an order before: its hand-over journal table is there.
    OrderFileHandOver handOver(*out.db);
    if (handOver.Begin(0, out.testDb->home().file(QStringLiteral("warm-up"))))
        handOver.End();
    return out;
}

namespace {
Timing now() {
    timespec cpu{};
    // The CPU clock counts for the whole process, so work that a writer gives to other threads is
    // included and cpu can exceed wall.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return Timing{
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
        double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9};
}
} // namespace

Stopwatch::Stopwatch() : m_start(now()) {}

Timing Stopwatch::elapsed() const {
    const Timing end = now();
    return Timing{end.wall - m_start.wall, end.cpu - m_start.cpu};
}

Timing bareSelectTiming(const TestDatabase& file, const char* sql) {
    sqlite3* db = file.openConnection();
    // The watch starts after the connection is opened and is read before it is closed, so neither
    // is part of the floor; prepare and finalize are.
    const Stopwatch watch;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
    }
    sqlite3_finalize(st);
    const Timing timing = watch.elapsed();
    sqlite3_close(db);
    return timing;
}

void reportRatio(benchmark::State& state, const Timing& layer, const Timing& bare) {
    // Both timings are sums over all iterations: 0.6 s of wall time in 3 iterations gives 200 ms.
    // The ratios need no division, as n cancels out.
    const double n = double(state.iterations());
    state.counters["layer_ms"] = layer.wall * 1e3 / n;
    state.counters["bare_ms"] = bare.wall * 1e3 / n;
    state.counters["ratio"] = bare.wall > 0 ? layer.wall / bare.wall : 0;
    state.counters["layer_cpu_ms"] = layer.cpu * 1e3 / n;
    state.counters["bare_cpu_ms"] = bare.cpu * 1e3 / n;
    state.counters["cpu_ratio"] = bare.cpu > 0 ? layer.cpu / bare.cpu : 0;
}

void runOrderBenchmark(benchmark::State& state, int payments, const OrderWriter& writeOrder) {
    const long before = peakRssKb();
    Timing layer, bare;
    writeOrder(state, false, layer, bare);
    // Drops whatever the warm-up order added, so that the totals match the iteration count that
    // reportRatio divides by.
    layer = bare = Timing();
    for (auto _ : state) {
        if (!writeOrder(state, true, layer, bare))
            state.SkipWithError("the order was not written");
    }
    state.SetItemsProcessed(state.iterations() * payments);
    state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024.0;
    // The peak never falls. Growth therefore includes the warm-up order, and is 0 where an earlier
    // benchmark in the process already peaked higher.
    state.counters["rss_growth_MB"] = double(peakRssKb() - before) / 1024.0;
    reportRatio(state, layer, bare);
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The writers show a progress window, so the benchmarks need a widget application.
int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
