#pragma once
// What the payment file writer benchmarks share: a fresh database of one order, opened through
// the program's database object, and the process's peak memory.

#include "TestDatabase.h"
#include "clsDatabase.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

struct BenchOrderDatabase {
    std::unique_ptr<TestDatabase> testDb;
    std::unique_ptr<clsDatabase> db;
};

BenchOrderDatabase openOrderDatabase(const QString& fixtureSql);
long peakRssKb();

// Wall-clock and the process's CPU seconds (every thread's) of a stretch of work. On a busy
// machine the CPU time shows the work itself, without the time spent waiting for a core (or
// for the disk).
struct Timing {
    double wall = 0;
    double cpu = 0;
    Timing& operator+=(const Timing& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};
class Stopwatch {
public:
    Stopwatch();
    Timing elapsed() const;

private:
    Timing m_start;
};

// The time bare SQLite takes for sql on the file (own connection): prepare, every row, every
// column read as text. The floor a writer's time is measured against.
Timing bareSelectTiming(const TestDatabase& file, const char* sql);

// Reports a writer's time per run against the floor's: wall clock ("layer_ms", "bare_ms",
// "ratio") and CPU ("layer_cpu_ms", "bare_cpu_ms", "cpu_ratio").
void reportRatio(benchmark::State& state, const Timing& layer, const Timing& bare);

// One order written by writeOrder(state, timed, layer, bare), which pauses the timing around
// its setup when timed and says whether the order was written. Writes one order untimed first
// (it also pays for the process's first use of its code and heap, which a running program has
// behind it), then one per iteration; reports payments per second, memory and the ratios.
using OrderWriter = std::function<bool(benchmark::State&, bool, Timing&, Timing&)>;
void runOrderBenchmark(benchmark::State& state, int payments, const OrderWriter& writeOrder);
